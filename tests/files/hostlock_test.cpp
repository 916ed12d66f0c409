#include "files/platform/hostlock.h"

#include "rowname.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>

using namespace files;
using namespace std::chrono_literals;

namespace {

bool putAged(const QString &path, const QByteArray &bytes, qint64 secondsOld = 0)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return false;
    f.close();
    const qint64 at = QDateTime::currentSecsSinceEpoch() - secondsOld;
    const struct timespec times[2] = {{at, 0}, {at, 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// A process of this host that has ended.
qint64 endedProcess()
{
    QProcess p;
    p.start("true");
    p.waitForFinished();
    return p.processId() > 0 ? p.processId() : 999999;
}

QByteArray lockOf(const QString &host, const QByteArray &machine, qint64 process)
{
    return "host=" + host.toUtf8() + "\nmachine=" + machine + "\nprocess=" + QByteArray::number(process)
        + "\nsince=2026-12-13T10:00:00Z\ntoken=abc\n";
}

enum class Outcome { TakenOver, Held, Stranger };

struct Found {
    const char *name;
    QByteArray (*content)();
    qint64 secondsOld; // negative: from the future
    Outcome outcome;
    const char *holder; // the host the refusal or the take-over names; nothing for this host
};

const Found Founds[] = {
    {"a live process of this host",
     [] {
         return lockOf(QSysInfo::machineHostName(), QSysInfo::machineUniqueId(), QCoreApplication::applicationPid());
     },
     0, Outcome::Held, nullptr},
    {"an ended process of this host",
     [] { return lockOf(QSysInfo::machineHostName(), QSysInfo::machineUniqueId(), endedProcess()); }, 0,
     Outcome::TakenOver, nullptr},
    {"an ended process number on a host of another name, same machine",
     [] { return lockOf(u"other-name"_qs, QSysInfo::machineUniqueId(), endedProcess()); }, 0, Outcome::Held,
     "other-name"},
    {"another host, refreshed just now", [] { return lockOf(u"laptop"_qs, "0123abcd", 4242); }, 5, Outcome::Held,
     "laptop"},
    {"another host, not refreshed for two minutes", [] { return lockOf(u"laptop"_qs, "0123abcd", 4242); }, 120,
     Outcome::TakenOver, "laptop"},
    {"another host whose clock is half a minute ahead", [] { return lockOf(u"laptop"_qs, "0123abcd", 4242); }, -30,
     Outcome::Held, "laptop"},
    {"a lock dated 2099", [] { return lockOf(u"laptop"_qs, "0123abcd", 4242); }, -2'300'000'000, Outcome::TakenOver,
     "laptop"},
    {"an empty file", [] { return QByteArray(); }, 3600, Outcome::Stranger, nullptr},
    {"a note", [] { return QByteArray("buy milk\n"); }, 3600, Outcome::Stranger, nullptr},
    {"a lock record without its token",
     [] { return QByteArray("host=laptop\nprocess=4242\nsince=2026-12-13T10:00:00Z\n"); }, 3600, Outcome::Stranger,
     nullptr},
    {"a megabyte of other bytes", [] { return QByteArray(1 << 20, 'x'); }, 3600, Outcome::Stranger, nullptr},
};

class HostLockFound : public ::testing::TestWithParam<Found> {};

// A lock whose holder has gone is taken over and the taker told whose it
// was; one whose holder may still run is waited for and then named; a file
// that holds no lock record is never taken.
TEST_P(HostLockFound, TakenOverOnlyOnceItsHolderHasGone)
{
    const Found &c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LOCK"));
    ASSERT_TRUE(putAged(path, c.content(), c.secondsOld));
    std::variant<HostLock, HostLock::Refusal> taken = HostLock::take(path, 200ms);
    if (c.outcome != Outcome::TakenOver) {
        ASSERT_TRUE(std::holds_alternative<HostLock::Refusal>(taken));
        const HostLock::Refusal &refusal = std::get<HostLock::Refusal>(taken);
        ASSERT_EQ(refusal.stranger.has_value(), c.outcome == Outcome::Stranger);
        ASSERT_EQ(refusal.holder.has_value(), c.outcome == Outcome::Held);
        if (c.holder) {
            EXPECT_EQ(refusal.holder->host.toStdString(), c.holder);
        }
        QFile unchanged(path);
        ASSERT_TRUE(unchanged.open(QIODevice::ReadOnly));
        EXPECT_EQ(unchanged.readAll(), c.content());
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"LOCK"});
        return;
    }
    ASSERT_TRUE(std::holds_alternative<HostLock>(taken));
    const HostLock &lock = std::get<HostLock>(taken);
    // A holder that ended on this host let go as an flock would; only a
    // stale lock is told of.
    ASSERT_EQ(lock.tookOver().has_value(), c.holder != nullptr);
    if (c.holder) {
        EXPECT_EQ(lock.tookOver()->host.toStdString(), c.holder);
    }
    QFile now(path);
    ASSERT_TRUE(now.open(QIODevice::ReadOnly));
    EXPECT_TRUE(now.readAll().contains("process=" + QByteArray::number(QCoreApplication::applicationPid())));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"LOCK"});
}

INSTANTIATE_TEST_SUITE_P(Files, HostLockFound, ::testing::ValuesIn(Founds), RowName());

