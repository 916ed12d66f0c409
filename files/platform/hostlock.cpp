#include "files/platform/hostlock.h"

#include "files/platform/rename.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace files {

namespace {

constexpr qint64 MaxBytes = 4096; // a lock record is a few lines; anything bigger is no record
constexpr std::chrono::milliseconds Poll{50};
// How often a taker asks the file system for its time while it waits; in
// between, the time is carried forward by the taker's own steady clock.
constexpr std::chrono::seconds AskTimeEvery{1};
constexpr int DraftRandomLength = 10;

constexpr qint64 nanoseconds(std::chrono::seconds s) { return std::chrono::nanoseconds(s).count(); }

QByteArray randomToken() { return QByteArray::number(QRandomGenerator::system()->generate64(), 36); }

QString randomLetters()
{
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString name;
    for (int i = 0; i < DraftRandomLength; ++i)
        name += QLatin1Char(Letters[QRandomGenerator::system()->bounded(int(sizeof Letters - 1))]);
    return name;
}

QByteArray thisMachine() { return QSysInfo::machineUniqueId(); }

// A short tag of this computer, for the drafts' names: a draft of this
// computer tells by its flock whether its taker still runs.
QString machineTag()
{
    return QString::fromLatin1(
        QCryptographicHash::hash(thisMachine() + QSysInfo::machineHostName().toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(8));
}

// A new draft's name in folder: the prefix, this computer's tag, the
// process and random letters and digits.
QString draftIn(const QString &folder)
{
    return QDir(folder).filePath(HostLock::DraftPrefix.toString() + machineTag() + u'-'
                                 + QString::number(QCoreApplication::applicationPid()) + u'-' + randomLetters());
}

// What a draft's name tells: the computer and the process that made it.
struct DraftName {
    QString tag;
    qint64 process = 0;
};

// The computer and process a draft's name gives; nothing for any other name.
std::optional<DraftName> draftName(QStringView name)
{
    if (!name.startsWith(HostLock::DraftPrefix))
        return std::nullopt;
    const QList<QStringView> parts = name.sliced(HostLock::DraftPrefix.size()).split(u'-');
    if (parts.size() != 3 || parts[0].size() != 8 || parts[2].size() != DraftRandomLength)
        return std::nullopt;
    const auto isHex = [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); };
    const auto isAlphanumeric = [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'); };
    bool number = false;
    const qint64 process = parts[1].toLongLong(&number);
    if (!std::all_of(parts[0].begin(), parts[0].end(), isHex) || !number || process <= 0
        || !std::all_of(parts[2].begin(), parts[2].end(), isAlphanumeric))
        return std::nullopt;
    return DraftName{parts[0].toString(), process};
}

// A lock record: one "name=value" a line.
struct Record {
    QString host;
    QByteArray machine;
    qint64 process = 0;
    QDateTime since;
    QByteArray token;
};

QByteArray describe(const QByteArray &token)
{
    return "host=" + QSysInfo::machineHostName().toUtf8() + "\nmachine=" + thisMachine()
        + "\nprocess=" + QByteArray::number(QCoreApplication::applicationPid())
        + "\nsince=" + QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toLatin1() + "\ntoken=" + token + "\n";
}

bool isAlphanumeric(const QByteArray &value)
{
    return !value.isEmpty() && std::all_of(value.begin(), value.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

// The record bytes hold; nothing unless they are one as this program
// writes it: every line a name and a value, a host, a process, a time and
// a token among them.
std::optional<Record> parse(const QByteArray &bytes)
{
    if (bytes.isEmpty() || bytes.size() > MaxBytes || !bytes.endsWith('\n'))
        return std::nullopt;
    Record r;
    for (const QByteArray &line : bytes.chopped(1).split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0)
            return std::nullopt;
        const QByteArray name = line.first(equals);
        const QByteArray value = line.sliced(equals + 1);
        bool number = true;
        if (name == "host")
            r.host = QString::fromUtf8(value);
        else if (name == "machine")
            r.machine = value;
        else if (name == "process")
            r.process = value.toLongLong(&number);
        else if (name == "since")
            r.since = QDateTime::fromString(QString::fromLatin1(value), Qt::ISODate);
        else if (name == "token")
            r.token = value;
        if (!number)
            return std::nullopt;
    }
    if (r.host.isEmpty() || r.process <= 0 || !r.since.isValid() || !isAlphanumeric(r.token))
        return std::nullopt;
    return r;
}

// What stands at a name, as one look found it.
struct Found {
    bool missing = false;
    int errorNumber = 0; // it could not be looked at
    std::optional<HostLock::Stranger> stranger;
    QByteArray bytes;
    std::optional<Record> record;
    qint64 touchedNs = 0; // since the epoch, by the file system's clock
    std::optional<uint> owner;

    [[nodiscard]] bool sameAs(const Found &other) const
    {
        return !missing && !stranger && bytes == other.bytes && touchedNs == other.touchedNs;
    }
};

// A draft of the lock record, beside the lock file: made new, written whole
// and synced, then linked to the lock file's name.
struct Draft {
    QString path;
    int fd = -1;
    QByteArray bytes;
    std::optional<uint> owner; // who the file system says made it: this user as it sees them
    qint64 askedNs = 0;        // the file system's time when last asked
    std::chrono::steady_clock::time_point askedAt;
};

#ifdef Q_OS_UNIX

qint64 modifiedNs(const struct stat &st)
{
#ifdef Q_OS_DARWIN
    const struct timespec modified = st.st_mtimespec;
#else
    const struct timespec modified = st.st_mtim;
#endif
    return qint64(modified.tv_sec) * 1'000'000'000 + modified.tv_nsec;
}

Found look(const QString &path)
{
    Found f;
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (::lstat(name.constData(), &st) != 0) {
        f.missing = errno == ENOENT;
        f.errorNumber = errno;
        return f;
    }
    f.owner = st.st_uid;
    using Kind = HostLock::Stranger::Kind;
    if (S_ISLNK(st.st_mode) || S_ISDIR(st.st_mode) || !S_ISREG(st.st_mode)) {
        f.stranger = HostLock::Stranger{S_ISLNK(st.st_mode)       ? Kind::Link
                                            : S_ISDIR(st.st_mode) ? Kind::Folder
                                                                  : Kind::Special,
                                        f.owner};
        return f;
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        f.missing = errno == ENOENT;
        f.errorNumber = errno;
        return f;
    }
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        f.owner = st.st_uid;
        f.touchedNs = modifiedNs(st);
        f.bytes.resize(std::min<qint64>(st.st_size, MaxBytes + 1));
        const ssize_t got = ::pread(fd, f.bytes.data(), size_t(f.bytes.size()), 0);
        f.bytes.resize(got > 0 ? got : 0);
        f.record = parse(f.bytes);
    }
    ::close(fd);
    if (!f.record)
        f.stranger = HostLock::Stranger{Kind::NotARecord, f.owner};
    return f;
}

bool runsNoLonger(qint64 process) { return process > 0 && ::kill(pid_t(process), 0) != 0 && errno == ESRCH; }

// Writes bytes over the start of the file, which sets its time by the file
// system's clock; 0 or the error number.
int rewrite(int fd, const QByteArray &bytes)
{
    const ssize_t written = ::pwrite(fd, bytes.constData(), size_t(bytes.size()), 0);
    if (written == bytes.size())
        return 0;
    return written < 0 ? errno : EIO;
}

// The file system's time, from the draft's own time after a write to it.
int askTime(Draft &draft)
{
    if (const int error = rewrite(draft.fd, draft.bytes); error != 0)
        return error;
    struct stat st;
    if (::fstat(draft.fd, &st) != 0)
        return errno;
    draft.askedNs = modifiedNs(st);
    draft.askedAt = std::chrono::steady_clock::now();
    draft.owner = st.st_uid;
    return 0;
}

int makeDraft(const QString &folder, Draft &draft)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        draft.path = draftIn(folder);
        draft.fd = ::open(QFile::encodeName(draft.path).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0644);
        if (draft.fd >= 0)
            break;
        if (errno != EEXIST)
            return errno;
    }
    if (draft.fd < 0)
        return EEXIST;
    // In use while this taker runs: this computer's takers leave it alone.
    (void)::flock(draft.fd, LOCK_EX | LOCK_NB);
    int error = askTime(draft);
    if (error == 0 && ::fsync(draft.fd) != 0)
        error = errno;
    return error;
}

