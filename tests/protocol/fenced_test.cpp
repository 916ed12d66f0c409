// Writers that lose their lock while they are stopped between two steps,
// and files in the data folder that are named like Kolven's own but are
// not. A lock that goes stale can be held by two writers at once: the one
// that stopped must find out before each step it cannot take back, and
// never undo what the other did. Every line is counted, and every file of
// the user's is compared byte for byte.
//
// The suites named Shared… run inside tests/shared/with_sshfs.sh (one
// folder, two sshfs mounts standing for two computers); the others on a
// folder of this computer.
#include "mounts.h"
#include "paused.h"
#include "rowname.h"
#include "writers.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace writers;
using testfiles::contentOf;

QString on(const QString &folder, const char *name) { return QDir(folder).filePath(QString::fromLatin1(name)); }

qint64 secondsNow() { return QDateTime::currentSecsSinceEpoch(); }

// Said that it stopped: a non-zero exit and a sentence on stderr.
void expectSaidItStopped(const Finished &r)
{
    EXPECT_FALSE(r.killed);
    EXPECT_NE(r.status, 0) << r.err.toStdString();
    EXPECT_FALSE(r.err.trimmed().isEmpty());
}

// Each line of the fixture and each of more once in the data file and the
// archive together, and no other line; a failure says how many are lost or
// doubled, and names the first few.
void expectEveryLineOnce(const QString &folder, const Fixture &f, const QList<QByteArray> &more = {})
{
    const QMap<QByteArray, int> seen = countLines(folder);
    const QList<QByteArray> lines = f.expired + f.kept + more;
    QStringList wrong;
    for (const QByteArray &line : lines) {
        if (seen.value(line) != 1)
            wrong.append(QStringLiteral("%1 (%2 times)").arg(QString::fromUtf8(line)).arg(seen.value(line)));
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " of " << lines.size()
                                 << " lines not there once: " << wrong.mid(0, 3).join(u", ").toStdString();
    EXPECT_EQ(seen.size(), lines.size());
}

int timesInFile(const QString &path, const QByteArray &line)
{
    int times = 0;
    for (const QByteArray &l : contentOf(path).split('\n'))
        times += l.trimmed() == line;
    return times;
}

// kolven-cli add exits 0 only with its line in the data file in place;
// when it says it stopped, the line is there once at most.
void expectAddedOrSaidSo(const Finished &r, const QString &folder, const QByteArray &line)
{
    const int times = timesInFile(on(folder, "KOLVEN.DAT"), line);
    if (r.status == 0) {
        EXPECT_EQ(times, 1) << "kolven-cli add exited 0";
    } else {
        EXPECT_FALSE(r.err.trimmed().isEmpty());
        EXPECT_LE(times, 1);
    }
}

QStringList cleanArgs(const QString &folder) { return {"clean", "--date", Today, folder}; }

QStringList addArgs(const QString &folder, const QByteArray &line)
{
    return {"add", "--date", Today, QString::fromUtf8(line), folder};
}

// ---- Two computers, one stopped while it holds the lock -------------------

class SharedFencing : public testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("KOLVEN_SERVER_DIR"))
            GTEST_SKIP() << "run by tests/shared/with_sshfs.sh, which mounts the folder twice";
    }

    // A folder of its own for each test (and row), unseen by either mount's
    // caches.
    static Mounts folder()
    {
        const QString name
            = QString::fromLatin1(testing::UnitTest::GetInstance()->current_test_info()->name()).replace(u'/', u'-');
        return sharedFolder(name);
    }

    // What the lock of a holder that stopped refreshing it two minutes ago
    // looks like, set on the server as its file system keeps time.
    static bool unrefreshedForTwoMinutes(const Mounts &m)
    {
        return setTouched(on(m.server, "KOLVEN.LCK"), secondsNow() - 120);
    }
};

