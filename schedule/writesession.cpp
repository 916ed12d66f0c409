#include "writesession.h"

#include "cleanjournal.h"

namespace schedule {

WriteSession::WriteSession(files::FolderLock lock)
    : m_lock(std::move(lock))
{
}

std::variant<WriteSession, QString> WriteSession::begin(const DataPaths &paths, std::chrono::milliseconds wait)
{
    std::variant<files::FolderLock, QString> lock = files::FolderLock::take(paths.folder, paths.lock, wait);
    if (auto *error = std::get_if<QString>(&lock))
        return *error;
    if (const QString error = recoverIntent(paths); !error.isEmpty())
        return error;
    return WriteSession(std::move(std::get<files::FolderLock>(lock)));
}

} // namespace schedule
