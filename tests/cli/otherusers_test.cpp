/*
 * Runs kolven-cli clean, as root or once as nobody, on a folder where everyone may add files but
 * only owners may remove them, with files, a link or a lock of user 4444 in the way. Each test
 * checks that the command fails, that its error names the path and that user, and that the data
 * file and the folder's listing stay as they were.
 */
#include "clirun.h"
#include "files.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// kolven-cli clean in a data folder shared with another user, who can
// plant files and links in it and hold its lock.

namespace {

// The other user's numeric id, which the expected error messages quote.
constexpr uid_t Other = 4444;
// One line is dated before the clean-up date of 2001-08-10 and one after, so a clean-up that went
// ahead would change the file.
const QByteArray Data = "@10,2\r\n2001/8/1 old\r\n2099/1/1 kept\r\n";
const QStringList Clean{"clean", "--date", "2001-08-10"};

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

QStringList namesIn(const QString &folder)
{
    // Hidden and system entries are listed too and sorted by name, so any file a run leaves behind
    // changes the result.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A folder like /tmp: everyone may add files, only their owner remove them.
bool makeShared(const QString &folder) { return ::chmod(QFile::encodeName(folder).constData(), 01777) == 0; }

class OtherUser : public testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "another user's files and processes need root";
        ASSERT_TRUE(makeShared(m_top.path()));
    }
    QTemporaryDir m_top;
};

TEST_F(OtherUser, TheirCleanUpRecordIsRefusedNamingItAndItsOwner)
{
    const QString folder = m_top.path();
    const QString journal = m_top.filePath("KOLVEN.JNL");
    // The record names KOLVEN.DAT as its archive; the checks below require both this record and
    // the data file to stay byte for byte as written.
    const QByteArray record = R"({"archive": "KOLVEN.DAT", "archiveExisted": false, "archiveSize": "0"})";
    ASSERT_TRUE(testfiles::put(m_top.filePath("KOLVEN.DAT"), Data));
    ASSERT_TRUE(testfiles::put(journal, record));
    ASSERT_EQ(::chown(QFile::encodeName(journal).constData(), Other, Other), 0);

    const CliRun r = cli(Clean + QStringList{folder});
    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(r.err.contains(native(journal))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(u"利用者 4444 のファイルです")) << r.err.toStdString();
    EXPECT_EQ(testfiles::contentOf(m_top.filePath("KOLVEN.DAT")), Data);
    EXPECT_EQ(testfiles::contentOf(journal), record);
    EXPECT_EQ(namesIn(folder), (QStringList{"KOLVEN.DAT", "KOLVEN.JNL"}));
}

TEST_F(OtherUser, TheirLockOnTheFolderIsToldWithTheirName)
{
    const QString folder = m_top.path();
    ASSERT_TRUE(testfiles::put(m_top.filePath("KOLVEN.DAT"), Data));
    // Holds the lock until its input ends; it waits for the lock, which the
    // test's own tries below take for an instant.
    QProcess holder;
    // setpriv runs flock as user 4444; flock takes the folder's lock and keeps it while cat waits
    // on the still open input.
    holder.start("setpriv", {"--reuid=4444", "--regid=4444", "--clear-groups", "flock", folder, "cat"});
    ASSERT_TRUE(holder.waitForStarted());
    const qint64 process = holder.processId();
    bool held = false;

    // Polls up to 500 times, 10 ms apart, until a non-blocking flock by this process exits with
    // status 1, which means the holder has the lock; the loop also stops if the holder has exited.
    for (int i = 0; i < 500 && !held && holder.state() == QProcess::Running; ++i) {
        held = QProcess::execute("flock", {"-n", folder, "true"}) == 1;
        if (!held)
            QThread::msleep(10);
    }
    ASSERT_TRUE(held) << holder.readAllStandardError().toStdString();

    const CliRun r = cli(Clean + QStringList{folder});
    // Closing the holder's input ends cat and frees the lock only after the run, so the run always
    // met a held lock.
    holder.closeWriteChannel();
    holder.waitForFinished();
    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(r.err.contains(native(folder))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("利用者 4444 のプログラム（プロセス番号 %1）").arg(process)))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(u"4444 がそのプログラムを終えて")) << r.err.toStdString();
    EXPECT_EQ(testfiles::contentOf(m_top.filePath("KOLVEN.DAT")), Data);
}

