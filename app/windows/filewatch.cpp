#include "app/windows/filewatch.h"

#include <QFileInfo>

namespace {

// How long a burst of changes may last before they count as one.
constexpr int SettleMilliseconds = 250;

} // namespace

FileWatch::FileWatch(QObject *parent) : QObject(parent), m_watcher(this)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(SettleMilliseconds);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &FileWatch::noticed);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &FileWatch::noticed);
    connect(&m_settle, &QTimer::timeout, this, &FileWatch::changed);
    m_poll.setInterval(PollMilliseconds);
    connect(&m_poll, &QTimer::timeout, this, &FileWatch::look);
}

void FileWatch::watch(const QString &path, const QString &folder, bool poll)
{
    if (!m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    m_path = path;
    m_watcher.addPath(folder);
    if (QFileInfo::exists(path))
        m_watcher.addPath(path);
    m_poll.stop();
    m_looks.reset();
    if (poll) {
        m_looks.emplace(path);
        m_poll.start();
    }
}

void FileWatch::noticed()
{
    // A file replaced by a rename is no longer watched: watch the new one.
    if (!m_watcher.files().contains(m_path) && QFileInfo::exists(m_path))
        m_watcher.addPath(m_path);
    m_settle.start();
}

void FileWatch::look()
{
    if (m_looks->look())
        m_settle.start();
}
