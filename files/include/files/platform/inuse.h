#pragma once

#include <QFile>
#include <QString>

namespace files {

// Files that say whether their writer still runs: each is made new (never
// an existing name, never through a link), for this user alone, and holds
// an flock for as long as its writer has it open, which the system lets go
// when the writer ends, killed or not (Q_OS_UNIX). Elsewhere a file is made
// new all the same, but cannot tell that its writer has gone, and is never
// taken for left behind.

// Makes the file at path and opens it read-write in file, in use; 0, or the
// error number (EEXIST when the name is taken).
[[nodiscard]] int createInUse(const QString &path, QFile &file);

// Removes the file at path when it was left behind: a regular file of this
// user that no writer holds in use. True when it was removed.
bool removeIfLeftBehind(const QString &path);

} // namespace files
