/*
 * Derives a file's identity on Unix from its device and inode numbers, for an open handle or for a
 * path. A path is compared with an open file the same way. Elsewhere no identity is known, no file
 * has other names, and any existing path counts as naming the file.
 */
#include "files/platform/identity.h"

#ifdef Q_OS_UNIX
#include <QFile>

#include <sys/stat.h>
#else
#include <QFileInfo>
#endif

namespace files {

#ifdef Q_OS_UNIX

namespace {

// Device 2049 and inode 77 give "2049:77".
QString identity(const struct stat &st) { return QStringLiteral("%1:%2").arg(st.st_dev).arg(st.st_ino); }

} // namespace

std::optional<QString> identityOf(const QFileDevice &file)
{
    struct stat st;
    if (::fstat(file.handle(), &st) != 0)
        return std::nullopt;
    return identity(st);
}

std::optional<QString> regularFileIdentity(const QString &path)
{
    struct stat st;
    // lstat does not follow a final link, so a link yields nullopt, since it is not a regular
    // file.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return identity(st);
}

bool hasOtherNames(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1;
}

bool namesFile(const QString &path, const QFileDevice &file)
{
    struct stat named;
    struct stat open;
    return ::stat(QFile::encodeName(path).constData(), &named) == 0 && ::fstat(file.handle(), &open) == 0
        && named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

#else

std::optional<QString> identityOf(const QFileDevice &) { return std::nullopt; }

std::optional<QString> regularFileIdentity(const QString &) { return std::nullopt; }

bool hasOtherNames(const QString &) { return false; }

bool namesFile(const QString &path, const QFileDevice &) { return QFileInfo::exists(path); }

#endif

} // namespace files
