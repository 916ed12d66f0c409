#pragma once

#include <QString>

namespace sharedfolder {

// The environment variable that says whether the data folder is shared:
// "1" makes the window look at the data file every few seconds, "0" leaves
// it to change notification; unset (or anything else), the folder's file
// system decides.
inline constexpr char Variable[] = "KOLVEN_SHARED_FOLDER";

// Whether changes to the files of folder may come from other computers,
// which change notification does not tell.
[[nodiscard]] bool changesFromElsewhere(const QString &folder);

} // namespace sharedfolder
