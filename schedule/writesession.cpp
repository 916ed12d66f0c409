#include "schedule/writesession.h"

#include "schedule/cleanjournal.h"

#include "files/temporaries.h"

namespace schedule {

WriteSession::WriteSession(files::FolderLock lock) : m_lock(std::move(lock)) {}

std::variant<WriteSession, Error> WriteSession::begin(const DataPaths &paths, std::chrono::milliseconds wait)
{
    // The lock file every computer sees is taken on every folder: the
    // computer that serves a share sees it as its own folder.
    std::variant<files::FolderLock, files::Error> lock = files::FolderLock::take(
        paths.folder, paths.lock, wait, files::FolderLock::Reach::AcrossComputers);
    if (const auto *error = std::get_if<files::Error>(&lock))
        return fromFiles(*error);
    const files::Fence fence = std::get<files::FolderLock>(lock).fence();
    if (std::optional<Error> error = recoverIntent(paths, fence))
        return *error;
    // A write killed after its swap leaves the old file under its temporary
    // name, and a run that then finds nothing to write would never replace it.
    files::removeLeftTemporaries(paths.folder, TemporaryPrefix);
    return WriteSession(std::move(std::get<files::FolderLock>(lock)));
}

} // namespace schedule
