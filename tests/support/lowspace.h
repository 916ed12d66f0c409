#pragma once

#include <QString>
#include <QTemporaryDir>

#include <functional>

// A folder where writes run out of room. Where the tests run as root it is a
// small tmpfs filled up to `room` free bytes while a write runs, so writes fail as on a real
// full disk (ENOSPC); elsewhere no file may grow past `room` bytes while a
// write runs (RLIMIT_FSIZE, EFBIG), the nearest an ordinary user can get.
class LowSpace {
public:
    explicit LowSpace(qint64 room);
    ~LowSpace();
    LowSpace(const LowSpace &) = delete;
    LowSpace &operator=(const LowSpace &) = delete;

    [[nodiscard]] QString filePath(const QString &name) const;
    // Whether writes fail for want of disk space, as opposed to the file size limit.
    [[nodiscard]] bool isRealFileSystem() const { return m_mounted; }

    // Runs write with the room limited.
    void whileFull(const std::function<void()> &write) const;

private:
    QTemporaryDir m_dir;
    qint64 m_room;
    bool m_mounted = false;
};
