#pragma once

#include <QFileDevice>
#include <QString>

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

} // namespace files
