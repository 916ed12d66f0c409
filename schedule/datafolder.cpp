/*
 * Builds the set of paths in a data folder: the folder made absolute, and the data, archive,
 * journal and lock files joined to it by files::fileInFolder. When no folder is named,
 * files::folderFor picks one for the data file name.
 */
#include "schedule/datafolder.h"

#include "files/folders.h"

#include <QDir>

#include <utility>

namespace schedule {

DataPaths DataPaths::inFolder(const QString &folder)
{
    const QString at = QDir(folder).absolutePath();
    return {at, files::fileInFolder(at, DataFileName), files::fileInFolder(at, ArchiveFileName),
            files::fileInFolder(at, JournalFileName), files::fileInFolder(at, LockFileName)};
}

DataPaths::DataPaths(QString folder, QString data, QString archive, QString journal, QString lock)
    : folder(std::move(folder)),
      data(std::move(data)),
      archive(std::move(archive)),
      journal(std::move(journal)),
      lock(std::move(lock))
{
}

QString defaultDataFolder(const QString &programFolder)
{
    return files::folderFor(DataFileName, programFolder, QStandardPaths::AppDataLocation);
}

} // namespace schedule