void dropDraft(Draft &draft)
{
    if (!draft.path.isEmpty())
        (void)::unlink(QFile::encodeName(draft.path).constData());
    if (draft.fd >= 0)
        ::close(draft.fd);
    draft.fd = -1;
}

enum class Linked { Yes, Taken, Failed };

// Links the draft to the lock file's name; Taken when a file is there.
Linked link(Draft &draft, const QString &path, int &error)
{
    const QByteArray from = QFile::encodeName(draft.path);
    const QByteArray to = QFile::encodeName(path);
    if (::link(from.constData(), to.constData()) == 0)
        return Linked::Yes;
    error = errno;
    // A network file system can make the link and report a failure: the
    // name then holds this very record.
    const Found there = look(path);
    if (there.bytes == draft.bytes)
        return Linked::Yes;
    // sshfs reports a name taken as a refusal.
    const bool present = !there.missing;
    if (error == EEXIST || ((error == EACCES || error == EPERM) && present))
        return Linked::Taken;
    if (error != EPERM && error != ENOTSUP && error != ENOSYS)
        return Linked::Failed;
    // No links on this file system: the draft itself is renamed to the name,
    // only while nothing is there.
    error = renameToNew(draft.path, path);
    if (error == 0) {
        draft.path.clear();
        return Linked::Yes;
    }
    return error == EEXIST ? Linked::Taken : Linked::Failed;
}

