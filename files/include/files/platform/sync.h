#pragma once

#include <QFileDevice>
#include <QString>

namespace files {

// Syncing to disk: fdatasync and fsync on a folder where the system has
// them (Q_OS_UNIX); elsewhere Qt's flush, which hands the data to the
// system but cannot wait for the disk, and nothing for a folder.

// Makes what was written to the open file durable; 0, or the error number
// of the failed sync.
[[nodiscard]] int syncData(QFileDevice &file);

// Makes the last renames and removals in folder durable; 0, or the error
// number of the failed sync.
int syncFolder(const QString &folder);

} // namespace files