TEST_F(OtherUser, FolderNamedThroughTheirLinkIsLeftAlone)
{
    const QString real = m_top.filePath("real/data");
    const QString theirs = m_top.filePath("others");
    ASSERT_TRUE(QDir().mkpath(real));
    ASSERT_TRUE(testfiles::put(real + "/KOLVEN.DAT", Data));
    // A relative link named others points at real and is owned by user 4444 through lchown, which
    // changes the owner of the link itself and not of its target.
    ASSERT_EQ(::symlink("real", QFile::encodeName(theirs).constData()), 0);
    ASSERT_EQ(::lchown(QFile::encodeName(theirs).constData(), Other, Other), 0);

    const CliRun r = cli(Clean + QStringList{theirs + "/data"});
    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(r.err.contains(native(theirs) + QStringLiteral(" はほかの利用者が作ったリンク")))
        << r.err.toStdString();
    EXPECT_EQ(testfiles::contentOf(real + "/KOLVEN.DAT"), Data);
    EXPECT_EQ(namesIn(real), QStringList{"KOLVEN.DAT"});
}

} // namespace

namespace {

// Another user's lock file, left by a program that stopped long ago on
// another computer: this user may not remove it from the shared folder.
// The clean-up gives up after its wait and says whose file is in the way.
TEST_F(OtherUser, TheirStaleLockFileIsToldWithinTheWait)
{
    const QString folder = m_top.path();
    const QString dat = m_top.filePath("KOLVEN.DAT");
    const QString lock = m_top.filePath("KOLVEN.LCK");
    ASSERT_TRUE(testfiles::put(dat, Data));
    ASSERT_EQ(::chmod(QFile::encodeName(dat).constData(), 0666), 0);
    ASSERT_TRUE(
        testfiles::put(lock, "host=laptop\nmachine=0123abcd\nprocess=4242\nsince=2026-12-13T10:00:00Z\ntoken=x\n"));
    ASSERT_EQ(::chown(QFile::encodeName(lock).constData(), Other, Other), 0);
    // Both the access and the modification time are set five minutes back, so the lock file looks
    // old when the run finds it.
    const struct timespec old[2] = {{::time(nullptr) - 300, 0}, {::time(nullptr) - 300, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(lock).constData(), old, 0), 0);

    QProcess run;
    // Runs as uid and gid 65534 with no extra groups, a user that does not own the lock file and
    // so cannot remove it from the sticky folder.
    run.start("setpriv",
              QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", QStringLiteral(KOLVEN_CLI)} + Clean
                  + QStringList{folder});
    ASSERT_TRUE(run.waitForFinished(30000)) << "still waiting after 30 s";
    // Exit status 126 or 127 is taken to mean that the program could not be started under that
    // user.
    if (run.exitCode() == 126 || run.exitCode() == 127)
        GTEST_SKIP() << "nobody cannot run the program here";
    const QString err = QString::fromUtf8(run.readAllStandardError());
    EXPECT_EQ(run.exitCode(), 1);
    EXPECT_TRUE(err.contains(native(lock))) << err.toStdString();
    EXPECT_TRUE(err.contains(u"利用者 4444 のファイル")) << err.toStdString();
    EXPECT_TRUE(err.contains(u"laptop")) << err.toStdString();
    EXPECT_EQ(testfiles::contentOf(dat), Data);
    EXPECT_EQ(namesIn(folder), (QStringList{"KOLVEN.DAT", "KOLVEN.LCK"}));
}

} // namespace
