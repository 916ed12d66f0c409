#include "files/platform/inuse.h"

#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace files {

#ifdef Q_OS_UNIX

namespace {

bool sameFile(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether path still names the open file fd.
bool isNamedBy(int fd, const QByteArray &path)
{
    struct stat open;
    struct stat named;
    return ::fstat(fd, &open) == 0 && ::lstat(path.constData(), &named) == 0 && sameFile(open, named);
}

} // namespace

int createInUse(const QString &path, QFile &file)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    // A writer that looks for files left behind may have found this one
    // before it was locked and removed it; the name is then given up.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !isNamedBy(fd, name)) {
        ::close(fd);
        return EEXIST;
    }
    if (!file.open(fd, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        (void)::unlink(name.constData());
        return EIO;
    }
    return 0;
}

bool removeIfLeftBehind(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    // Removed while the lock is held, so that a writer that locks it next
    // finds its name gone.
    const bool leftBehind = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
        && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && isNamedBy(fd, name);
    const bool removed = leftBehind && ::unlink(name.constData()) == 0;
    ::close(fd);
    return removed;
}

#else

int createInUse(const QString &path, QFile &file)
{
    file.setFileName(path);
    if (file.open(QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered))
        return 0;
    return file.exists() ? EEXIST : EACCES;
}

bool removeIfLeftBehind(const QString &) { return false; }

#endif

} // namespace files
