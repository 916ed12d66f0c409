#include "files/platform/ownership.h"

#ifdef Q_OS_UNIX
#include <QFile>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace files {

#ifdef Q_OS_UNIX

std::optional<uint> ownerOf(const QString &path)
{
    struct stat st;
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
    if (::getpwuid_r(user, &entry, buffer, sizeof buffer, &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(user);
}

#else

std::optional<uint> ownerOf(const QString &) { return std::nullopt; }

std::optional<uint> ownerOf(const QFileDevice &) { return std::nullopt; }

bool isThisUser(uint) { return true; }

bool isUserOrRoot(uint) { return true; }

QString userName(uint user) { return QString::number(user); }

#endif

} // namespace files
