#pragma once

#include "schedule/datafolder.h"
#include "schedule/error.h"

#include "files/platform/folderlock.h"

#include <QString>

#include <chrono>
#include <variant>

namespace schedule {

// What every writer of a data folder does before it changes a file: it
// takes the folder's lock (an flock, and the lock file every computer
// sharing the folder sees), resolves a clean-up that was cut short, and
// removes the temporary files that writes cut short left in the folder.
// The session lasts as long as the object.
class WriteSession {
public:
    // The session for the data folder; else why nothing may be written.
    [[nodiscard]] static std::variant<WriteSession, Error> begin(const DataPaths &paths,
                                                                 std::chrono::milliseconds wait
                                                                 = files::FolderLock::DefaultWait);

    // What the writer must tell along with its outcome (another computer's
    // stale lock taken over); nothing when nothing.
    [[nodiscard]] std::optional<files::Error> notice() const { return m_lock.notice(); }

    // Asked right before every step that cannot be taken back: why this
    // session may no longer write (another computer took its lock over
    // while it was paused), nothing while it may. Valid while the session
    // lives.
    [[nodiscard]] files::Fence fence() const { return m_lock.fence(); }

private:
    explicit WriteSession(files::FolderLock lock);
    files::FolderLock m_lock;
};

} // namespace schedule
