#pragma once

#include <QString>

namespace files {

// The reason for a failed system call, in Japanese for the common causes
// (disk full, permission, read-only file system, missing file or folder, a
// folder where a file was expected, the file size limit); the system's own
// text for the rest.
[[nodiscard]] QString systemReason(int errorNumber);

// The path with the user's system's separators.
[[nodiscard]] QString native(const QString &path);

} // namespace files
