#pragma once

#include "schedule/check.h"

#include <QString>

namespace wording {

// What a finding of check found, in a sentence or two.
[[nodiscard]] QString checkMessage(const schedule::Finding &finding);

// The line check prints for a finding: "KOLVEN.DAT:LINE: message", with no
// line break.
[[nodiscard]] QString checkLine(const schedule::Finding &finding);

} // namespace wording