// Whether a taker on this computer still has the draft at path in use.
bool inUse(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool used = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return used;
}

void closeFile(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

#else

Found look(const QString &path)
{
    Found f;
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        f.missing = true;
        return f;
    }
    using Kind = HostLock::Stranger::Kind;
    if (info.isSymLink() || info.isDir() || !info.isFile()) {
        f.stranger = HostLock::Stranger{info.isSymLink()   ? Kind::Link
                                            : info.isDir() ? Kind::Folder
                                                           : Kind::Special,
                                        {}};
        return f;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        f.errorNumber = EACCES;
        return f;
    }
    f.touchedNs = file.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch() * 1'000'000;
    f.bytes = file.read(MaxBytes + 1);
    f.record = parse(f.bytes);
    if (!f.record)
        f.stranger = HostLock::Stranger{Kind::NotARecord, {}};
    return f;
}

bool runsNoLonger(qint64) { return false; }

int rewrite(int, const QByteArray &) { return 0; }

int askTime(Draft &draft)
{
    draft.askedNs = QFileInfo(draft.path).lastModified().toMSecsSinceEpoch() * 1'000'000;
    draft.askedAt = std::chrono::steady_clock::now();
    return 0;
}

int makeDraft(const QString &folder, Draft &draft)
{
    draft.path = draftIn(folder);
    QFile file(draft.path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(draft.bytes) != draft.bytes.size()
        || !file.flush())
        return EIO;
    file.close();
    return askTime(draft);
}

void dropDraft(Draft &draft)
{
    if (!draft.path.isEmpty())
        QFile::remove(draft.path);
}

enum class Linked { Yes, Taken, Failed };

