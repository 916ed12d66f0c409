#include "files/platform/hostlock.h"

#include "files/platform/rename.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QSysInfo>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace files {

namespace {

constexpr qint64 MaxBytes = 4096; // a lock file is a few lines; anything bigger is not read
constexpr std::chrono::milliseconds Poll{50};

QByteArray randomToken()
{
    return QByteArray::number(QRandomGenerator::system()->generate64(), 36);
}

QByteArray thisMachine()
{
    return QSysInfo::machineUniqueId();
}

// What a lock file says, one "name=value" a line.
struct Content {
    QString host;
    QByteArray machine;
    qint64 process = 0;
    QDateTime since;
};

QByteArray describe(const QByteArray &token)
{
    return "host=" + QSysInfo::machineHostName().toUtf8() + "\nmachine=" + thisMachine() + "\nprocess="
        + QByteArray::number(QCoreApplication::applicationPid()) + "\nsince="
        + QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toLatin1() + "\ntoken=" + token + "\n";
}

Content parse(const QByteArray &bytes)
{
    Content c;
    for (const QByteArray &line : bytes.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray name = line.first(equals);
        const QByteArray value = line.sliced(equals + 1);
        if (name == "host")
            c.host = QString::fromUtf8(value);
        else if (name == "machine")
            c.machine = value;
        else if (name == "process")
            c.process = value.toLongLong();
        else if (name == "since")
            c.since = QDateTime::fromString(QString::fromLatin1(value), Qt::ISODate);
    }
    return c;
}

// A lock file as found: its bytes (empty when too big to be a lock file)
// and the time it was last refreshed.
struct Found {
    bool missing = false;
    QByteArray bytes;
    QDateTime touched;
};

#ifdef Q_OS_UNIX

Found look(const QString &path)
{
    Found f;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        f.missing = errno == ENOENT;
        return f;
    }
    struct stat st;
    if (::fstat(fd, &st) == 0) {
        f.touched = QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec, Qt::UTC);
        if (S_ISREG(st.st_mode) && st.st_size <= MaxBytes) {
            f.bytes.resize(st.st_size);
            const ssize_t got = ::pread(fd, f.bytes.data(), f.bytes.size(), 0);
            f.bytes.resize(got > 0 ? got : 0);
        }
    }
    ::close(fd);
    return f;
}

bool runsNoLonger(qint64 process)
{
    return process > 0 && ::kill(pid_t(process), 0) != 0 && errno == ESRCH;
}

int makeExclusive(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    return fd >= 0 ? fd : -errno;
}

int writeAndSync(int fd, const QByteArray &bytes)
{
    if (::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
        return errno != 0 ? errno : EIO;
    return ::fsync(fd) == 0 ? 0 : errno;
}

void touch(int fd)
{
    (void)::futimens(fd, nullptr);
}

void closeFile(int fd)
{
    ::close(fd);
}

#else

Found look(const QString &path)
{
    Found f;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        f.missing = !file.exists();
        return f;
    }
    f.touched = file.fileTime(QFileDevice::FileModificationTime).toUTC();
    if (file.size() <= MaxBytes)
        f.bytes = file.readAll();
    return f;
}

bool runsNoLonger(qint64)
{
    return false;
}

int makeExclusive(const QString &path)
{
    auto *file = new QFile(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        delete file;
        return -EEXIST;
    }
    return file->handle();
}

int writeAndSync(int, const QByteArray &)
{
    return 0;
}

void touch(int) {}

void closeFile(int) {}

#endif

enum class Gone { No, Ended, Stale };

// Whether the holder of the lock file found has gone: a process of this
// host that no longer runs, or a lock not refreshed for StaleAfter.
Gone holderHasGone(const Found &found)
{
    const Content c = parse(found.bytes);
    const bool here = !c.machine.isEmpty() ? c.machine == thisMachine() : c.host == QSysInfo::machineHostName();
    if (here && runsNoLonger(c.process))
        return Gone::Ended;
    if (found.touched.isValid()
        && found.touched.secsTo(QDateTime::currentDateTimeUtc()) > std::chrono::seconds(HostLock::StaleAfter).count())
        return Gone::Stale;
    return Gone::No;
}

HostLock::Holder holderOf(const Found &found)
{
    const Content c = parse(found.bytes);
    return {c.host, c.process, c.since, found.touched};
}

// Moves the stale lock file aside and removes it, only when what was moved
// is still the file that was judged stale: two takers never both succeed,
// and a lock made fresh in between goes back in place.
bool removeStale(const QString &path, const Found &stale)
{
    const QString aside = path + QStringLiteral(".stale-") + QString::fromLatin1(randomToken());
    if (renameOver(path, aside) != 0)
        return false;
    const Found moved = look(aside);
    if (moved.bytes == stale.bytes && moved.touched == stale.touched) {
        QFile::remove(aside);
        return true;
    }
    (void)renameToNew(aside, path);
    return false;
}

} // namespace

struct HostLock::Held {
    QString path;
    QByteArray bytes; // what this lock wrote: it is removed only while the file still says so
    int fd = -1;
    std::optional<Holder> tookOver;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::thread refresher;

    void refresh()
    {
        std::unique_lock lock(mutex);
        while (!wake.wait_for(lock, RefreshEvery, [this] { return stopping; }))
            touch(fd);
    }

    ~Held()
    {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        if (refresher.joinable())
            refresher.join();
        if (look(path).bytes == bytes)
            QFile::remove(path);
        closeFile(fd);
    }
};

std::variant<HostLock, HostLock::Refusal> HostLock::take(const QString &path, std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    std::optional<Holder> tookOver;
    for (;;) {
        const int fd = makeExclusive(path);
        if (fd >= 0) {
            auto held = std::make_unique<Held>();
            held->path = path;
            held->bytes = describe(randomToken());
            held->fd = fd;
            held->tookOver = tookOver;
            if (const int error = writeAndSync(fd, held->bytes); error != 0) {
                QFile::remove(path);
                closeFile(fd);
                held->fd = -1;
                held->bytes.clear();
                return Refusal{std::nullopt, error};
            }
            held->refresher = std::thread([raw = held.get()] { raw->refresh(); });
            return HostLock(std::move(held));
        }
        if (-fd != EEXIST)
            return Refusal{std::nullopt, -fd};
        const Found found = look(path);
        if (found.missing)
            continue;
        if (const Gone gone = holderHasGone(found); gone != Gone::No) {
            if (removeStale(path, found) && gone == Gone::Stale)
                tookOver = holderOf(found);
            continue;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return Refusal{holderOf(found), 0};
        std::this_thread::sleep_for(Poll);
    }
}

HostLock::HostLock(std::unique_ptr<Held> held)
    : m_held(std::move(held))
{
}

HostLock::HostLock(HostLock &&) noexcept = default;
HostLock &HostLock::operator=(HostLock &&) noexcept = default;
HostLock::~HostLock() = default;

QString HostLock::path() const
{
    return m_held->path;
}

const std::optional<HostLock::Holder> &HostLock::tookOver() const
{
    return m_held->tookOver;
}

} // namespace files
