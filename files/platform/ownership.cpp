/*
 * Answers who owns a path or an open file, whether a user id is this process's effective user or
 * root, and what users and groups are called. ownershipNotKept says why a file this process
 * rewrites would not keep the original's owner or group. On Unix it reads stat, the effective ids
 * and the user and group databases. Elsewhere every user counts as this user, and nothing is
 * reported.
 */
#include "files/platform/ownership.h"

#ifdef Q_OS_UNIX
#include <QFile>

#include <algorithm>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace files {

#ifdef Q_OS_UNIX

std::optional<uint> ownerOf(const QString &path)
{
    struct stat st;
    // lstat gives a link's own owner, not its target's.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return st.st_uid;
}

std::optional<uint> ownerOf(const QFileDevice &file)
{
    struct stat st;
    if (::fstat(file.handle(), &st) != 0)
        return std::nullopt;
    return st.st_uid;
}

bool isThisUser(uint user) { return user == ::geteuid(); }

bool isUserOrRoot(uint user) { return isThisUser(user) || user == 0; }

QString userName(uint user)
{
    struct passwd entry;
    struct passwd *found = nullptr;
    char buffer[4096];
    // With no entry, or an entry too large for the buffer, the number itself stands as the name.
    if (::getpwuid_r(user, &entry, buffer, sizeof buffer, &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(user);
}

namespace {

// Whether this process is in group.
bool isMemberOf(gid_t group)
{
    if (group == ::getegid())
        return true;
    // The first call only counts the supplementary groups; the second fills them, and only the
    // first got entries are searched.
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(count), 0);
    const int got = ::getgroups(count, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, group) != groups.begin() + got;
}

// The name of group, or its number when it has none.
QString groupName(gid_t group)
{
    struct group entry;
    struct group *found = nullptr;
    char buffer[4096];
    if (::getgrgid_r(group, &entry, buffer, sizeof buffer, &found) == 0 && found)
        return QString::fromLocal8Bit(found->gr_name);
    return QString::number(group);
}

} // namespace

std::optional<Error> ownershipNotKept(const QString &original)
{
    struct stat was;
    // Root may set any owner, so nothing is reported for it, nor for an original that stat cannot
    // reach.
    if (::geteuid() == 0 || ::stat(QFile::encodeName(original).constData(), &was) != 0)
        return {};
    if (was.st_uid != ::geteuid())
        return Error{.what = Failure::OwnedByOther, .path = original, .user = userName(was.st_uid)};
    if (!isMemberOf(was.st_gid))
        return Error{.what = Failure::GroupNotKept, .path = original, .user = groupName(was.st_gid)};
    return {};
}

#else

std::optional<uint> ownerOf(const QString &) { return std::nullopt; }

std::optional<uint> ownerOf(const QFileDevice &) { return std::nullopt; }

bool isThisUser(uint) { return true; }

bool isUserOrRoot(uint) { return true; }

QString userName(uint user) { return QString::number(user); }

std::optional<Error> ownershipNotKept(const QString &) { return {}; }

#endif

} // namespace files