// A clean-up stops right after appending to the archive and stays stopped
// past the time its lock goes stale. The other computer takes the lock,
// settles the stopped run from its record and cleans up itself; the first,
// going on, must not cut the archive back over the other's lines.
TEST_F(SharedFencing, CleanUpStoppedAfterItsAppendLeavesTheTakersArchive)
{
    const Mounts m = folder();
    const Fixture f = fixture("s", 200);
    ASSERT_TRUE(testfiles::put(on(m.server, "KOLVEN.DAT"), f.data));
    ASSERT_TRUE(testfiles::put(on(m.server, "KOLVEN.OLD"), "2001/7/1 earlier\r\n"));

    PausedWriter first(cleanArgs(m.a), {"KOLVEN.OLD", true});
    ASSERT_TRUE(first.stopped()) << first.goOn().err.toStdString();
    ASSERT_TRUE(unrefreshedForTwoMinutes(m));
    const Finished taker = clean(m.b);
    expectCleanedThroughAMount(taker);

    expectSaidItStopped(first.goOn());
    expectEveryLineOnce(m.server, f, {"2001/7/1 earlier"});
}

// How the lock of a stopped holder looks to the computer that comes next.
struct StaleLock {
    const char *name;
    qint64 (*touched)(); // the lock file's time, in seconds since 1970
};

void PrintTo(const StaleLock &c, std::ostream *os) { *os << c.name; }

const StaleLock StaleLocks[] = {
    {"not refreshed for two minutes", [] { return secondsNow() - 120; }},
    // No holder refreshes a lock to a time ahead of the file system's.
    {"dated 2099", [] { return qint64(4070908800); }},
};

class SharedLockGoneStale : public SharedFencing, public testing::WithParamInterface<StaleLock> {};

// kolven-cli add stops just before its write; the other computer takes the
// lock gone stale and cleans up, which puts a new data file in place. The
// add, going on, must not report a line written to the file replaced.
TEST_P(SharedLockGoneStale, AddStoppedBeforeItsWriteKeepsItsLineOrSaysSo)
{
    const Mounts m = folder();
    const Fixture f = fixture("a", 40);
    ASSERT_TRUE(testfiles::put(on(m.server, "KOLVEN.DAT"), f.data));
    const QByteArray line = "2099/5/5 added while the other cleaned";

    PausedWriter adding(addArgs(m.a, line), {"KOLVEN.DAT"});
    ASSERT_TRUE(adding.stopped()) << adding.goOn().err.toStdString();
    ASSERT_TRUE(setTouched(on(m.server, "KOLVEN.LCK"), GetParam().touched()));
    const Finished taker = clean(m.b);
    expectCleanedThroughAMount(taker);
    const QByteArray archive = contentOf(on(m.server, "KOLVEN.OLD"));
    for (const QByteArray &expired : f.expired)
        EXPECT_TRUE(archive.contains(expired)) << "not taken over and cleaned: " << expired.toStdString();

    const Finished added = adding.goOn();
    expectAddedOrSaidSo(added, m.server, line);
    QList<QByteArray> more;
    if (timesInFile(on(m.server, "KOLVEN.DAT"), line) > 0)
        more.append(line);
    expectEveryLineOnce(m.server, f, more);
}

INSTANTIATE_TEST_SUITE_P(Fencing, SharedLockGoneStale, testing::ValuesIn(StaleLocks), RowName());

