#pragma once

#include <QString>

namespace files {

// Whether this computer's change notification misses changes that other
// computers make to the files of folder: true on a network file system
// (NFS, SMB/CIFS, AFS, Ceph, Lustre, 9p, a VirtualBox shared folder) and on
// FUSE, which serves sshfs and the like. Linux tells by the file system's
// magic number (Q_OS_LINUX: statfs); elsewhere by the type name Qt reads.
// False for a local folder and for one that cannot be looked at.
[[nodiscard]] bool changesFromElsewhereUnseen(const QString &folder);

} // namespace files
