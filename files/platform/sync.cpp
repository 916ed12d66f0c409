/*
 * Pushes an open file's data, or a folder's entries, to disk, returning errno or zero on success.
 * Outside Unix only Qt's own buffer is flushed, and folders are skipped.
 */
#include "files/platform/sync.h"

#include <cerrno>

#ifdef Q_OS_UNIX
#include <QFile>

#include <fcntl.h>
#include <unistd.h>
#endif

namespace files {

#ifdef Q_OS_UNIX

int syncData(QFileDevice &file) { return ::fdatasync(file.handle()) == 0 ? 0 : errno; }

int syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // errno is taken before close, which could overwrite it.
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

#else

int syncData(QFileDevice &file) { return file.flush() ? 0 : EIO; }

int syncFolder(const QString &) { return 0; }

#endif

} // namespace files