// The other computer's clock runs two minutes ahead. By its own clock the
// holder's fresh lock looks stale; by the file system's it is not, and the
// lock is not taken: the taker waits, names the holder and changes nothing.
TEST_F(SharedFencing, ClockAheadDoesNotTakeALiveLock)
{
    if (QStandardPaths::findExecutable("faketime").isEmpty())
        GTEST_SKIP() << "faketime is not installed";
    QProcessEnvironment ahead = QProcessEnvironment::systemEnvironment();
    // Only the clock is ahead: file times still come from the file system.
    ahead.insert("NO_FAKE_STAT", "1");
    ahead.insert("FAKETIME_DONT_FAKE_MONOTONIC", "1");
    ahead.insert("ASAN_OPTIONS", ahead.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    const Finished clock = finish(start("faketime", {"-f", "+120s", "date", "+%s"}, ahead));
    if (clock.out.trimmed().toLongLong() < secondsNow() + 100)
        GTEST_SKIP() << "faketime does not move the clock here: " << clock.err.toStdString();

    const Mounts m = folder();
    const Fixture f = fixture("c", 40);
    ASSERT_TRUE(testfiles::put(on(m.server, "KOLVEN.DAT"), f.data));
    const QByteArray line = "2099/5/6 added by the holder";
    PausedWriter holder(addArgs(m.a, line), {"KOLVEN.DAT"});
    ASSERT_TRUE(holder.stopped()) << holder.goOn().err.toStdString();
    const QByteArray lock = contentOf(on(m.server, "KOLVEN.LCK"));
    ASSERT_FALSE(lock.isEmpty());

    const Finished taker = finish(start("faketime", QStringList{"-f", "+120s", KOLVEN_CLI} + cleanArgs(m.b), ahead));
    expectSaidItStopped(taker);
    EXPECT_TRUE(taker.err.contains(QString::number(holder.pid()))) << "names the holder: " << taker.err.toStdString();
    EXPECT_EQ(contentOf(on(m.server, "KOLVEN.DAT")).toStdString(), f.data.toStdString());
    EXPECT_FALSE(QFile::exists(on(m.server, "KOLVEN.OLD")));
    EXPECT_EQ(contentOf(on(m.server, "KOLVEN.LCK")).toStdString(), lock.toStdString());

    const Finished added = holder.goOn();
    EXPECT_EQ(added.status, 0) << added.err.toStdString();
    expectEveryLineOnce(m.server, f, {line});
}

// A program on the server keeps the data file open and appends to it. The
// system grants a clean-up through the mount its read lease on the mount's
// side alone, so the clean-up cannot know of the program; lines appended
// between its last look and its swap are carried over, and it says that it
// could not check.
TEST_F(SharedFencing, ProgramOnTheServerKeepsItsLinesThroughACleanUp)
{
    const Mounts m = folder();
    const Fixture f = fixture("w", 200);
    ASSERT_TRUE(testfiles::put(on(m.server, "KOLVEN.DAT"), f.data));
    constexpr int Appends = 25;
    // Opens the file, then at "go" appends a line every 40 ms.
    const QString program = QStringLiteral("import sys, time\n"
                                           "f = open(sys.argv[1], 'ab', buffering=0)\n"
                                           "print('open', flush=True)\n"
                                           "sys.stdin.readline()\n"
                                           "for i in range(int(sys.argv[2])):\n"
                                           "    f.write(b'2099/6/6 appended %d\\r\\n' % i)\n"
                                           "    time.sleep(0.04)\n"
                                           "f.close()\n");
    QProcess *writer = start("python3", {"-c", program, on(m.server, "KOLVEN.DAT"), QString::number(Appends)});
    ASSERT_TRUE(writer->waitForReadyRead(10000));

    PausedWriter cleaning(cleanArgs(m.a), {"KOLVEN.DAT"});
    const bool stopped = cleaning.stopped();
    writer->write("go\n");
    writer->closeWriteChannel();
    EXPECT_EQ(finish(writer).status, 0);
    ASSERT_TRUE(stopped) << cleaning.goOn().err.toStdString();

    const Finished r = cleaning.goOn();
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(u"確かめられません")) << r.err.toStdString();
    QList<QByteArray> appended;
    for (int i = 0; i < Appends; ++i)
        appended.append("2099/6/6 appended " + QByteArray::number(i));
    expectEveryLineOnce(m.server, f, appended);
}

// ---- Other programs beside a stopped writer on this computer --------------

// What another program does to the data file while a clean-up is stopped
// just before its swap: it must not have to wait for the stopped clean-up,
// and what it did is carried over or told.
struct Beside {
    const char *name;
    const char *program; // python, given the data file
    bool appended;       // else the file was rewritten in place
};

void PrintTo(const Beside &c, std::ostream *os) { *os << c.name; }

const Beside Besides[] = {
    {"a program appends a line", "open(__import__('sys').argv[1], 'ab').write(b'2099/7/7 appended\\r\\n')", true},
    {"a program rewrites the file in place",
     "f = open(__import__('sys').argv[1], 'r+b'); f.truncate(0); f.write(b'@10,2\\r\\n2099/7/8 rewritten\\r\\n')",
     false},
};

class BesideAStoppedCleanUp : public testing::TestWithParam<Beside> {};

