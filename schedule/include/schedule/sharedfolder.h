#pragma once

#include <QString>

namespace schedule {

// The environment variable that says whether the data folder is shared by
// several computers: "1" says it is, "0" that it is not; unset (or anything
// else), the folder's file system decides (see
// files/platform/filesystem.h). The window looks at the data file of a
// shared folder every few seconds, since change notification does not tell
// of other computers.
inline constexpr char SharedFolderVariable[] = "KOLVEN_SHARED_FOLDER";

// Whether other computers may write to the files of folder.
[[nodiscard]] bool isSharedFolder(const QString &folder);

} // namespace schedule
