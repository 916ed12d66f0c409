#include "files/platform/hostlock.h"

#include "files/platform/ownership.h"
#include "files/platform/rename.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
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

QByteArray randomToken() { return QByteArray::number(QRandomGenerator::system()->generate64(), 36); }

QByteArray thisMachine() { return QSysInfo::machineUniqueId(); }

// What a lock file says, one "name=value" a line.
struct Content {
    QString host;
    QByteArray machine;
    qint64 process = 0;
    QDateTime since;
};

QByteArray describe(const QByteArray &token)
{
    return "host=" + QSysInfo::machineHostName().toUtf8() + "\nmachine=" + thisMachine()
        + "\nprocess=" + QByteArray::number(QCoreApplication::applicationPid())
        + "\nsince=" + QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toLatin1() + "\ntoken=" + token + "\n";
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
    std::optional<uint> owner;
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
        f.owner = st.st_uid;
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

bool runsNoLonger(qint64 process) { return process > 0 && ::kill(pid_t(process), 0) != 0 && errno == ESRCH; }

int writeAndSync(int fd, const QByteArray &bytes)
{
    if (::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
        return errno != 0 ? errno : EIO;
    return ::fsync(fd) == 0 ? 0 : errno;
}

// Makes the lock file at path holding bytes, or fails with EEXIST when it
// is there: a draft beside it is written whole and linked to the name, so
// that no taker ever finds the lock file empty, and the server decides
// which of two links is first. Where the file system has no links, the
// file is made exclusively and then written. The open file, or -errno.
int makeExclusive(const QString &path, const QString &draft, const QByteArray &bytes)
{
    const QByteArray name = QFile::encodeName(path);
    const QByteArray draftName = QFile::encodeName(draft);
    int fd = ::open(draftName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return -errno;
    int error = writeAndSync(fd, bytes);
    if (error == 0 && ::link(draftName.constData(), name.constData()) != 0)
        error = errno;
    (void)::unlink(draftName.constData());
    if (error == 0)
        return fd;
    ::close(fd);
    if (error != EPERM && error != ENOTSUP && error != ENOSYS)
        return -error;
    fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return -errno;
    if ((error = writeAndSync(fd, bytes)) != 0) {
        ::close(fd);
        (void)::unlink(name.constData());
        return -error;
    }
    return fd;
}

void touch(int fd) { (void)::futimens(fd, nullptr); }

void closeFile(int fd) { ::close(fd); }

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

bool runsNoLonger(qint64) { return false; }

// Made exclusively, then written; there is no handle to keep.
int makeExclusive(const QString &path, const QString &, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return -EEXIST;
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.remove();
        return -EIO;
    }
    return 0;
}

void touch(int) {}

void closeFile(int) {}

#endif

enum class Gone { No, Ended, Stale };

// Whether the file found has gone StaleAfter without a refresh.
bool notRefreshed(const Found &found)
{
    return found.touched.isValid()
        && found.touched.secsTo(QDateTime::currentDateTimeUtc()) > std::chrono::seconds(HostLock::StaleAfter).count();
}

// Whether the holder of the lock file found has gone: a process of this
// host that no longer runs, or a lock not refreshed for StaleAfter.
Gone holderHasGone(const Found &found)
{
    const Content c = parse(found.bytes);
    const bool here = !c.machine.isEmpty() ? c.machine == thisMachine() : c.host == QSysInfo::machineHostName();
    if (here && runsNoLonger(c.process))
        return Gone::Ended;
    return notRefreshed(found) ? Gone::Stale : Gone::No;
}

HostLock::Holder holderOf(const Found &found, bool gone = false)
{
    const Content c = parse(found.bytes);
    return {c.host, c.process, c.since, found.touched, found.owner, gone};
}

// A short tag of this computer, for names.
QString machineTag()
{
    return QString::fromLatin1(
        QCryptographicHash::hash(thisMachine() + QSysInfo::machineHostName().toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(8));
}

// Where a lock file is written before it is linked to its name, and where
// a stale one is moved to be removed: named by this computer and process,
// so that one left by a process cut short is known as such from its name
// alone, even empty.
QString draftOf(const QString &path)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(path, machineTag(), QString::number(QCoreApplication::applicationPid()),
             QString::fromLatin1(randomToken()).right(4));
}

// Removes the drafts that takers cut short left beside the lock file: of
// this computer, once their process has ended; of another, once not
// touched for StaleAfter.
void removeLeftDrafts(const QString &path)
{
    const QFileInfo lock(path);
    const QDir folder = lock.absoluteDir();
    const QString prefix = lock.fileName() + u'.';
    static const QRegularExpression shape(QStringLiteral("^[0-9a-f]{8}\\.[0-9]+\\.[0-9a-z]{1,4}$"));
    for (const QString &name : folder.entryList({prefix + QStringLiteral("*")},
                                                QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
        if (!shape.match(QStringView(name).sliced(prefix.size())).hasMatch())
            continue;
        const QStringList parts = name.sliced(prefix.size()).split(u'.');
        const QString draft = folder.filePath(name);
        const Found found = look(draft);
        if (found.missing || !found.owner || !isThisUser(*found.owner))
            continue;
        const bool ended = parts[0] == machineTag() && runsNoLonger(parts[1].toLongLong());
        if (ended || notRefreshed(found))
            QFile::remove(draft);
    }
}

// Moves the stale lock file aside and removes it, only when what was moved
// is still the file that was judged stale: two takers never both succeed,
// and a lock made fresh in between goes back in place.
bool removeStale(const QString &path, const Found &stale)
{
    // Named as a draft: left here by a taker cut short, it goes as one.
    const QString aside = draftOf(path);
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
    int refusals = 0;
    removeLeftDrafts(path);
    for (;;) {
        const QByteArray bytes = describe(randomToken());
        const int fd = makeExclusive(path, draftOf(path), bytes);
        if (fd >= 0) {
            auto held = std::make_unique<Held>();
            held->path = path;
            held->bytes = bytes;
            held->fd = fd;
            held->tookOver = tookOver;
            held->refresher = std::thread([raw = held.get()] { raw->refresh(); });
            return HostLock(std::move(held));
        }
        const Found found = look(path);
        if (-fd != EEXIST) {
            // sshfs reports a name taken as a refusal: the file tells which it was.
            const bool taken = (-fd == EACCES || -fd == EPERM) && !found.missing;
            if (!taken && (++refusals > 3 || !found.missing))
                return Refusal{std::nullopt, -fd};
            if (!taken) {
                // Let go just now, perhaps: tried again a few times.
                std::this_thread::sleep_for(Poll);
                continue;
            }
        }
        if (found.missing)
            continue;
        const Gone gone = holderHasGone(found);
        if (gone != Gone::No && removeStale(path, found)) {
            // Only a lock that names its computer is told of: an empty one is
            // a lock file an older version kept.
            if (gone == Gone::Stale && !parse(found.bytes).host.isEmpty())
                tookOver = holderOf(found);
            continue;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return Refusal{holderOf(found, gone != Gone::No), 0};
        std::this_thread::sleep_for(Poll);
    }
}

HostLock::HostLock(std::unique_ptr<Held> held) : m_held(std::move(held)) {}

HostLock::HostLock(HostLock &&) noexcept = default;
HostLock &HostLock::operator=(HostLock &&) noexcept = default;
HostLock::~HostLock() = default;

QString HostLock::path() const { return m_held->path; }

const std::optional<HostLock::Holder> &HostLock::tookOver() const { return m_held->tookOver; }

} // namespace files