TEST_P(BesideAStoppedCleanUp, NoProgramWaitsAndNothingIsLostUntold)
{
    const Beside &c = GetParam();
    QTemporaryDir dir;
    const Fixture f = fixture("b", 40);
    const QString dat = on(dir.path(), "KOLVEN.DAT");
    ASSERT_TRUE(testfiles::put(dat, f.data));

    PausedWriter cleaning(cleanArgs(dir.path()), {"KOLVEN.DAT"});
    ASSERT_TRUE(cleaning.stopped()) << cleaning.goOn().err.toStdString();
    QElapsedTimer took;
    took.start();
    const Finished other = finish(start("python3", {"-c", QString::fromLatin1(c.program), dat}));
    EXPECT_EQ(other.status, 0) << other.err.toStdString();
    // A lease held by the stopped clean-up would keep it waiting for the
    // system's lease break time, 45 seconds; a loaded machine starts
    // python within a few.
    EXPECT_LT(took.elapsed(), 10000) << "waited for the stopped clean-up";

    const Finished r = cleaning.goOn();
    if (c.appended) {
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        expectEveryLineOnce(dir.path(), f, {"2099/7/7 appended"});
    } else {
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.contains(u"追加ではありません")) << r.err.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Fencing, BesideAStoppedCleanUp, testing::ValuesIn(Besides), RowName());

// ---- Files named like Kolven's own -----------------------------------------

// What the user sees of a file: its kind and mode, owner, time, and
// content (its digest; where a link leads, the names in a folder).
std::string stateOf(const QString &path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return "missing";
    QByteArray state = "mode " + QByteArray::number(st.st_mode, 8) + ", owner " + QByteArray::number(st.st_uid) + ":"
        + QByteArray::number(st.st_gid) + ", time " + QByteArray::number(qint64(st.st_mtim.tv_sec)) + "."
        + QByteArray::number(qint64(st.st_mtim.tv_nsec)) + ", ";
    if (S_ISLNK(st.st_mode))
        state += "link to " + QFile::encodeName(QFile::symLinkTarget(path));
    else if (S_ISDIR(st.st_mode))
        state += "holding "
            + QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(u'/').toUtf8();
    else if (S_ISREG(st.st_mode))
        state += QByteArray::number(st.st_size) + " bytes, sha256 "
            + QCryptographicHash::hash(contentOf(path), QCryptographicHash::Sha256).toHex();
    return state.toStdString();
}

// Every file in the folder but the data file and the archive, by name.
QMap<QString, std::string> userFiles(const QString &folder)
{
    QMap<QString, std::string> files;
    for (const QString &name :
         QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (name != u"KOLVEN.DAT" && name != u"KOLVEN.OLD")
            files[name] = stateOf(QDir(folder).filePath(name));
    }
    return files;
}

bool twoMinutesOld(const QString &path) { return setTouched(path, secondsNow() - 120); }

// A record of a real lock, as a writer that holds one wrote it.
QByteArray realLockRecord()
{
    QTemporaryDir other;
    if (!testfiles::put(other.filePath("KOLVEN.DAT"), fixture("l", 4).data))
        return {};
    PausedWriter holder(addArgs(other.path(), "2099/1/1 held"), {"KOLVEN.DAT"});
    if (!holder.stopped())
        return {};
    const QByteArray record = contentOf(other.filePath("KOLVEN.LCK"));
    holder.end();
    return record;
}

// What the writers must do beside the file.
enum class Outcome {
    Stop,   // change nothing, exit non-zero and name the file
    GoOn,   // write as if it were not there
    Either, // one or the other
};

struct Planted {
    const char *name;
    const char *file; // its name in the data folder
    Outcome outcome;
    bool needsRoot;
    // Makes it in the folder; false when it could not.
    bool (*make)(const QString &path);
};

void PrintTo(const Planted &c, std::ostream *os) { *os << c.name; }

constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;

