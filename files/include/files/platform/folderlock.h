#pragma once

#include "files/error.h"
#include "files/fence.h"
#include "files/platform/hostlock.h"

#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <variant>

namespace files {

// The lock every writer of a folder holds while it changes the folder's
// files. It is an flock on the folder itself (Q_OS_UNIX), so that it
// outlives the replacement of the files in it, goes with a process that is
// killed, and is the one a script takes with `flock FOLDER`. Where the
// folder cannot be locked an flock on a lock file in it stands in, and
// where the system has no flock, a QLockFile on it. A folder that other
// computers share (AcrossComputers) is locked with a HostLock on the lock
// file as well, since an flock may stay on one computer; where the folder
// cannot be flocked there, the HostLock alone.
class FolderLock {
public:
    FolderLock(FolderLock &&) noexcept;
    FolderLock &operator=(FolderLock &&) noexcept;
    ~FolderLock();

    struct Held;

    // Who may write to the folder at once.
    enum class Reach { ThisComputer, AcrossComputers };

    // Takes the lock on folder, or on lockFile in it where the folder cannot
    // be locked, waiting up to wait while another writer holds it; else why
    // not (one of the Lock failures, path the folder, otherPath the lock
    // file). It names the process that holds the lock and its user where
    // they can be found (see lockholder.h), and the owner of a lock file
    // another user made. Neither path is followed through another user's
    // link: ForeignLink or TooManyLinks then, as unsafePathReason says.
    [[nodiscard]] static std::variant<FolderLock, Error> take(const QString &folder, const QString &lockFile,
                                                              std::chrono::milliseconds wait = DefaultWait,
                                                              Reach reach = Reach::ThisComputer);

    // What the writer should be told though the lock was taken: that it took
    // over another computer's lock gone stale, whose write stopped midway
    // (LockTakenOver). Nothing when there is nothing to tell.
    [[nodiscard]] std::optional<Error> notice() const;

    // Whether this writer still holds the lock: the lock file every
    // computer sees can be taken over from a writer paused past its
    // staleness. Nothing while it does; else LockLost. An flock is never
    // lost.
    [[nodiscard]] std::optional<Error> stillHeld() const;

    // stillHeld as a fence for the writes made under this lock; valid while
    // the lock lives (moves included).
    [[nodiscard]] Fence fence() const;

    static constexpr std::chrono::milliseconds DefaultWait{5000};

private:
    explicit FolderLock(std::unique_ptr<Held> held);
    std::unique_ptr<Held> m_held;
};

} // namespace files
