#pragma once

#include <QString>

namespace files {

// Renaming within one folder: renameat2 on Linux (Q_OS_LINUX, the C
// library's wrapper), rename elsewhere.

// Renames from to to, replacing what is there; 0, or the error number.
[[nodiscard]] int renameOver(const QString &from, const QString &to);

// Swaps the files at a and b in one step, so that no program ever finds
// either name missing and a file renamed to b a moment before is not lost
// but lands at a; 0, or the error number. ENOTSUP where the system or the
// file system cannot swap.
[[nodiscard]] int exchange(const QString &a, const QString &b);

// Renames from to to only while nothing is at to; 0, or the error number
// (EEXIST when something is).
[[nodiscard]] int renameToNew(const QString &from, const QString &to);

// Removes the name path (a link itself, not what it leads to); 0, or the
// error number.
[[nodiscard]] int removeName(const QString &path);

// Gives the file at existing the second name name (a hard link, Q_OS_UNIX);
// 0, or the error number: ENOTSUP where the system has no such names.
[[nodiscard]] int addName(const QString &existing, const QString &name);

} // namespace files