const Planted PlantedFiles[] = {
    {"a megabyte of random bytes as the lock file", "KOLVEN.LCK", Outcome::Stop, false,
     [](const QString &path) {
         QByteArray bytes(1 << 20, '\0');
         QRandomGenerator(35).fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
         return testfiles::put(path, bytes) && twoMinutesOld(path);
     }},
    {"a note as the lock file", "KOLVEN.LCK", Outcome::Stop, false,
     [](const QString &path) {
         return testfiles::put(path, "合鍵は佐藤さんに預けた\nthe spare key is with Sato\n") && twoMinutesOld(path);
     }},
    {"a named pipe as the lock file", "KOLVEN.LCK", Outcome::Stop, false,
     [](const QString &path) {
         return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 && twoMinutesOld(path);
     }},
    {"a folder as the lock file", "KOLVEN.LCK", Outcome::Stop, false,
     [](const QString &path) {
         return QDir().mkdir(path) && testfiles::put(path + "/inside.txt", "kept\n") && twoMinutesOld(path);
     }},
    {"a link to the user's notes as the lock file", "KOLVEN.LCK", Outcome::Stop, false,
     [](const QString &path) {
         const QString notes = QFileInfo(path).dir().filePath("my-notes.txt");
         return testfiles::put(notes, "notes\n") && QFile::link("my-notes.txt", path) && twoMinutesOld(path);
     }},
    // A lock record such as Kolven writes, left by a process that has ended,
    // but in another user's file.
    {"another user's lock file", "KOLVEN.LCK", Outcome::Stop, true,
     [](const QString &path) {
         const QByteArray record = realLockRecord();
         return !record.isEmpty() && testfiles::put(path, record)
             && ::chown(QFile::encodeName(path).constData(), Nobody, NoGroup) == 0 && twoMinutesOld(path);
     }},
    {"the user's file named like a draft of the lock file", "KOLVEN.LCK.deadbeef.123.abc", Outcome::GoOn, false,
     [](const QString &path) { return testfiles::put(path, "my own file\n") && twoMinutesOld(path); }},
    {"a record of the user's own that names the archive at size 0", "KOLVEN.JNL", Outcome::Either, false,
     [](const QString &path) {
         return testfiles::put(path, R"({"archive": "KOLVEN.OLD", "archiveSize": "0", "note": "mine"})")
             && twoMinutesOld(path);
     }},
    {"plain notes as the record", "KOLVEN.JNL", Outcome::Either, false,
     [](const QString &path) { return testfiles::put(path, "買い物: 牛乳、卵\n") && twoMinutesOld(path); }},
};

class PlantedFile : public testing::TestWithParam<Planted> {};

// Clean-up and kolven-cli add beside a file named like the lock, its
// drafts or the clean-up's record that is not one of theirs: the file stays
// as it was, and each writer either writes as if it were not there or stops
// naming it, changing nothing.
TEST_P(PlantedFile, IsLeftAsItWas)
{
    const Planted &c = GetParam();
    if (c.needsRoot && ::geteuid() != 0)
        GTEST_SKIP() << "needs root, to make a file that belongs to another user";
    for (const bool adding : {false, true}) {
        SCOPED_TRACE(adding ? "kolven-cli add" : "kolven-cli clean");
        QTemporaryDir dir;
        const Fixture f = fixture("p", 20);
        const QByteArray earlier = "2001/7/1 earlier\r\n";
        ASSERT_TRUE(testfiles::put(dir.filePath("KOLVEN.DAT"), f.data));
        ASSERT_TRUE(testfiles::put(dir.filePath("KOLVEN.OLD"), earlier));
        ASSERT_TRUE(c.make(dir.filePath(c.file)));
        const QMap<QString, std::string> before = userFiles(dir.path());
        const QByteArray line = "2099/7/7 added beside it";

        const Finished r = finish(
            start(QStringLiteral(KOLVEN_CLI), adding ? addArgs(dir.path(), line) : cleanArgs(dir.path())));

        const QMap<QString, std::string> after = userFiles(dir.path());
        for (auto file = before.cbegin(); file != before.cend(); ++file)
            EXPECT_EQ(after.value(file.key(), "missing"), file.value()) << file.key().toStdString();
        EXPECT_FALSE(r.err.contains(u"プロセス番号 0")) << r.err.toStdString();
        const bool stopped = r.status != 0;
        if (c.outcome != Outcome::Either) {
            EXPECT_EQ(stopped, c.outcome == Outcome::Stop) << r.err.toStdString();
        }
        if (stopped) {
            expectSaidItStopped(r);
            EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.file))) << r.err.toStdString();
            EXPECT_EQ(contentOf(dir.filePath("KOLVEN.DAT")), f.data);
            EXPECT_EQ(contentOf(dir.filePath("KOLVEN.OLD")), earlier);
        } else {
            expectEveryLineOnce(dir.path(), f,
                                adding ? QList<QByteArray>{"2001/7/1 earlier", line}
                                       : QList<QByteArray>{"2001/7/1 earlier"});
            EXPECT_TRUE(contentOf(dir.filePath("KOLVEN.OLD")).startsWith(earlier));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fencing, PlantedFile, testing::ValuesIn(PlantedFiles), RowName());