Linked link(Draft &draft, const QString &path, int &error)
{
    error = renameToNew(draft.path, path);
    if (error == 0) {
        draft.path.clear();
        return Linked::Yes;
    }
    return error == EEXIST ? Linked::Taken : Linked::Failed;
}

bool inUse(const QString &) { return true; }

void closeFile(int) {}

#endif

// The file system's time now: asked anew every AskTimeEvery, carried
// forward by the steady clock in between.
std::optional<qint64> fileSystemNow(Draft &draft)
{
    const auto since = std::chrono::steady_clock::now() - draft.askedAt;
    if (since >= AskTimeEvery) {
        if (askTime(draft) != 0)
            return std::nullopt;
        return draft.askedNs;
    }
    return draft.askedNs + std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
}

enum class Gone { No, Ended, Stale };

// Whether the lock found has gone StaleAfter without a refresh by the file
// system's clock, now being that clock's time; a time further ahead than
// that is no refresh either.
bool notRefreshed(qint64 touchedNs, qint64 nowNs)
{
    const qint64 age = nowNs - touchedNs;
    return age > nanoseconds(HostLock::StaleAfter) || -age > nanoseconds(HostLock::StaleAfter);
}

// Whether the holder of the lock record found has gone: a process of this
// host that no longer runs, or a lock not refreshed for StaleAfter.
Gone holderHasGone(const Found &found, qint64 nowNs)
{
    const Record &r = *found.record;
    const bool here = !r.machine.isEmpty() && r.machine == thisMachine() && r.host == QSysInfo::machineHostName();
    if (here && runsNoLonger(r.process))
        return Gone::Ended;
    return notRefreshed(found.touchedNs, nowNs) ? Gone::Stale : Gone::No;
}

HostLock::Holder holderOf(const Found &found, bool gone = false)
{
    HostLock::Holder h;
    if (found.record) {
        h.host = found.record->host;
        h.process = found.record->process;
        h.since = found.record->since;
    }
    h.touched = QDateTime::fromMSecsSinceEpoch(found.touchedNs / 1'000'000, Qt::UTC);
    h.owner = found.owner;
    h.gone = gone;
    return h;
}

// Removes the drafts that takers cut short left beside the lock file: only
// a regular file with a draft's name, made by this user as the file system
// sees them, holding nothing or a lock record; this computer's once the
// process its name gives has ended, another's once not touched for
// StaleAfter by the file system's clock.
void removeLeftDrafts(const QString &folder, const Draft &draft)
{
    const QDir dir(folder);
    const QString own = QFileInfo(draft.path).fileName();
    for (const QString &name : dir.entryList({HostLock::DraftPrefix.toString() + u'*'},
                                             QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
        const std::optional<DraftName> made = draftName(name);
        if (name == own || !made)
            continue;
        const QString path = dir.filePath(name);
        const Found found = look(path);
        if (found.missing || found.owner != draft.owner || !(found.bytes.isEmpty() || found.record))
            continue;
        // The flock of a taker of this computer through another mount of the
        // folder is not seen here; its process is.
        const bool left = made->tag == machineTag() ? !inUse(path) && runsNoLonger(made->process)
                                                    : notRefreshed(found.touchedNs, draft.askedNs);
        if (left)
            (void)removeName(path);
    }
}

enum class Removal { Removed, Changed, NotPutBack };

// Moves the stale lock file aside and removes it, only when what was moved
// is still the file that was judged stale: two takers never both succeed,
// and a lock made fresh in between goes back in place. When it cannot go
// back, aside says where it is and error why.
Removal removeStale(const QString &path, const Found &stale, QString &aside, int &error)
{
    aside = draftIn(QFileInfo(path).absolutePath());
    if (renameToNew(path, aside) != 0)
        return Removal::Changed;
    if (look(aside).sameAs(stale)) {
        (void)removeName(aside);
        return Removal::Removed;
    }
    error = renameToNew(aside, path);
    return error == 0 ? Removal::Changed : Removal::NotPutBack;
}

} // namespace

