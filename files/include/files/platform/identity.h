#pragma once

#include <QFileDevice>
#include <QString>

#include <optional>

namespace files {

// Which file on disk a name or an open file is: its device and inode, the
// same for every name of the file, where the system has them (Q_OS_UNIX:
// stat, fstat, lstat). Elsewhere there is no identity, and a name is taken
// to name the file it names now.

// The identity of the open file, as text; nothing where there is none.
[[nodiscard]] std::optional<QString> identityOf(const QFileDevice &file);

// The identity of the regular file at path, a link not followed; nothing
// for anything else, and where there is none.
[[nodiscard]] std::optional<QString> regularFileIdentity(const QString &path);

// Whether the file at path (links followed) has other names as well: hard
// links, which a file put in its place would not replace.
[[nodiscard]] bool hasOtherNames(const QString &path);

// Whether path still names the open file, and not a file another program
// renamed over it since.
[[nodiscard]] bool namesFile(const QString &path, const QFileDevice &file);

} // namespace files
