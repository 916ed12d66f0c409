#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

namespace schedule {

// Checks and steps that keep Kolven's reads and writes to the files it
// means: no link planted by another user is followed, nothing but a regular
// file is read or replaced, and a replaced file keeps its owner and mode.

// Why the file at path must not be used; empty when it may be. Refused: a
// link, anywhere on the way to the file, owned by a user other than this
// process's user and root (in a folder others can write, it could lead a
// write to any of the user's files), and a file that is not a regular file
// (a pipe would block the reader, a device never end). A missing file may
// be used.
[[nodiscard]] QString unsafeFileReason(const QString &path);

// Whether anything stands at path, a link to nothing included: what is
// there is then checked and refused, never taken for a missing file.
[[nodiscard]] bool isPresent(const QString &path);

// Opens file on path read-only, never blocking on a pipe, and only when it
// is a regular file; the empty string, or the sentence that says why not.
[[nodiscard]] QString openForReading(const QString &path, QFile &file);

// Whether path still names the file open as fd, and not a file another
// program renamed over it since.
[[nodiscard]] bool namesFile(const QString &path, int fd);

// Whether the file open as fd belongs to this process's user or to root.
[[nodiscard]] bool isOwnedByUserOrRoot(int fd);

// Gives the file open as fd the owner, group and mode of the file at
// original, as far as this process may set them (root always; a member of
// the file's group keeps the group). Nothing when original is missing.
void copyOwnerAndMode(int fd, const QString &original);

// A write's temporary file is named after its file and six letters or
// digits, from the start or, where the system has unnamed files, just
// before the rename; a write cut short leaves it behind. Writers that hold
// the folder's lock note each temporary file (the file it stands in for and
// its identity on disk) in the folder's list, KOLVEN.TMP, and
// removeNotedTemporaries removes the noted files still there, and the list.
// Files the user named alike are never touched: they are not on the list.
void noteTemporary(int fd, const QString &path);
void removeNotedTemporaries(const QString &folder);

// Lets a write beyond the process's file size limit fail with a reason that
// is told to the user, instead of ending the program with SIGXFSZ midway
// through a file. Programs call it once at start.
void reportFileSizeLimit();

// Makes the last renames and removals in folder durable; 0, or the error
// number of the failed sync.
int syncFolder(const QString &folder);

} // namespace schedule
