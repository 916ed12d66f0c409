/*
 * Renames, exchanges, removes and adds names, returning 0 or an errno value. renameToNew uses
 * Linux renameat2 with RENAME_NOREPLACE where the kernel and file system support it, and otherwise
 * checks and then renames in two steps. exchange needs RENAME_EXCHANGE and returns ENOTSUP
 * elsewhere.
 */
#include "files/platform/rename.h"

#include <QFile>

#include <cerrno>
#include <cstdio>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace files {

namespace {

#ifdef Q_OS_LINUX
int renameWith(const QString &from, const QString &to, unsigned flags)
{
    // AT_FDCWD makes relative paths resolve from the current folder, as rename does.
    if (::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD, QFile::encodeName(to).constData(), flags)
        == 0)
        return 0;
    // Kernels and file systems without the flag say so in several ways.
    if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)
        return ENOTSUP;
    return errno;
}
#endif

} // namespace

int renameOver(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0 ? 0 : errno;
}

int exchange(const QString &a, const QString &b)
{
#ifdef Q_OS_LINUX
    return renameWith(a, b, RENAME_EXCHANGE);
#else
    Q_UNUSED(a);
    Q_UNUSED(b);
    return ENOTSUP;
#endif
}

int renameToNew(const QString &from, const QString &to)
{
#ifdef Q_OS_LINUX
    const int error = renameWith(from, to, RENAME_NOREPLACE);
    // Success, or a real failure such as EEXIST, is final; only ENOTSUP falls through to the
    // two-step check below.
    if (error != ENOTSUP)
        return error;
#endif
    // Not in one step: a file renamed to to in between would be replaced.
    if (QFile::exists(to))
        return EEXIST;
    return renameOver(from, to);
}

int removeName(const QString &path)
{
#ifdef Q_OS_UNIX
    return ::unlink(QFile::encodeName(path).constData()) == 0 ? 0 : errno;
#else
    // Qt gives no reason, so any failed removal is reported as EACCES.
    return QFile::remove(path) ? 0 : EACCES;
#endif
}

int addName(const QString &existing, const QString &name)
{
#ifdef Q_OS_UNIX
    return ::link(QFile::encodeName(existing).constData(), QFile::encodeName(name).constData()) == 0 ? 0 : errno;
#else
    Q_UNUSED(existing);
    Q_UNUSED(name);
    return ENOTSUP;
#endif
}

} // namespace files
