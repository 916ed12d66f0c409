#pragma once

#include <QString>

#include <chrono>
#include <memory>
#include <variant>

namespace schedule {

// The lock every writer of a data folder holds while it changes the
// folder's files: the window's save, clean-up, the first run and scripts
// that follow the README (`flock FOLDER -c '...'`). It is an flock on the
// folder itself, so that it outlives the replacement of the files in it and
// goes with a process that is killed. Where the folder cannot be locked (a
// network file system) or the system has no flock, a lock file in the folder,
// KOLVEN.LCK, stands in for it.
class FolderLock {
public:
    FolderLock(FolderLock &&) noexcept;
    FolderLock &operator=(FolderLock &&) noexcept;
    ~FolderLock();

    struct Held;

    // Takes the lock on folder, waiting up to wait while another writer
    // holds it; else the sentence that says why nothing was changed.
    [[nodiscard]] static std::variant<FolderLock, QString> take(const QString &folder,
                                                                 std::chrono::milliseconds wait = DefaultWait);

    static constexpr std::chrono::milliseconds DefaultWait{5000};

private:
    explicit FolderLock(std::unique_ptr<Held> held);
    std::unique_ptr<Held> m_held;
};

} // namespace schedule