// Whatever else stands at the lock's name is left there and named.
TEST(HostLock, LeavesLinksFoldersAndPipesAtItsName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LOCK"));
    const struct {
        const char *name;
        std::function<bool()> plant;
        HostLock::Stranger::Kind kind;
    } cases[] = {
        {"a dangling link", [&] { return QFile::link(dir.filePath(u"nowhere"_qs), path); },
         HostLock::Stranger::Kind::Link},
        {"a link to a lock",
         [&] {
             return putAged(dir.filePath(u"real"_qs), lockOf(u"laptop"_qs, "0123abcd", 4242), 600)
                 && QFile::link(dir.filePath(u"real"_qs), path);
         },
         HostLock::Stranger::Kind::Link},
        {"a folder", [&] { return QDir().mkdir(path); }, HostLock::Stranger::Kind::Folder},
        {"a pipe", [&] { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; },
         HostLock::Stranger::Kind::Special},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.plant());
        const QFileInfo before(path);
        std::variant<HostLock, HostLock::Refusal> taken = HostLock::take(path, 100ms);
        ASSERT_TRUE(std::holds_alternative<HostLock::Refusal>(taken));
        const HostLock::Refusal &refusal = std::get<HostLock::Refusal>(taken);
        ASSERT_TRUE(refusal.stranger.has_value());
        EXPECT_EQ(refusal.stranger->kind, c.kind);
        const QFileInfo after(path);
        EXPECT_TRUE(after.isSymLink() || after.exists());
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.isDir(), before.isDir());
        ASSERT_TRUE(QFileInfo(path).isDir() ? QDir(path).removeRecursively() : QFile::remove(path));
        QFile::remove(dir.filePath(u"real"_qs));
    }
}

// Only drafts a taker cut short left are removed: a file of the user's whose
// name merely looks like one stays.
TEST(HostLock, RemovesOnlyItsOwnDraftsLeftBehind)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LOCK"));
    // Another computer's: its taker's flock does not reach this one.
    const QString left = dir.filePath(u".kolven-lock-00c0ffee-4242-0123456789"_qs);
    const QString fresh = dir.filePath(u".kolven-lock-00c0ffee-4242-abcdefghij"_qs);
    const QString users[] = {dir.filePath(u"LOCK.deadbeef.123.abc"_qs), dir.filePath(u".kolven-lock-notes.txt"_qs),
                             dir.filePath(u".kolven-lock-00c0ffee-4242-ABCDEFGHIJ"_qs)};
    ASSERT_TRUE(putAged(left, lockOf(u"laptop"_qs, "0123abcd", 4242), 600));
    ASSERT_TRUE(putAged(fresh, lockOf(u"laptop"_qs, "0123abcd", 4242), 0));
    for (const QString &user : users)
        ASSERT_TRUE(putAged(user, "mine\n", 600));
    {
        std::variant<HostLock, HostLock::Refusal> taken = HostLock::take(path, 0ms);
        ASSERT_TRUE(std::holds_alternative<HostLock>(taken));
    }
    EXPECT_FALSE(QFile::exists(left));
    EXPECT_TRUE(QFile::exists(fresh)); // another taker's, at work now
    for (const QString &user : users)
        EXPECT_TRUE(QFile::exists(user)) << user.toStdString();
}

// A holder paused past staleness and overtaken learns it before its next step.
TEST(HostLock, KnowsWhenItWasTakenOver)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LOCK"));
    std::variant<HostLock, HostLock::Refusal> first = HostLock::take(path, 0ms);
    ASSERT_TRUE(std::holds_alternative<HostLock>(first));
    EXPECT_TRUE(std::get<HostLock>(first).stillHeld());
    // Not refreshed for two minutes, by the file's own time.
    const qint64 at = QDateTime::currentSecsSinceEpoch() - 120;
    const struct timespec times[2] = {{at, 0}, {at, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    std::variant<HostLock, HostLock::Refusal> second = HostLock::take(path, 0ms);
    ASSERT_TRUE(std::holds_alternative<HostLock>(second));
    EXPECT_FALSE(std::get<HostLock>(first).stillHeld());
    EXPECT_TRUE(std::get<HostLock>(second).stillHeld());
    // Let go, the first leaves the second's file alone.
    first = HostLock::Refusal{};
    EXPECT_TRUE(std::get<HostLock>(second).stillHeld());
}

// A free lock is taken at once and its file goes when it is let go, but not
// a file that is no longer this lock's.
TEST(HostLock, ItsFileGoesWithItOnlyWhileItIsItsOwn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LOCK"));
    {
        std::variant<HostLock, HostLock::Refusal> taken = HostLock::take(path, 0ms);
        ASSERT_TRUE(std::holds_alternative<HostLock>(taken));
        EXPECT_FALSE(std::get<HostLock>(taken).tookOver().has_value());
        EXPECT_TRUE(std::holds_alternative<HostLock::Refusal>(HostLock::take(path, 100ms)));
    }
    EXPECT_FALSE(QFile::exists(path));
    {
        std::variant<HostLock, HostLock::Refusal> taken = HostLock::take(path, 0ms);
        ASSERT_TRUE(std::holds_alternative<HostLock>(taken));
        ASSERT_TRUE(putAged(path, lockOf(u"laptop"_qs, "0123abcd", 4242)));
    }
    EXPECT_TRUE(QFile::exists(path));
}

} // namespace
