/*
 * Builds a FileStamp from a path's size and modification time in nanoseconds, adding device and
 * inode numbers on Unix. A default stamp means the path could not be examined.
 */
#include "files/platform/stamp.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#else
#include <QDateTime>
#include <QFileInfo>
#endif

namespace files {

#ifdef Q_OS_UNIX

FileStamp stampOf(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
#ifdef Q_OS_DARWIN
    const struct timespec modified = st.st_mtimespec;
#else
    const struct timespec modified = st.st_mtim;
#endif
    return {true, qint64(st.st_size), qint64(modified.tv_sec) * 1'000'000'000 + modified.tv_nsec, quint64(st.st_dev),
            quint64(st.st_ino)};
}

#else

FileStamp stampOf(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    // Here the modification time has only millisecond resolution, scaled up to nanoseconds, and
    // the device and inode stay zero.
    return {true, info.size(), info.lastModified().toMSecsSinceEpoch() * 1'000'000, 0, 0};
}

#endif

} // namespace files
