#include "files/platform/safeopen.h"

#include "files/reasons.h"

#include <QFileInfo>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace files {

namespace {

QString notRegular(const QString &path)
{
    return QStringLiteral("%1 は通常のファイルではないため、読み書きしません。").arg(native(path));
}

QString cannotRead(const QString &path, const QString &reason)
{
    return QStringLiteral("ファイル %1 を読めません（%2）。").arg(native(path), reason);
}

} // namespace

#ifdef Q_OS_UNIX

QString unsafeFileReason(const QString &path)
{
    QString at = path;
    // Links are followed one by one, as the system would, to see who made each.
    for (int depth = 0; depth < 40; ++depth) {
        struct stat link;
        if (::lstat(QFile::encodeName(at).constData(), &link) != 0)
            return {};
        if (!S_ISLNK(link.st_mode))
            return S_ISREG(link.st_mode) ? QString() : notRegular(path);
        if (link.st_uid != ::geteuid() && link.st_uid != 0)
            return QStringLiteral("%1 はほかの利用者が作ったリンクのため、読み書きしません。").arg(native(at));
        const QString target = QFile::symLinkTarget(at);
        if (target.isEmpty())
            return {};
        at = target;
    }
    return notRegular(path);
}

QString openForReading(const QString &path, QFile &file)
{
    if (const QString reason = unsafeFileReason(path); !reason.isEmpty())
        return reason;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        return cannotRead(path, QFileInfo(path).isDir() ? systemReason(EISDIR) : systemReason(error));
    }
    struct stat opened;
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return S_ISDIR(opened.st_mode) ? cannotRead(path, systemReason(EISDIR)) : notRegular(path);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return cannotRead(path, file.errorString());
    }
    return {};
}

#else

QString unsafeFileReason(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isFile() ? notRegular(path) : QString();
}

QString openForReading(const QString &path, QFile &file)
{
    if (const QString reason = unsafeFileReason(path); !reason.isEmpty())
        return reason;
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return cannotRead(path, file.errorString());
    return {};
}

#endif

} // namespace files
