#pragma once

#include <QString>
#include <QtGlobal>

namespace files {

// What one look at a file's metadata tells of it, enough to see most
// changes without reading it: a new size, modification time or file in its
// place (Q_OS_UNIX: stat, the time to the nanosecond, the inode). Elsewhere
// Qt's file information, the time to the millisecond and no inode.
struct FileStamp {
    bool exists = false;
    qint64 size = 0;
    qint64 modifiedNs = 0; // since the epoch
    quint64 device = 0;
    quint64 inode = 0;
    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};

// The stamp of the file at path, links followed; all zero when nothing is there.
[[nodiscard]] FileStamp stampOf(const QString &path);

} // namespace files
