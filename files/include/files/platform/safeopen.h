#pragma once

#include "files/error.h"

#include <QFile>
#include <QString>

#include <optional>

namespace files {

// What the program reads and writes, and how it opens it: no link planted by
// another user is followed, and nothing but a regular file is read or
// replaced. The checks below come before each open of the library that
// takes a path: a file read or written (filewrite.h), a folder locked
// (folderlock.h) or cleaned of what writes left (temporaries.h). Where the
// system has owners of links and non-blocking opens (Q_OS_UNIX: lstat,
// readlink, open with O_NONBLOCK or O_NOFOLLOW, fstat) each link is checked
// and the file opened without waiting; elsewhere only what stands at the
// path is checked.

// Why path must not be followed (ForeignLink with the link as path,
// TooManyLinks), whatever stands at its end; nothing when it may be. The
// path is followed name by name as the system follows it: links in the
// middle as well as at the end, ".." after a link taken from the link's
// target, at most 40 links. Refused: a link anywhere on the way owned by a
// user other than this process's user and root (in a folder others can
// write, it could lead a write to any of the user's files), and more links
// than that (a loop). A missing file or folder on the way is not refused:
// opening it then fails with its own reason.
[[nodiscard]] std::optional<Error> unsafePathReason(const QString &path);

// Why the file at path must not be used: as unsafePathReason, or
// NotRegular for a file that is not a regular file (a pipe would block the
// reader, a device never end); nothing when it may be.
[[nodiscard]] std::optional<Error> unsafeFileReason(const QString &path);

// Opens file on path read-only, never blocking on a pipe, and only when it
// is a regular file; nothing, or why not (as unsafeFileReason, or
// CannotRead).
[[nodiscard]] std::optional<Error> openForReading(const QString &path, QFile &file);

// Opens file on path read-only as openForReading does, and only when the
// name itself is no link, not even the user's own: for a file only this
// program makes, a link there was put by someone else. Nothing, or why
// not: LinkNotFollowed, NotRegular, ForeignLink (on the way), CannotRead.
[[nodiscard]] std::optional<Error> openUnlinkedForReading(const QString &path, QFile &file);

} // namespace files