// A clean-up is killed right after appending to the archive, and the user
// then adds a line of their own to the archive. The next writer settles the
// cut-short run without taking the user's line: the bytes after the size
// the record kept are no longer the run's alone.
TEST(ArchiveEditedAfterACutShortCleanUp, TheUsersLineStays)
{
    for (const bool adding : {false, true}) {
        SCOPED_TRACE(adding ? "then kolven-cli add" : "then kolven-cli clean");
        QTemporaryDir dir;
        const Fixture f = fixture("k", 40);
        const QString archive = dir.filePath("KOLVEN.OLD");
        ASSERT_TRUE(testfiles::put(dir.filePath("KOLVEN.DAT"), f.data));
        ASSERT_TRUE(testfiles::put(archive, "2001/7/1 earlier\r\n"));
        {
            PausedWriter cut(cleanArgs(dir.path()), {"KOLVEN.OLD", true});
            ASSERT_TRUE(cut.stopped()) << cut.goOn().err.toStdString();
            EXPECT_TRUE(cut.end().killed);
        }
        ASSERT_TRUE(QFile::exists(dir.filePath("KOLVEN.JNL"))) << "cut short before its record";
        const QByteArray mine = "2001/6/30 written by hand";
        ASSERT_TRUE(testfiles::put(archive, contentOf(archive) + mine + "\r\n"));
        const QByteArray line = "2099/7/8 added after";

        const Finished r = finish(
            start(QStringLiteral(KOLVEN_CLI), adding ? addArgs(dir.path(), line) : cleanArgs(dir.path())));

        EXPECT_EQ(timesInFile(archive, mine), 1);
        EXPECT_EQ(timesInFile(archive, "2001/7/1 earlier"), 1);
        if (r.status == 0)
            expectEveryLineOnce(dir.path(), f,
                                adding ? QList<QByteArray>{"2001/7/1 earlier", mine, line}
                                       : QList<QByteArray>{"2001/7/1 earlier", mine});
        else
            expectSaidItStopped(r);
    }
}

// ---- Another computer on the same folder ------------------------------------

// A writer of another computer (a host name and machine id of its own, in
// a mount and host name namespace) is killed while it holds the lock. Its
// process number now runs nowhere, but this computer cannot know that of
// another's processes: the fresh lock is not taken over at once.
TEST(AnotherComputer, LockOfItsEndedProcessIsNotTakenAtOnce)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to give a process a host name and machine id of its own";
    QTemporaryDir dir;
    QTemporaryDir identity;
    const QString machineId = identity.filePath("machine-id");
    ASSERT_TRUE(testfiles::put(machineId, "0123456789abcdef0123456789abcdef\n"));
    const Fixture f = fixture("o", 20);
    ASSERT_TRUE(testfiles::put(dir.filePath("KOLVEN.DAT"), f.data));
    const QString becomeOther = QStringLiteral(
        "hostname other-desk && mount --bind \"$0\" /etc/machine-id"
        " && { [ ! -f /var/lib/dbus/machine-id ] || mount --bind \"$0\" /var/lib/dbus/machine-id; } && exec \"$@\"");
    PausedWriter other(addArgs(dir.path(), "2099/8/8 from the other computer"), {"KOLVEN.DAT"},
                       {"unshare", "-m", "-u", "sh", "-c", becomeOther, machineId});
    if (!other.stopped())
        GTEST_SKIP() << "no namespaces here: " << other.goOn().err.toStdString();
    const QByteArray lock = contentOf(dir.filePath("KOLVEN.LCK"));
    ASSERT_TRUE(lock.contains("other-desk")) << lock.toStdString();
    EXPECT_TRUE(other.end().killed);

    const Finished r = clean(dir.path());
    expectSaidItStopped(r);
    EXPECT_TRUE(r.err.contains(u"other-desk")) << r.err.toStdString();
    EXPECT_EQ(contentOf(dir.filePath("KOLVEN.DAT")), f.data);
    EXPECT_EQ(contentOf(dir.filePath("KOLVEN.LCK")), lock);
}

} // namespace
