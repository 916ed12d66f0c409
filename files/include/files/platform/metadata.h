#pragma once

#include "files/error.h"

#include <QFileDevice>
#include <QString>

#include <optional>

namespace files {

// What a replacement takes over from the file it replaces, so that a save
// changes nothing but the content: owner, group, mode and the extended
// attributes, the access control list among them. Linux has them all
// (Q_OS_LINUX: fchown, fchmod, listxattr, fsetxattr); other Unix systems
// owner, group and mode; elsewhere nothing is copied (on Windows a new file
// takes the permissions of its folder).

// Gives the open file the metadata of the file at original, as far as this
// process may set it (root always; a member of the file's group keeps the
// group). The mode is never wider than the original's: where its access
// control list cannot be copied, the group gets only what the list granted
// it. Nothing when original is missing.
void copyMetadata(const QFileDevice &file, const QString &original);

// Why a file put in place of the one at original would not keep its owner
// and group, which only root may give: original is another user's
// (OwnedByOther, user: its owner), or its group is one this user is not in
// (GroupNotKept, user: the group). A replace would take the file from its
// owner, or move it to a group that had no access to it. Nothing when they
// would be kept, for root, and where the system has no owners.
[[nodiscard]] std::optional<Error> ownershipNotKept(const QString &original);

} // namespace files
