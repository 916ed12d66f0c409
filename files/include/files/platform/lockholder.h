#pragma once

#include <QString>

#include <optional>

namespace files {

// Who holds an flock: read from the kernel's table of locks where the
// system has one (Q_OS_LINUX: /proc/locks, and the owner of /proc/<pid>);
// elsewhere the holder is never known.

struct LockHolder {
    qint64 process = 0; // the process that took the lock
    uint user = 0;      // the user that process runs as
};

// The process holding an flock on the file or folder at path (links
// followed), and its user; nothing when no such lock is listed or its
// process cannot be seen (gone since, or in another process namespace).
[[nodiscard]] std::optional<LockHolder> flockHolder(const QString &path);

} // namespace files
