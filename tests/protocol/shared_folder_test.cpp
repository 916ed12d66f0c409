// One data folder shared by two computers: the folder as the server has it
// and two sshfs mounts of it, each with its own connection and caches
// (tests/shared/with_sshfs.sh sets them up). An flock taken through one
// mount is not seen through the other, as between two computers. Every
// line is counted: none may be lost, none may be in the files twice.
#include "writers.h"

#include <QTemporaryDir>

namespace {

using namespace writers;

struct Mounts {
    QString server;
    QString a;
    QString b;
};

class SharedFolder : public testing::Test {
protected:
    void SetUp() override
    {
        const QByteArray server = qgetenv("KOLVEN_SERVER_DIR");
        if (server.isEmpty())
            GTEST_SKIP() << "run by tests/shared/with_sshfs.sh, which mounts the folder twice";
        mounts = {QString::fromLocal8Bit(server), QString::fromLocal8Bit(qgetenv("KOLVEN_MOUNT_A")),
                  QString::fromLocal8Bit(qgetenv("KOLVEN_MOUNT_B"))};
        QDir(mounts.server).removeRecursively();
        QDir().mkpath(mounts.server);
    }

    QString on(const QString &mount, const char *name) const { return QDir(mount).filePath(QString::fromLatin1(name)); }

    // Only the data file and the archive: no lock, record or temporary file is left.
    void expectOnlyTheFiles() const
    {
        for (const QString &name : QDir(mounts.server).entryList(QDir::Files | QDir::Hidden | QDir::System))
            EXPECT_TRUE(name == u"KOLVEN.DAT" || name == u"KOLVEN.OLD") << name.toStdString();
    }

    Mounts mounts;
};


// Both computers clean at the same moment: one cleans, the other waits for
// it and finds nothing left to clean.
TEST_F(SharedFolder, TwoCleanUpsAtOnce)
{
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        SetUp();
        const Fixture f = fixture("r" + QByteArray::number(round), 1000);
        ASSERT_TRUE(testfiles::put(on(mounts.server, "KOLVEN.DAT"), f.data));
        QProcess *first = start(QStringLiteral(KOLVEN_CLI), {"clean", "--date", Today, mounts.a});
        QProcess *second = start(QStringLiteral(KOLVEN_CLI), {"clean", "--date", Today, mounts.b});
        const Finished a = finish(first);
        const Finished b = finish(second);
        EXPECT_EQ(a.status, 0) << a.err.toStdString();
        EXPECT_EQ(b.status, 0) << b.err.toStdString();
        const QMap<QByteArray, int> seen = countLines(mounts.server);
        expectEachOnce(seen, f.expired);
        expectEachOnce(seen, f.kept);
        EXPECT_EQ(seen.size(), f.expired.size() + f.kept.size());
        expectOnlyTheFiles();
    }
}

// Lines added with kolven-cli on one computer while the other cleans.
TEST_F(SharedFolder, LinesAddedWhileTheOtherCleans)
{
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        SetUp();
        const Fixture f = fixture("r" + QByteArray::number(round), 1000);
        ASSERT_TRUE(testfiles::put(on(mounts.server, "KOLVEN.DAT"), f.data));
        QProcess *cleaning = start(QStringLiteral(KOLVEN_CLI), {"clean", "--date", Today, mounts.a});
        QList<QByteArray> added;
        for (int i = 0; i < 10; ++i) {
            added.append("2099/2/2 added " + QByteArray::number(round) + "-" + QByteArray::number(i));
            const Finished r = finish(start(QStringLiteral(KOLVEN_CLI), {"add", QString::fromLatin1(added.last()), mounts.b}));
            EXPECT_EQ(r.status, 0) << r.err.toStdString();
        }
        const Finished c = finish(cleaning);
        EXPECT_EQ(c.status, 0) << c.err.toStdString();
        const QMap<QByteArray, int> seen = countLines(mounts.server);
        expectEachOnce(seen, f.expired);
        expectEachOnce(seen, f.kept);
        expectEachOnce(seen, added);
        EXPECT_EQ(seen.size(), f.expired.size() + f.kept.size() + added.size());
        expectOnlyTheFiles();
    }
}


// A clean-up on one computer is killed at each step in turn; the other
// computer's clean-up finishes or undoes it from the record it left.
TEST_F(SharedFolder, CleanUpCutShortOnOneIsSettledByTheOther)
{
    int call = 1;
    for (;; ++call) {
        SCOPED_TRACE(call);
        SetUp();
        const Fixture f = fixture("k", 40);
        ASSERT_TRUE(testfiles::put(on(mounts.server, "KOLVEN.DAT"), f.data));
        ASSERT_TRUE(testfiles::put(on(mounts.server, "KOLVEN.OLD"), "2001/7/1 earlier\r\n"));
        const Finished cut = clean(mounts.a, killedAt(call));
        if (!cut.killed) {
            EXPECT_EQ(cut.status, 0) << cut.err.toStdString();
            break;
        }
        const Finished next = clean(mounts.b);
        EXPECT_EQ(next.status, 0) << next.err.toStdString();
        const QMap<QByteArray, int> seen = countLines(mounts.server);
        expectEachOnce(seen, f.expired);
        expectEachOnce(seen, f.kept);
        EXPECT_EQ(seen.value("2001/7/1 earlier"), 1);
        expectOnlyTheFiles();
        ASSERT_LT(call, 200) << "the clean-up never finished";
    }
    EXPECT_GT(call, 5);
}

} // namespace
