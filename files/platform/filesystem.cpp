#include "files/platform/filesystem.h"

#include <QFile>

#ifdef Q_OS_LINUX
#include <sys/vfs.h>

#include <algorithm>
#include <array>
#else
#include <QStorageInfo>
#endif

namespace files {

#ifdef Q_OS_LINUX

namespace {

// The f_type of the file systems whose files other computers change (from
// linux/magic.h and the file systems' own sources).
constexpr std::array<unsigned long, 13> SharedTypes{
    0x6969,     // NFS
    0x517B,     // SMB
    0xFF534D42, // CIFS
    0xFE534D42, // SMB2 and SMB3
    0x65735546, // FUSE: sshfs, rclone, davfs2, GlusterFS, virtiofs
    0x01021997, // 9p: QEMU and WSL shares
    0x5346414F, // AFS
    0x6B414653, // kAFS
    0x00C36400, // Ceph
    0x0BD00BD0, // Lustre
    0x73757245, // Coda
    0x564C,     // NCP
    0x786F4256, // VirtualBox shared folders
};

} // namespace

bool changesFromElsewhereUnseen(const QString &folder)
{
    struct statfs st;
    if (::statfs(QFile::encodeName(folder).constData(), &st) != 0)
        return false;
    // f_type is signed on some architectures: only its low 32 bits count.
    const unsigned long type = static_cast<unsigned long>(st.f_type) & 0xFFFFFFFFul;
    return std::find(SharedTypes.begin(), SharedTypes.end(), type) != SharedTypes.end();
}

#else

bool changesFromElsewhereUnseen(const QString &folder)
{
    const QStorageInfo storage(folder);
    if (!storage.isValid())
        return false;
    const QByteArray type = storage.fileSystemType().toLower();
    for (const char *shared : {"nfs", "smb", "cifs", "afp", "webdav", "9p", "fuse", "osxfuse", "macfuse"})
        if (type.startsWith(shared))
            return true;
    return false;
}

#endif

} // namespace files
