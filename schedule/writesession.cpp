#include "writesession.h"

#include "cleanjournal.h"
#include "sharedfolder.h"

#include "files/temporaries.h"

namespace schedule {

WriteSession::WriteSession(files::FolderLock lock)
    : m_lock(std::move(lock))
{
}

std::variant<WriteSession, QString> WriteSession::begin(const DataPaths &paths, std::chrono::milliseconds wait)
{
    const auto reach = isSharedFolder(paths.folder) ? files::FolderLock::Reach::AcrossComputers
                                                    : files::FolderLock::Reach::ThisComputer;
    std::variant<files::FolderLock, QString> lock = files::FolderLock::take(paths.folder, paths.lock, wait, reach);
    if (auto *error = std::get_if<QString>(&lock))
        return *error;
    if (const QString error = recoverIntent(paths); !error.isEmpty())
        return error;
    // A write killed after its swap leaves the old file under its temporary
    // name, and a run that then finds nothing to write would never replace it.
    files::removeLeftTemporaries(paths.folder, TemporaryPrefix);
    return WriteSession(std::move(std::get<files::FolderLock>(lock)));
}

} // namespace schedule
