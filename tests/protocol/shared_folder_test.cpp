// One data folder shared by two computers: the folder as the server has it
// and two sshfs mounts of it, each with its own connection and caches
// (tests/shared/with_sshfs.sh sets them up). An flock taken through one
// mount is not seen through the other, as between two computers. Every
// line is counted: none may be lost, none may be in the files twice.
#include "mounts.h"

#include <QThread>

namespace {

using namespace writers;

class SharedFolder : public testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("KOLVEN_SERVER_DIR"))
            GTEST_SKIP() << "run by tests/shared/with_sshfs.sh, which mounts the folder twice";
    }

    static QString on(const QString &folder, const char *name)
    {
        return QDir(folder).filePath(QString::fromLatin1(name));
    }

    // Only the data file and the archive: no lock, record or temporary file
    // is left. A file removed while a process had it open through a mount
    // is kept by FUSE as .fuse_hidden… until it is closed, and goes soon
    // after the process ends.
    static void expectOnlyTheFiles(const Mounts &m)
    {
        QStringList names;
        for (int wait = 0; wait < 50; ++wait) {
            names = QDir(m.server).entryList(QDir::Files | QDir::Hidden | QDir::System);
            if (names.filter(QStringLiteral(".fuse_hidden")).isEmpty())
                break;
            QThread::msleep(100);
        }
        for (const QString &name : names)
            EXPECT_TRUE(name == u"KOLVEN.DAT" || name == u"KOLVEN.OLD") << name.toStdString();
    }
};

// Both computers clean at the same moment: one cleans, the other waits for
// it and finds nothing left to clean.
TEST_F(SharedFolder, TwoCleanUpsAtOnce)
{
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        const Mounts mounts = sharedFolder(QStringLiteral("clean%1").arg(round));
        const Fixture f = fixture("r" + QByteArray::number(round), 1000);
        ASSERT_TRUE(testfiles::put(on(mounts.server, "KOLVEN.DAT"), f.data));
        QProcess *first = start(QStringLiteral(KOLVEN_CLI), {"clean", "--date", Today, mounts.a});
        QProcess *second = start(QStringLiteral(KOLVEN_CLI), {"clean", "--date", Today, mounts.b});
        const Finished a = finish(first);
        const Finished b = finish(second);
        expectCleanedThroughAMount(a);
        expectCleanedThroughAMount(b);
        const QMap<QByteArray, int> seen = countLines(mounts.server);
        expectEachOnce(seen, f.expired);
        expectEachOnce(seen, f.kept);
        EXPECT_EQ(seen.size(), f.expired.size() + f.kept.size());
        expectOnlyTheFiles(mounts);
    }
}

// Lines added with kolven-cli on one computer while another cleans: one
// that mounts the folder too, or the one that serves it, to which the
// folder is a folder of its own.
TEST_F(SharedFolder, LinesAddedWhileTheOtherCleans)
{
    for (int round = 0; round < 6; ++round) {
        const bool onTheServer = round % 2;
        SCOPED_TRACE(onTheServer ? "cleaned on the server" : "cleaned through a mount");
        SCOPED_TRACE(round);
        const Mounts mounts = sharedFolder(QStringLiteral("add%1").arg(round));
        const Fixture f = fixture("r" + QByteArray::number(round), 1000);
        ASSERT_TRUE(testfiles::put(on(mounts.server, "KOLVEN.DAT"), f.data));
        QProcess *cleaning = start(QStringLiteral(KOLVEN_CLI),
                                   {"clean", "--date", Today, onTheServer ? mounts.server : mounts.a});
        QList<QByteArray> added;
        for (int i = 0; i < 10; ++i) {
            added.append("2099/2/2 added " + QByteArray::number(round) + "-" + QByteArray::number(i));
            const Finished r = finish(
                start(QStringLiteral(KOLVEN_CLI), {"add", QString::fromLatin1(added.last()), mounts.b}));
            EXPECT_EQ(r.status, 0) << r.err.toStdString();
        }
        const Finished c = finish(cleaning);
        expectCleanedThroughAMount(c);
        const QMap<QByteArray, int> seen = countLines(mounts.server);
        expectEachOnce(seen, f.expired);
        expectEachOnce(seen, f.kept);
        expectEachOnce(seen, added);
        EXPECT_EQ(seen.size(), f.expired.size() + f.kept.size() + added.size());
        expectOnlyTheFiles(mounts);
    }
}

// A clean-up on one computer is killed at each step in turn; the other
// computer's clean-up finishes or undoes it from the record it left.
TEST_F(SharedFolder, CleanUpCutShortOnOneIsSettledByTheOther)
{
    int call = 1;
    for (;; ++call) {
        SCOPED_TRACE(call);
        const Mounts mounts = sharedFolder(QStringLiteral("k%1").arg(call));
        const Fixture f = fixture("k", 40);
        ASSERT_TRUE(testfiles::put(on(mounts.server, "KOLVEN.DAT"), f.data));
        ASSERT_TRUE(testfiles::put(on(mounts.server, "KOLVEN.OLD"), "2001/7/1 earlier\r\n"));
        const Finished cut = clean(mounts.a, killedAt(call));
        if (!cut.killed) {
            expectCleanedThroughAMount(cut);
            break;
        }
        const Finished next = clean(mounts.b);
        expectCleanedThroughAMount(next);
        const QMap<QByteArray, int> seen = countLines(mounts.server);
        expectEachOnce(seen, f.expired);
        expectEachOnce(seen, f.kept);
        EXPECT_EQ(seen.value("2001/7/1 earlier"), 1);
        expectOnlyTheFiles(mounts);
        ASSERT_LT(call, 200) << "the clean-up never finished";
    }
    EXPECT_GT(call, 5);
}

} // namespace
