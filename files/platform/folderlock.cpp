#include "files/platform/folderlock.h"

#include "files/platform/lockholder.h"
#include "files/platform/ownership.h"
#include "files/reasons.h"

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

QString busy(const QString &folder)
{
    return QStringLiteral("ほかの Kolven かプログラムがデータフォルダ %1 のファイルを書き換えています。"
                          "しばらくしてからもう一度試してください。ファイルは変更していません。")
        .arg(native(folder));
}

QString cannotLock(const QString &folder, const QString &reason)
{
    return QStringLiteral("データフォルダ %1 をロックできません（%2）。ファイルは変更していません。")
        .arg(native(folder), reason);
}

constexpr std::chrono::milliseconds Poll{10};

#ifdef Q_OS_UNIX
bool isUnsupported(int errorNumber)
{
    return errorNumber == EBADF || errorNumber == ENOLCK || errorNumber == EOPNOTSUPP || errorNumber == EINVAL;
}
#endif

// Names the holder where it can be found: another user's program is not
// going to end on its own soon, and only that user can end it.
QString busy(const QString &folder, const QString &locked)
{
    const std::optional<LockHolder> holder = flockHolder(locked);
    if (!holder)
        return busy(folder);
    const QString user = userName(holder->user);
    const QString process = QString::number(holder->process);
    if (!isThisUser(holder->user))
        return QStringLiteral("利用者 %2 のプログラム（プロセス番号 %3）がデータフォルダ %1 をロックしています。"
                              "%2 がそのプログラムを終えてロックを放すまで、ファイルを書き換えられません。ファイルは変更していません。")
            .arg(native(folder), user, process);
    return QStringLiteral("利用者 %2 のプログラム（プロセス番号 %3）がデータフォルダ %1 のファイルを書き換えています。"
                          "しばらくしてからもう一度試してください。ファイルは変更していません。")
        .arg(native(folder), user, process);
}

// The computer a lock file names, as the sentence says it.
QString computer(const HostLock::Holder &holder)
{
    return holder.host.isEmpty() ? QStringLiteral("ほかのコンピュータ") : QStringLiteral("コンピュータ %1 ").arg(holder.host);
}

// Another computer's program is writing, or has gone without letting go
// of a lock file this user cannot remove: the user is told which, with the
// file, and when or by whom it will be let go.
QString busyElsewhere(const QString &folder, const QString &lockFile, const HostLock::Holder &holder)
{
    const QString since = holder.since.isValid() ? holder.since.toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"))
                                                 : QStringLiteral("不明な時刻");
    const QString stale = QString::number(std::chrono::seconds(HostLock::StaleAfter).count());
    if (holder.gone) {
        const QString owner = holder.owner ? userName(*holder.owner) : QStringLiteral("ほかの利用者");
        return QStringLiteral("データフォルダ %1 のロックファイル %2 は%3のプログラム（プロセス番号 %4）が残したもので、"
                              "%5 秒以上更新されていませんが、利用者 %6 のファイルのため取り除けません。"
                              "%6 か管理者が削除するまで、ファイルを書き換えられません。ファイルは変更していません。")
            .arg(native(folder), native(lockFile), computer(holder), QString::number(holder.process), stale, owner);
    }
    return QStringLiteral("%2のプログラム（プロセス番号 %3）が %4 からロックファイル %5 を持ち、データフォルダ %1 のファイルを"
                          "書き換えています。しばらくしてからもう一度試してください。そのコンピュータが止まっているときは、"
                          "ロックファイルの最後の更新から %6 秒たつと引き継ぎます。ファイルは変更していません。")
        .arg(native(folder), computer(holder), QString::number(holder.process), since, native(lockFile), stale);
}

// A lock file another user made may not open for this user (its
// permissions, or the kernel's guard on files in sticky folders); only
// that user or the administrator can remove it.
QString cannotOpen(const QString &folder, const QString &lockFile, int errorNumber)
{
    const std::optional<uint> owner = ownerOf(lockFile);
    if (!owner || isThisUser(*owner))
        return QStringLiteral("データフォルダ %1 のロックファイル %2 を作れません（%3）。ファイルは変更していません。")
            .arg(native(folder), native(lockFile), systemReason(errorNumber));
    return QStringLiteral("データフォルダ %1 をロックできません（ロックファイル %2 は利用者 %3 のファイルのため開けません：%4）。"
                          "%3 か管理者がロックファイルを削除するまで、ファイルを書き換えられません。ファイルは変更していません。")
        .arg(native(folder), native(lockFile), userName(*owner), systemReason(errorNumber));
}

} // namespace

