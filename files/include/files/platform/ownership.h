#pragma once

#include <QFileDevice>
#include <QString>

#include <optional>

namespace files {

// Owners of files: fstat, lstat and the user database where the system has
// them (Q_OS_UNIX); elsewhere a file has no owner to check or name.

// The user that owns what stands at path (a link itself, not followed);
// nothing when nothing is there or the system has no owners.
[[nodiscard]] std::optional<uint> ownerOf(const QString &path);

// The user that owns the open file; nothing where the system has no owners.
[[nodiscard]] std::optional<uint> ownerOf(const QFileDevice &file);

// Whether user is this process's user.
[[nodiscard]] bool isThisUser(uint user);

// Whether user is this process's user or root.
[[nodiscard]] bool isUserOrRoot(uint user);

// The login name of user, or its number when it has none.
[[nodiscard]] QString userName(uint user);

} // namespace files
