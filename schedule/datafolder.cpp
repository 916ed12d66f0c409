#include "schedule/datafolder.h"

#include "files/folders.h"

#include <QDir>

namespace schedule {

DataPaths DataPaths::inFolder(const QString &folder)
{
    const QString at = QDir(folder).absolutePath();
    return {at,
            files::fileInFolder(at, DataFileName),
            files::fileInFolder(at, ArchiveFileName),
            files::fileInFolder(at, JournalFileName),
            files::fileInFolder(at, LockFileName)};
}

QString defaultDataFolder(const QString &programFolder)
{
    return files::folderFor(DataFileName, programFolder, QStandardPaths::AppDataLocation);
}

} // namespace schedule