#ifdef Q_OS_UNIX

struct FolderLock::Held {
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

std::variant<FolderLock, FolderLock::Refusal> FolderLock::tryTake(const QString &folder, const QString &lockFile,
                                                                 std::chrono::milliseconds wait, Reach reach)
{
    const bool acrossComputers = reach == Reach::AcrossComputers;
    auto held = std::make_unique<Held>();
    held->fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (held->fd < 0)
        return Refusal{false, errno, folder, {}};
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
                return Refusal{false, errno, lockFile, {}};
            held->onLockFile = true;
            continue;
        }
        if (errno != EWOULDBLOCK)
            return Refusal{false, errno, held->onLockFile ? lockFile : folder, {}};
        if (std::chrono::steady_clock::now() >= deadline)
            return Refusal{true, 0, held->onLockFile ? lockFile : folder, {}};
        std::this_thread::sleep_for(Poll);
    }
    if (acrossComputers) {
        const auto left = std::max(std::chrono::milliseconds(0), std::chrono::duration_cast<std::chrono::milliseconds>(
                                                                      deadline - std::chrono::steady_clock::now()));
        std::variant<HostLock, HostLock::Refusal> taken = HostLock::take(lockFile, left);
        if (const auto *refusal = std::get_if<HostLock::Refusal>(&taken))
            return Refusal{refusal->holder.has_value(), refusal->errorNumber, lockFile, refusal->holder};
        held->host.emplace(std::move(std::get<HostLock>(taken)));
    }
    return FolderLock(std::move(held));
}

#else

struct FolderLock::Held {
    explicit Held(const QString &path)
        : file(path)
    {
    }
    QLockFile file; // names its host, and is taken over once stale
    std::optional<HostLock> host;
};

std::variant<FolderLock, FolderLock::Refusal> FolderLock::tryTake(const QString &folder, const QString &lockFile,
                                                                 std::chrono::milliseconds wait, Reach)
{
    Q_UNUSED(folder);
    auto held = std::make_unique<Held>(lockFile);
    // A lock left by a process that no longer runs is taken over.
    if (held->file.tryLock(int(wait.count())))
        return FolderLock(std::move(held));
    if (held->file.error() == QLockFile::LockFailedError)
        return Refusal{true, 0, lockFile, {}};
    return Refusal{false, EACCES, lockFile, {}};
}

#endif

std::variant<FolderLock, QString> FolderLock::take(const QString &folder, const QString &lockFile,
                                                  std::chrono::milliseconds wait, Reach reach)
{
    std::variant<FolderLock, Refusal> taken = tryTake(folder, lockFile, wait, reach);
    if (FolderLock *lock = std::get_if<FolderLock>(&taken))
        return std::move(*lock);
    const Refusal refusal = std::get<Refusal>(taken);
    if (refusal.holder)
        return busyElsewhere(folder, lockFile, *refusal.holder);
    if (refusal.busy)
        return busy(folder, refusal.at);
    if (refusal.at == lockFile)
        return cannotOpen(folder, lockFile, refusal.errorNumber);
    return cannotLock(folder, systemReason(refusal.errorNumber));
}

QString FolderLock::notice() const
{
    if (!m_held->host || !m_held->host->tookOver())
        return {};
    const HostLock::Holder &holder = *m_held->host->tookOver();
    return QStringLiteral("%1のプログラム（プロセス番号 %2）がロックファイル %3 を %4 秒以上更新しないまま残していたため、"
                          "引き継ぎました。そのコンピュータでの書き込みは途中で止まった可能性があります。")
        .arg(computer(holder), QString::number(holder.process), native(m_held->host->path()),
             QString::number(std::chrono::seconds(HostLock::StaleAfter).count()));
}

FolderLock::FolderLock(std::unique_ptr<Held> held)
    : m_held(std::move(held))
{
}

FolderLock::FolderLock(FolderLock &&) noexcept = default;
FolderLock &FolderLock::operator=(FolderLock &&) noexcept = default;
FolderLock::~FolderLock() = default;

} // namespace files
