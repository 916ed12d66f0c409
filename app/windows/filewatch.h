#pragma once

#include "files/changepoll.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

// Tells when a file may have changed on disk, once for a burst of changes.
// The file's folder is watched too: a program that saves through a new file
// and a rename replaces the file, which a watch on the file alone loses.
// Where changes come from other computers, which change notification does
// not tell, the file is also looked at every PollMilliseconds.
class FileWatch : public QObject {
    Q_OBJECT

public:
    // Longer than a file system's time step (see files::ChangePoll), and
    // short enough that a change made elsewhere shows within a few seconds.
    static constexpr int PollMilliseconds = 2000;

    explicit FileWatch(QObject *parent = nullptr);

    // Watches path, a file of folder, from now on, in place of any file
    // watched before; looks at it every PollMilliseconds as well when poll.
    void watch(const QString &path, const QString &folder, bool poll = false);

signals:
    // The watched file may have changed: once a burst of changes has settled.
    void changed();

private:
    void noticed();
    void look();

    QFileSystemWatcher m_watcher; // a child, which others can find and silence
    QTimer m_settle;
    QTimer m_poll;
    std::optional<files::ChangePoll> m_looks;
    QString m_path;
};
