#pragma once

#include "wording/files.h"
#include "wording/schedule.h"
#include "wording/settings.h"

#include <QString>

#include <optional>

// What the user is told of an error, for tests that assert the whole text;
// empty when there is none.
template <typename E> QString told(const std::optional<E> &error) { return error ? wording::say(*error) : QString(); }

template <typename E> QString told(const E &error) { return wording::say(error); }
