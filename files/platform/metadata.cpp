#include "files/platform/metadata.h"

#ifdef Q_OS_UNIX
#include <QByteArray>
#include <QFile>
#include <QtEndian>

#include <cerrno>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/xattr.h>
#endif
#endif

namespace files {

#ifdef Q_OS_UNIX

namespace {

#ifdef Q_OS_LINUX
constexpr const char *AccessAcl = "system.posix_acl_access";

std::optional<QByteArray> attribute(const QByteArray &path, const char *name)
{
    for (;;) {
        const ssize_t size = ::getxattr(path.constData(), name, nullptr, 0);
        if (size < 0)
            return std::nullopt;
        QByteArray value(size, Qt::Uninitialized);
        const ssize_t read = ::getxattr(path.constData(), name, value.data(), value.size());
        if (read == size)
            return value;
        if (read >= 0 || errno != ERANGE)
            return std::nullopt;
        // Grew in between: ask again.
    }
}

QList<QByteArray> attributeNames(const QByteArray &path)
{
    const ssize_t size = ::listxattr(path.constData(), nullptr, 0);
    if (size <= 0)
        return {};
    QByteArray names(size, Qt::Uninitialized);
    const ssize_t read = ::listxattr(path.constData(), names.data(), names.size());
    if (read <= 0)
        return {};
    names.truncate(read);
    names.chop(1); // the last name's terminating zero
    return names.split('\0');
}

// In an access control list the group bits of the mode are the list's mask,
// which may grant the owning group more than its own entry does. The group
// bits that grant no more than the list did: the group's entry within the
// mask. The mode as it is when the list has no such entries.
mode_t modeWithinAcl(mode_t mode, const QByteArray &acl)
{
    constexpr quint16 GroupObject = 0x04;
    constexpr quint16 Mask = 0x10;
    // The list as the kernel stores it: little-endian whatever the host,
    // a version first.
    constexpr quint32 Version = 2;
    constexpr int Header = 4;
    constexpr int Entry = 8;
    // A list of another form cannot be read: the group gets nothing rather
    // than perhaps more than the list gave it.
    if (acl.size() < Header || qFromLittleEndian<quint32>(acl.constData()) != Version)
        return mode & ~mode_t(070);
    std::optional<quint16> group;
    std::optional<quint16> mask;
    for (qsizetype at = Header; at + Entry <= acl.size(); at += Entry) {
        const auto tag = qFromLittleEndian<quint16>(acl.constData() + at);
        const auto permissions = qFromLittleEndian<quint16>(acl.constData() + at + 2);
        if (tag == GroupObject)
            group = permissions & 07;
        else if (tag == Mask)
            mask = permissions & 07;
    }
    if (!group)
        return mode;
    const mode_t granted = *group & mask.value_or(07);
    return (mode & ~mode_t(070)) | (granted << 3);
}

// Copies every extended attribute this process may set; the access
// control list after the mode, since setting the mode rewrites its mask.
void copyAttributes(int fd, const QByteArray &original)
{
    for (const QByteArray &name : attributeNames(original)) {
        if (const std::optional<QByteArray> value = attribute(original, name.constData()))
            (void)::fsetxattr(fd, name.constData(), value->constData(), value->size(), 0);
    }
}
#endif

} // namespace

void copyMetadata(const QFileDevice &file, const QString &original)
{
    const QByteArray path = QFile::encodeName(original);
    struct stat was;
    if (::stat(path.constData(), &was) != 0)
        return;
    const int fd = file.handle();
    // Changing the owner clears the set-id bits, so the mode comes after.
    if (::fchown(fd, was.st_uid, was.st_gid) != 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), was.st_gid);
    mode_t mode = was.st_mode & 07777;
#ifdef Q_OS_LINUX
    if (const std::optional<QByteArray> acl = attribute(path, AccessAcl))
        mode = modeWithinAcl(mode, *acl);
#endif
    (void)::fchmod(fd, mode);
#ifdef Q_OS_LINUX
    copyAttributes(fd, path);
#endif
}

#else

void copyMetadata(const QFileDevice &, const QString &) {}

#endif

} // namespace files
