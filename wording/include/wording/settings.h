#pragma once

#include "settings/error.h"

#include <QString>

namespace wording {

// The sentence that tells why the settings file was not written, naming it.
[[nodiscard]] QString say(const settings::Error &error);

} // namespace wording
