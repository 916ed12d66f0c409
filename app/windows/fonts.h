#pragma once

#include <QFont>

namespace fonts {

// "ＭＳ Ｐゴシック" at the given size, or an installed Japanese font.
[[nodiscard]] QFont proportional(double pointSize);

// "ＭＳ ゴシック" at the given size, or an installed fixed-pitch Japanese
// font, so that the day counts of the schedule stay in one column.
[[nodiscard]] QFont fixedPitch(double pointSize);

} // namespace fonts
