#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

// Tells when a file may have changed on disk, once for a burst of changes.
// The file's folder is watched too: a program that saves through a new file
// and a rename replaces the file, which a watch on the file alone loses.
class FileWatch : public QObject {
    Q_OBJECT

public:
    explicit FileWatch(QObject *parent = nullptr);

    // Watches path, a file of folder, from now on, in place of any file
    // watched before.
    void watch(const QString &path, const QString &folder);

signals:
    // The watched file may have changed: once a burst of changes has settled.
    void changed();

private:
    void noticed();

    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    QString m_path;
};
