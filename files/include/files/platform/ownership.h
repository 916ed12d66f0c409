#pragma once

#include "files/error.h"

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

// Why a file put in place of the one at original would not keep its owner
// and group, which only root may give: original is another user's
// (OwnedByOther, user: its owner), or its group is one this user is not in
// (GroupNotKept, user: the group). A replace would take the file from its
// owner, or move it to a group that had no access to it. Nothing when they
// would be kept, for root, and where the system has no owners.
[[nodiscard]] std::optional<Error> ownershipNotKept(const QString &original);

} // namespace files
