#pragma once

#include "grammar.h"

#include <QDate>

#include <vector>

namespace schedule {

// Every date of the entry whose notice window holds today, that is
// today - after <= date <= today + before, in ascending order; empty when
// none. Dates outside years 100 to 9999 are never listed.
[[nodiscard]] std::vector<QDate> occurrences(const DateSpec &spec, int before, int after, QDate today);

} // namespace schedule
