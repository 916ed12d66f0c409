#pragma once

#include <QFile>
#include <QString>

namespace files {

// What Kolven reads and writes, and how it opens it: no link planted by
// another user is followed, and nothing but a regular file is read or
// replaced. Where the system has owners of links and non-blocking opens
// (Q_OS_UNIX: lstat, readlink, open with O_NONBLOCK or O_NOFOLLOW, fstat)
// each link is checked and the file opened without waiting; elsewhere only
// what stands at the path is checked.

// Why the file at path must not be used; empty when it may be. The path is
// followed name by name as the system follows it: links in the middle as
// well as at the end, ".." after a link taken from the link's target, at
// most 40 links. Refused: a link anywhere on the way owned by a user other
// than this process's user and root (in a folder others can write, it could
// lead a write to any of the user's files), more links than that (a loop),
// and a file that is not a regular file (a pipe would block the reader, a
// device never end). A missing file or folder on the way is not refused:
// opening it then fails with its own reason.
[[nodiscard]] QString unsafeFileReason(const QString &path);

// Opens file on path read-only, never blocking on a pipe, and only when it
// is a regular file; the empty string, or the sentence that says why not.
[[nodiscard]] QString openForReading(const QString &path, QFile &file);

// Opens file on path read-only as openForReading does, and only when the
// name itself is no link, not even the user's own: for a file only this
// program makes, a link there was put by someone else. The empty string,
// or why not as a short phrase for the caller's sentence, which names the
// file.
[[nodiscard]] QString openUnlinkedForReading(const QString &path, QFile &file);

} // namespace files
