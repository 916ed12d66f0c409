#pragma once

#include <QFileDevice>
#include <QString>

namespace files {

// Owners and modes of files: fstat, fchown and fchmod where the system has
// them (Q_OS_UNIX); elsewhere a file has no owner to check or copy (on
// Windows a new file takes the permissions of its folder).

// Whether the open file belongs to this process's user or to root.
[[nodiscard]] bool isOwnedByUserOrRoot(const QFileDevice &file);

// Gives the open file the owner, group and mode of the file at original,
// as far as this process may set them (root always; a member of the file's
// group keeps the group). Nothing when original is missing.
void copyOwnerAndMode(const QFileDevice &file, const QString &original);

} // namespace files
