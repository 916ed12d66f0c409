#include "safefile.h"

#include "filewrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace schedule {

namespace {

QString notRegular(const QString &path)
{
    return QStringLiteral("%1 は通常のファイルではないため、読み書きしません。").arg(native(path));
}

QString cannotRead(const QString &path, const QString &reason)
{
    return QStringLiteral("ファイル %1 を読めません（%2）。").arg(native(path), reason);
}

constexpr QStringView TemporariesList = u"KOLVEN.TMP";

} // namespace

bool isPresent(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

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

bool namesFile(const QString &path, int fd)
{
    struct stat named;
    struct stat open;
    return ::stat(QFile::encodeName(path).constData(), &named) == 0 && ::fstat(fd, &open) == 0
        && named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

bool isOwnedByUserOrRoot(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 && (st.st_uid == ::geteuid() || st.st_uid == 0);
}

void copyOwnerAndMode(int fd, const QString &original)
{
    struct stat was;
    if (::stat(QFile::encodeName(original).constData(), &was) != 0)
        return;
    // Changing the owner clears the set-id bits, so the mode comes after.
    if (::fchown(fd, was.st_uid, was.st_gid) != 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), was.st_gid);
    (void)::fchmod(fd, was.st_mode & 07777);
}

namespace {

QString identity(const struct stat &st)
{
    return QStringLiteral("%1:%2").arg(st.st_dev).arg(st.st_ino);
}

} // namespace

void noteTemporary(int fd, const QString &path)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return;
    const QFileInfo file(path);
    QFile list(file.dir().filePath(TemporariesList.toString()));
    if (!unsafeFileReason(list.fileName()).isEmpty() || !list.open(QIODevice::Append | QIODevice::Unbuffered))
        return;
    list.write((file.fileName() + u'\t' + identity(st) + u'\n').toUtf8());
    ::fdatasync(list.handle());
}

void removeNotedTemporaries(const QString &folder)
{
    const QDir dir(folder);
    const QString listPath = dir.filePath(TemporariesList.toString());
    QFile list;
    if (!openForReading(listPath, list).isEmpty())
        return;
    static const QRegularExpression suffix(QStringLiteral("^\\.[A-Za-z0-9]{6}$"));
    const QStringList notes = QString::fromUtf8(list.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &note : notes) {
        const QStringList fields = note.split(u'\t');
        if (fields.size() != 2 || fields[0].contains(u'/'))
            continue;
        for (const QString &entry : dir.entryList({fields[0] + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden | QDir::System)) {
            const QByteArray path = QFile::encodeName(dir.filePath(entry));
            struct stat st;
            if (suffix.match(entry.sliced(fields[0].size())).hasMatch() && ::lstat(path.constData(), &st) == 0
                && S_ISREG(st.st_mode) && identity(st) == fields[1])
                ::unlink(path.constData());
        }
    }
    ::unlink(QFile::encodeName(listPath).constData());
}

void reportFileSizeLimit()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

int syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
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

bool namesFile(const QString &path, int)
{
    return QFileInfo::exists(path);
}

bool isOwnedByUserOrRoot(int)
{
    return true;
}

void copyOwnerAndMode(int, const QString &) {}

void noteTemporary(int, const QString &) {}

void removeNotedTemporaries(const QString &) {}

void reportFileSizeLimit() {}

int syncFolder(const QString &)
{
    return 0;
}

#endif

} // namespace schedule
