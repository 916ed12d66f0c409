#pragma once

#include <QString>

#include <chrono>
#include <memory>
#include <variant>

namespace files {

// The lock every writer of a folder holds while it changes the folder's
// files (for Kolven's data folder: the window's save, clean-up, the first
// run and scripts that follow the README, `flock FOLDER -c '...'`). It is
// an flock on the folder itself (Q_OS_UNIX), so that it outlives the
// replacement of the files in it and goes with a process that is killed.
// Where the folder cannot be locked (a network file system) a lock file in
// it stands in, and where the system has no flock, a QLockFile on it.
class FolderLock {
public:
    FolderLock(FolderLock &&) noexcept;
    FolderLock &operator=(FolderLock &&) noexcept;
    ~FolderLock();

    struct Held;

    // Why the lock was not taken: another writer held it for the whole
    // wait, or the system refused it (errorNumber says why).
    struct Refusal {
        bool busy = false;
        int errorNumber = 0;
        QString at; // the folder or the lock file: what is locked, or what could not be opened
    };

    // Takes the lock on folder, or on lockFile in it where the folder cannot
    // be locked, waiting up to wait while another writer holds it; else the
    // sentence that says why nothing was changed. It names the process that
    // holds the lock and its user where they can be found (see
    // lockholder.h), and the owner of a lock file another user made.
    [[nodiscard]] static std::variant<FolderLock, QString> take(const QString &folder, const QString &lockFile,
                                                                 std::chrono::milliseconds wait = DefaultWait);

    // As take, for callers that word the refusal themselves.
    [[nodiscard]] static std::variant<FolderLock, Refusal> tryTake(const QString &folder, const QString &lockFile,
                                                                    std::chrono::milliseconds wait = DefaultWait);

    static constexpr std::chrono::milliseconds DefaultWait{5000};

private:
    explicit FolderLock(std::unique_ptr<Held> held);
    std::unique_ptr<Held> m_held;
};

} // namespace files
