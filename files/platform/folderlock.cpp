#include "files/platform/folderlock.h"

#include "files/platform/lockholder.h"
#include "files/platform/ownership.h"
#include "files/platform/safeopen.h"

#include <QFile>

#include <cerrno>
#include <thread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#else
#include <QLockFile>
#endif

namespace files {

namespace {

// Why the lock was not taken: another writer held it for the whole wait,
// or the system refused it (errorNumber says why).
struct Refusal {
    bool busy = false;
    int errorNumber = 0;
    QString at;                             // the folder or the lock file: what is locked, or what could not be opened
    std::optional<HostLock::Holder> holder; // busy with another computer's lock: its holder
    std::optional<HostLock::Stranger> stranger; // no lock at the lock file's name
    QString putAside;                           // a stale lock that could not go back in place is there
};

constexpr std::chrono::milliseconds LockPoll{10};

#ifdef Q_OS_UNIX
bool isUnsupported(int errorNumber)
{
    return errorNumber == EBADF || errorNumber == ENOLCK || errorNumber == EOPNOTSUPP || errorNumber == EINVAL;
}
#endif

// Names the holder where it can be found: another user's program is not
// going to end on its own soon, and only that user can end it.
Error busy(const QString &folder, const QString &locked)
{
    const std::optional<LockHolder> holder = flockHolder(locked);
    if (!holder)
        return {.what = Failure::LockBusy, .path = folder};
    return {.what = isThisUser(holder->user) ? Failure::LockBusyProcess : Failure::LockHeldByUser,
            .path = folder,
            .user = userName(holder->user),
            .process = holder->process};
}

// Another computer's program is writing, or has gone without letting go
// of a lock file this user cannot remove.
Error busyElsewhere(const QString &folder, const QString &lockFile, const HostLock::Holder &holder)
{
    Error error{.what = holder.gone ? Failure::LockLeftElsewhere : Failure::LockHeldElsewhere,
                .path = folder,
                .otherPath = lockFile,
                .process = holder.process,
                .host = holder.host,
                .since = holder.since};
    if (holder.gone && holder.owner)
        error.user = userName(*holder.owner);
    return error;
}

// A lock file another user made may not open for this user (its
// permissions, or the kernel's guard on files in sticky folders); only
// that user or the administrator can remove it.
Error cannotOpen(const QString &folder, const QString &lockFile, int errorNumber)
{
    const std::optional<uint> owner = ownerOf(lockFile);
    if (!owner || isThisUser(*owner))
        return {.what = Failure::LockFileFailed, .systemError = errorNumber, .path = folder, .otherPath = lockFile};
    return {.what = Failure::LockFileOfUser,
            .systemError = errorNumber,
            .path = folder,
            .otherPath = lockFile,
            .user = userName(*owner)};
}

// Whatever stands at the lock file's name is left there: only the writer
// that made it knows it for a lock.
Error strangerAt(const QString &folder, const QString &lockFile, const HostLock::Stranger &stranger)
{
    using Kind = HostLock::Stranger::Kind;
    const Failure what = stranger.kind == Kind::Link ? Failure::LockNameIsLink
        : stranger.kind == Kind::Folder              ? Failure::LockNameIsFolder
        : stranger.kind == Kind::Special             ? Failure::LockNameIsSpecial
                                                     : Failure::LockNameNotARecord;
    return {.what = what,
            .path = folder,
            .otherPath = lockFile,
            .user = stranger.owner ? userName(*stranger.owner) : QString()};
}

} // namespace

#ifdef Q_OS_UNIX

struct FolderLock::Held {
    QString folder;
    int fd = -1;
    bool onLockFile = false;
    std::optional<HostLock> host;
    ~Held()
    {
        // Other computers' writers are let in first; this computer's wait on the flock.
        host.reset();
        if (fd >= 0)
            ::close(fd); // lets the lock go
    }
};

namespace {

std::variant<std::unique_ptr<FolderLock::Held>, Refusal> tryTake(const QString &folder, const QString &lockFile,
                                                                 std::chrono::milliseconds wait,
                                                                 FolderLock::Reach reach)
{
    const bool acrossComputers = reach == FolderLock::Reach::AcrossComputers;
    auto held = std::make_unique<FolderLock::Held>();
    held->fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (held->fd < 0)
        return Refusal{false, errno, folder, {}, {}, {}};
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (::flock(held->fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (isUnsupported(errno) && acrossComputers) {
            // The lock file is made exclusively instead, which every computer sees.
            ::close(held->fd);
            held->fd = -1;
            break;
        }
        if (isUnsupported(errno) && !held->onLockFile) {
            // Network file systems lock only files opened for writing.
            ::close(held->fd);
            held->fd = ::open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (held->fd < 0)
                return Refusal{false, errno, lockFile, {}, {}, {}};
            held->onLockFile = true;
            continue;
        }
        if (errno != EWOULDBLOCK)
            return Refusal{false, errno, held->onLockFile ? lockFile : folder, {}, {}, {}};
        if (std::chrono::steady_clock::now() >= deadline)
            return Refusal{true, 0, held->onLockFile ? lockFile : folder, {}, {}, {}};
        std::this_thread::sleep_for(LockPoll);
    }
    if (acrossComputers) {
        const auto left = std::max(
            std::chrono::milliseconds(0),
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
        std::variant<HostLock, HostLock::Refusal> taken = HostLock::take(lockFile, left);
        if (const auto *refusal = std::get_if<HostLock::Refusal>(&taken))
            return Refusal{refusal->holder.has_value(), refusal->errorNumber, lockFile, refusal->holder,
                           refusal->stranger,           refusal->putAside};
        held->host.emplace(std::move(std::get<HostLock>(taken)));
    }
    return held;
}

} // namespace

#else

struct FolderLock::Held {
    explicit Held(const QString &path) : file(path) {}
    QString folder;
    QLockFile file; // names its host, and is taken over once stale
    std::optional<HostLock> host;
};

namespace {

std::variant<std::unique_ptr<FolderLock::Held>, Refusal> tryTake(const QString &folder, const QString &lockFile,
                                                                 std::chrono::milliseconds wait, FolderLock::Reach)
{
    Q_UNUSED(folder);
    auto held = std::make_unique<FolderLock::Held>(lockFile);
    // A lock left by a process that no longer runs is taken over.
    if (held->file.tryLock(int(wait.count())))
        return held;
    if (held->file.error() == QLockFile::LockFailedError)
        return Refusal{true, 0, lockFile, {}, {}, {}};
    return Refusal{false, EACCES, lockFile, {}, {}, {}};
}

} // namespace

#endif

std::variant<FolderLock, Error> FolderLock::take(const QString &folder, const QString &lockFile,
                                                 std::chrono::milliseconds wait, Reach reach)
{
    // The folder and the lock file are opened by name, and the lock file
    // made and removed there: another user's link on the way would choose
    // the folder.
    for (const QString &path : {folder, lockFile})
        if (std::optional<Error> unsafe = unsafePathReason(path))
            return *unsafe;
    std::variant<std::unique_ptr<Held>, Refusal> taken = tryTake(folder, lockFile, wait, reach);
    if (auto *held = std::get_if<std::unique_ptr<Held>>(&taken)) {
        (*held)->folder = folder;
        return FolderLock(std::move(*held));
    }
    const Refusal refusal = std::get<Refusal>(taken);
    if (refusal.stranger)
        return strangerAt(folder, lockFile, *refusal.stranger);
    if (!refusal.putAside.isEmpty())
        return Error{.what = Failure::LockNotPutBack,
                     .systemError = refusal.errorNumber,
                     .path = folder,
                     .otherPath = lockFile,
                     .text = refusal.putAside};
    if (refusal.holder)
        return busyElsewhere(folder, lockFile, *refusal.holder);
    if (refusal.busy)
        return busy(folder, refusal.at);
    if (refusal.at == lockFile)
        return cannotOpen(folder, lockFile, refusal.errorNumber);
    return Error{.what = Failure::LockFailed, .systemError = refusal.errorNumber, .path = folder};
}

std::optional<Error> FolderLock::notice() const
{
    if (!m_held->host || !m_held->host->tookOver())
        return {};
    const HostLock::Holder &holder = *m_held->host->tookOver();
    return Error{
        .what = Failure::LockTakenOver, .path = m_held->host->path(), .process = holder.process, .host = holder.host};
}

namespace {

std::optional<Error> lostFrom(const FolderLock::Held &held)
{
    if (!held.host || held.host->stillHeld())
        return {};
    Error lost{.what = Failure::LockLost, .path = held.folder, .otherPath = held.host->path()};
    if (const std::optional<HostLock::Holder> holder = held.host->holderNow()) {
        lost.host = holder->host;
        lost.process = holder->process;
        lost.since = holder->since;
    }
    return lost;
}

} // namespace

std::optional<Error> FolderLock::stillHeld() const { return lostFrom(*m_held); }

Fence FolderLock::fence() const
{
    return [held = m_held.get()] { return lostFrom(*held); };
}

FolderLock::FolderLock(std::unique_ptr<Held> held) : m_held(std::move(held)) {}

FolderLock::FolderLock(FolderLock &&) noexcept = default;
FolderLock &FolderLock::operator=(FolderLock &&) noexcept = default;
FolderLock::~FolderLock() = default;

} // namespace files
