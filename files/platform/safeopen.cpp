/*
 * Checks a path before reading by resolving it name by name. It refuses a link owned by anyone but
 * this user or root, too many links, or an end that is not a regular file, then checks the opened
 * descriptor itself. openForReading checks first and then opens, following links.
 * openUnlinkedForReading refuses a final link outright and checks the rest of the way once the
 * file is open. Elsewhere only Qt's file information is consulted.
 */
#include "files/platform/safeopen.h"

#include "files/platform/ownership.h"

#include <QByteArrayList>
#include <QDir>
#include <QFileInfo>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace files {

namespace {

Error notRegular(const QString &path) { return {.what = Failure::NotRegular, .path = path}; }

Error cannotRead(const QString &path, int errorNumber, const QString &systemText = {})
{
    return {.what = Failure::CannotRead, .systemError = errorNumber, .systemText = systemText, .path = path};
}

} // namespace

#ifdef Q_OS_UNIX

namespace {

// The kernel's limit on links followed for one path (Linux MAXSYMLINKS).
constexpr int MaxLinks = 40;

QByteArrayList componentsOf(const QByteArray &path)
{
    QByteArrayList parts = path.split('/');
    // Empty parts from a leading, trailing or doubled slash are dropped: "/a//b/" gives a and b.
    parts.removeAll(QByteArray());
    return parts;
}

QByteArray joined(const QByteArrayList &folders) { return '/' + folders.join('/'); }

QByteArray linkTarget(const QByteArray &link)
{
    QByteArray target(PATH_MAX, Qt::Uninitialized);
    const ssize_t length = ::readlink(link.constData(), target.data(), target.size());
    return length < 0 ? QByteArray() : target.left(length);
}

// Where path leads, name by name, or the link it must not follow.
struct Way {
    // Set only when a link is refused; a plain failure to resolve leaves both fields empty.
    std::optional<Error> refused;
    QByteArray reached; // no link in it; empty when the way stops short (a missing name, a file midway)
};

Way follow(const QString &path)
{
    QByteArray absolute = QFile::encodeName(path);
    // A relative path is made absolute from the current folder, so resolution always starts at the
    // root.
    if (!absolute.startsWith('/'))
        absolute = QFile::encodeName(QDir::currentPath()) + '/' + absolute;
    // The path is resolved name by name as the kernel resolves it, to see who
    // made each link on the way: real holds the folders reached, none a link,
    // so that ".." after a link leads out of the link's target.
    QByteArrayList real;
    QByteArrayList ahead = componentsOf(absolute);
    int links = 0;
    while (!ahead.isEmpty()) {
        const QByteArray name = ahead.takeFirst();
        if (name == ".")
            continue;
        if (name == "..") {
            if (!real.isEmpty())
                real.removeLast();
            continue;
        }
        const QByteArray at = joined(real + QByteArrayList{name});
        struct stat st;
        // Missing or unreachable: the open itself fails then, with its reason.
        if (::lstat(at.constData(), &st) != 0)
            return {};
        if (S_ISLNK(st.st_mode)) {
            // A link's owner is checked at every step, not only at the last name.
            if (!isUserOrRoot(st.st_uid))
                return {Error{.what = Failure::ForeignLink, .path = QFile::decodeName(at)}, {}};
            if (++links > MaxLinks)
                return {Error{.what = Failure::TooManyLinks, .path = path}, {}};
            const QByteArray target = linkTarget(at);
            if (target.isEmpty())
                return {};
            if (target.startsWith('/'))
                real.clear();
            // The target's names go in front of those still ahead: in /a/l/c, with l pointing to
            // x/y, resolution goes on from /a with x, y, c, and an absolute target restarts at the
            // root.
            ahead = componentsOf(target) + ahead;
            continue;
        }
        // A non-folder with names still after it cannot be passed through; the open reports that
        // itself.
        if (!ahead.isEmpty() && !S_ISDIR(st.st_mode))
            return {};
        real.append(name);
    }
    return {{}, joined(real)};
}

} // namespace

std::optional<Error> unsafePathReason(const QString &path) { return follow(path).refused; }

std::optional<Error> unsafeFileReason(const QString &path)
{
    const Way way = follow(path);
    // A refusal is passed on; a way that stopped short is left for the open to report.
    if (way.refused || way.reached.isEmpty())
        return way.refused;
    struct stat reached;
    if (::lstat(way.reached.constData(), &reached) != 0)
        return {};
    if (!S_ISREG(reached.st_mode))
        return notRegular(path);
    return {};
}

std::optional<Error> openForReading(const QString &path, QFile &file)
{
    if (std::optional<Error> unsafe = unsafeFileReason(path))
        return unsafe;
    // O_NONBLOCK keeps the open from waiting for a writer if the path now names a pipe; the
    // descriptor's type is checked right after.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        // When the open fails on a folder, EISDIR is reported in place of the system's reason.
        return cannotRead(path, QFileInfo(path).isDir() ? EISDIR : error);
    }
    struct stat opened;
    // The opened descriptor is checked again, because the path may have changed between the check
    // and the open.
    if (::fstat(fd, &opened) != 0) {
        const int error = errno;
        ::close(fd);
        return cannotRead(path, error);
    }
    if (!S_ISREG(opened.st_mode)) {
        ::close(fd);
        return S_ISDIR(opened.st_mode) ? cannotRead(path, EISDIR) : notRegular(path);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Blocking mode is restored just before Qt takes the descriptor; from here on the file closes
    // it.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return cannotRead(path, 0, file.errorString());
    }
    return {};
}

std::optional<Error> openUnlinkedForReading(const QString &path, QFile &file)
{
    const QByteArray name = QFile::encodeName(path);
    // O_NOFOLLOW makes a final link fail with ELOOP, told apart from other causes of ELOOP by
    // finding a link there.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        struct stat link;
        if (error == ELOOP && ::lstat(name.constData(), &link) == 0 && S_ISLNK(link.st_mode))
            return Error{.what = Failure::LinkNotFollowed, .path = path};
        return cannotRead(path, error);
    }
    struct stat opened;
    if (::fstat(fd, &opened) != 0) {
        const int error = errno;
        ::close(fd);
        return cannotRead(path, error);
    }
    if (!S_ISREG(opened.st_mode)) {
        ::close(fd);
        return notRegular(path);
    }
    // The rest of the way is checked only after the open, and any refusal is reported as a foreign
    // link at the path it names.
    if (std::optional<Error> unsafe = unsafeFileReason(path)) {
        ::close(fd);
        return Error{.what = Failure::ForeignLink, .path = unsafe->path};
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return cannotRead(path, 0, file.errorString());
    }
    return {};
}

#else

std::optional<Error> unsafePathReason(const QString &) { return {}; }

std::optional<Error> unsafeFileReason(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return notRegular(path);
    return {};
}

std::optional<Error> openForReading(const QString &path, QFile &file)
{
    if (std::optional<Error> unsafe = unsafeFileReason(path))
        return unsafe;
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return cannotRead(path, 0, file.errorString());
    return {};
}

std::optional<Error> openUnlinkedForReading(const QString &path, QFile &file)
{
    // Qt's information stands in for the descriptor checks here.
    if (QFileInfo(path).isSymLink())
        return Error{.what = Failure::LinkNotFollowed, .path = path};
    if (unsafeFileReason(path))
        return notRegular(path);
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return cannotRead(path, 0, file.errorString());
    return {};
}

#endif

} // namespace files
