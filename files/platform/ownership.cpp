#include "files/platform/ownership.h"

#ifdef Q_OS_UNIX
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>
#endif

namespace files {

#ifdef Q_OS_UNIX

bool isOwnedByUserOrRoot(const QFileDevice &file)
{
    struct stat st;
    return ::fstat(file.handle(), &st) == 0 && (st.st_uid == ::geteuid() || st.st_uid == 0);
}

void copyOwnerAndMode(const QFileDevice &file, const QString &original)
{
    struct stat was;
    if (::stat(QFile::encodeName(original).constData(), &was) != 0)
        return;
    // Changing the owner clears the set-id bits, so the mode comes after.
    if (::fchown(file.handle(), was.st_uid, was.st_gid) != 0)
        (void)::fchown(file.handle(), static_cast<uid_t>(-1), was.st_gid);
    (void)::fchmod(file.handle(), was.st_mode & 07777);
}

#else

bool isOwnedByUserOrRoot(const QFileDevice &)
{
    return true;
}

void copyOwnerAndMode(const QFileDevice &, const QString &) {}

#endif

} // namespace files