struct HostLock::Held {
    QString path;
    QByteArray bytes; // this lock's record: the lock is this one's while the file holds it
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
            (void)rewrite(fd, bytes);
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
            (void)removeName(path);
        closeFile(fd);
    }
};

std::variant<HostLock, HostLock::Refusal> HostLock::take(const QString &path, std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    Draft draft;
    draft.bytes = describe(randomToken());
    if (const int error = makeDraft(QFileInfo(path).absolutePath(), draft); error != 0) {
        dropDraft(draft);
        return Refusal{{}, error, {}, {}};
    }
    removeLeftDrafts(QFileInfo(path).absolutePath(), draft);
    std::optional<Holder> tookOver;
    int refusals = 0;
    for (;;) {
        int error = 0;
        const Linked linked = link(draft, path, error);
        if (linked == Linked::Yes) {
            auto held = std::make_unique<Held>();
            held->path = path;
            held->bytes = draft.bytes;
            held->fd = draft.fd;
            held->tookOver = tookOver;
            draft.fd = -1;
            dropDraft(draft);
            held->refresher = std::thread([raw = held.get()] { raw->refresh(); });
            return HostLock(std::move(held));
        }
        const Found found = look(path);
        if (found.stranger) {
            dropDraft(draft);
            return Refusal{{}, 0, found.stranger, {}};
        }
        if (linked == Linked::Failed) {
            // The draft taken for left behind by another taker: made again.
            if (error == ENOENT && ++refusals <= 3) {
                dropDraft(draft);
                if (const int remade = makeDraft(QFileInfo(path).absolutePath(), draft); remade != 0) {
                    dropDraft(draft);
                    return Refusal{{}, remade, {}, {}};
                }
                continue;
            }
            // Let go just now, perhaps: tried again a few times.
            if (++refusals > 3 || !found.missing) {
                dropDraft(draft);
                return Refusal{{}, error, {}, {}};
            }
            std::this_thread::sleep_for(Poll);
            continue;
        }
        if (found.missing)
            continue;
        const std::optional<qint64> now = fileSystemNow(draft);
        if (!now) {
            dropDraft(draft);
            return Refusal{holderOf(found), EIO, {}, {}};
        }
        const Gone gone = found.record ? holderHasGone(found, *now) : Gone::No;
        // Only a lock this user made is taken over: another user's stays
        // theirs to remove.
        const bool ours = found.owner == draft.owner;
        if (gone != Gone::No && ours) {
            QString aside;
            int notBack = 0;
            switch (removeStale(path, found, aside, notBack)) {
            case Removal::Removed:
                if (gone == Gone::Stale)
                    tookOver = holderOf(found);
                continue;
            case Removal::Changed:
                continue;
            case Removal::NotPutBack:
                dropDraft(draft);
                return Refusal{holderOf(found), notBack, {}, aside};
            }
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            dropDraft(draft);
            return Refusal{holderOf(found, gone != Gone::No), 0, {}, {}};
        }
        std::this_thread::sleep_for(Poll);
    }
}

HostLock::HostLock(std::unique_ptr<Held> held) : m_held(std::move(held)) {}

HostLock::HostLock(HostLock &&) noexcept = default;
HostLock &HostLock::operator=(HostLock &&) noexcept = default;
HostLock::~HostLock() = default;

bool HostLock::stillHeld() const
{
    const Found found = look(m_held->path);
    return !found.stranger && found.bytes == m_held->bytes;
}

std::optional<HostLock::Holder> HostLock::holderNow() const
{
    const Found found = look(m_held->path);
    if (!found.record)
        return std::nullopt;
    return holderOf(found);
}

QString HostLock::path() const { return m_held->path; }

const std::optional<HostLock::Holder> &HostLock::tookOver() const { return m_held->tookOver; }

} // namespace files
