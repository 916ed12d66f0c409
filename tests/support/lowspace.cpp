/*
 * Gives a test a temporary folder in which a write can be made to run out of room. As root it
 * mounts a 256 KiB tmpfs over the folder, and whileFull then fills that folder to leave only the
 * requested room. Without root, whileFull instead lowers the process file size limit to that room.
 * In both cases the limit holds only while the given write runs.
 */
#include "lowspace.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <csignal>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

LowSpace::LowSpace(qint64 room) : m_room(room)
{
    // Mounting needs root; without it m_mounted stays false and the file size limit is used
    // instead.
    if (::geteuid() != 0)
        return;
    const QByteArray path = QFile::encodeName(m_dir.path());
    if (::mount("tmpfs", path.constData(), "tmpfs", 0, "size=256k") != 0)
        return;
    m_mounted = true;
}

LowSpace::~LowSpace()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

QString LowSpace::filePath(const QString &name) const { return m_dir.filePath(name); }

void LowSpace::whileFull(const std::function<void()> &write) const
{
    if (m_mounted) {
        // Filled up only now, so that the files a test sets up have room.
        struct statvfs fs {};
        ::statvfs(QFile::encodeName(m_dir.path()).constData(), &fs);
        // Bytes available to unprivileged users: available blocks times fragment size.
        const qint64 free = qint64(fs.f_bavail) * qint64(fs.f_frsize);
        QFile filler(filePath(QStringLiteral("filler")));
        if (filler.open(QIODevice::WriteOnly))
            filler.write(QByteArray(free - m_room, 'x'));
        filler.close();
        write();
        filler.remove();
        return;
    }
    // Past the limit a write fails with EFBIG instead of raising SIGXFSZ.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit limited = saved;
    // Only the soft limit changes, and the saved limits and signal handler are restored after the
    // write.
    limited.rlim_cur = rlim_t(m_room);
    ::setrlimit(RLIMIT_FSIZE, &limited);
    write();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
}
