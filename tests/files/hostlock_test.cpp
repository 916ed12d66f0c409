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

#include <fcntl.h>
#include <sys/stat.h>

using namespace files;
using namespace std::chrono_literals;

namespace {

bool putAged(const QString &path, const QByteArray &bytes, int secondsOld = 0)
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

struct Found {
    const char *name;
    QByteArray (*content)();
    int secondsOld;
    bool takenOver;     // else still held after the wait
    const char *holder; // the host the refusal or the take-over names; nothing for this host
};

const Found Founds[] = {
    {"a live process of this host",
     [] {
         return lockOf(QSysInfo::machineHostName(), QSysInfo::machineUniqueId(), QCoreApplication::applicationPid());
     },
     0, false, nullptr},
    {"an ended process of this host",
     [] { return lockOf(QSysInfo::machineHostName(), QSysInfo::machineUniqueId(), endedProcess()); }, 0, true, nullptr},
    {"another host, refreshed just now", [] { return lockOf(u"laptop"_qs, "0123abcd", 4242); }, 5, false, "laptop"},
    {"another host, not refreshed for two minutes", [] { return lockOf(u"laptop"_qs, "0123abcd", 4242); }, 120, true,
     "laptop"},
    {"an empty lock file an older version left long ago", [] { return QByteArray(); }, 3600, true, nullptr},
    {"an empty lock file made just now", [] { return QByteArray(); }, 0, false, ""},
};

class HostLockFound : public ::testing::TestWithParam<Found> {};

// A lock whose holder has gone is taken over and the taker told whose it
// was; one whose holder may still run is waited for and then named.
TEST_P(HostLockFound, TakenOverOnlyOnceItsHolderHasGone)
{
    const Found &c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LOCK"));
    ASSERT_TRUE(putAged(path, c.content(), c.secondsOld));
    std::variant<HostLock, HostLock::Refusal> taken = HostLock::take(path, 200ms);
    if (!c.takenOver) {
        ASSERT_TRUE(std::holds_alternative<HostLock::Refusal>(taken));
        const HostLock::Refusal &refusal = std::get<HostLock::Refusal>(taken);
        ASSERT_TRUE(refusal.holder.has_value());
        if (c.holder) {
            EXPECT_EQ(refusal.holder->host.toStdString(), c.holder);
        }
        QFile unchanged(path);
        ASSERT_TRUE(unchanged.open(QIODevice::ReadOnly));
        EXPECT_EQ(unchanged.readAll(), c.content());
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
