/*
 * Tests planClean, which splits a decoded data file into the lines to keep, sorted behind the
 * first line, and the expired one-off lines to archive. It also tests DataClean, which applies
 * such a plan to KOLVEN.DAT and appends the archived lines to KOLVEN.OLD, together with the words
 * of its report. The plan tests work on bytes alone. The DataCleanFiles fixture gives each file
 * test a temporary folder and its paths, and the tests check the file bytes left behind on
 * success, on a second run and on failure.
 */
#include "schedule/cleanup.h"

#include "files.h"
#include "told.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace schedule;

using testfiles::cp932Lines;

namespace {

// What the message box says after the clean-up.
QString report(const CleanResult &r) { return wording::cleanReport(r).join(u"\r\n"_s); }

// Has one line of most kinds: one-off entries with and without tokens, a yearly and a weekly
// entry, an empty line, a comment, a memo and lines that do not read as dates.
const QStringList MixedFile{
    u"@10,2"_s,
    u"2001/8/5 花火"_s,
    u"2001/8/8 x"_s,
    u"2001/8/5 -9 x"_s,
    u"2001/8/5 +1-3 x"_s,
    u"8/1 yearly old"_s,
    QString(),
    u";2001/1/1 comment"_s,
    u"水 weekly"_s,
    u"memo"_s,
    u"2001/2/30 rolls into March"_s,
    u"aa/bb/cc x"_s,
    u"2001/8/5/9 x"_s,
    u"2001/8/1 +1234567 token too long here"_s,
    u"1/1/1 +99999 out of range"_s,
};

TEST(CleanPlanTest, ArchivesExpiredOneOffEntriesAndSortsTheRest)
{
    const DataFile file = decodeDataFile(cp932Lines(MixedFile));
    // Today 8/10 with 2 after-days: 2001/8/5 goes because 8/5 plus 2 is 8/7, while 2001/8/8 stays
    // because 8/8 plus 2 is 8/10, not before today.
    const CleanPlan plan = planClean(file, QDate(2001, 8, 10), 2);
    // A date that rolls, 2/30, and a line whose token is too long to read are archived like any
    // expired one-off entry.
    EXPECT_EQ(plan.archived, 4);
    EXPECT_EQ(plan.archive,
              cp932Lines({u"2001/8/5 花火"_s, u"2001/8/5 +1-3 x"_s, u"2001/2/30 rolls into March"_s,
                          u"2001/8/1 +1234567 token too long here"_s}));
    // The header stays first and the empty line is dropped; the other kept lines come back in this
    // order, not in the order they were written.
    EXPECT_EQ(plan.data,
              cp932Lines({
                  u"@10,2"_s,
                  u"2001/8/5 -9 x"_s,
                  u"2001/8/5/9 x"_s,
                  u"2001/8/8 x"_s,
                  u"aa/bb/cc x"_s,
                  u"1/1/1 +99999 out of range"_s,
                  u"8/1 yearly old"_s,
                  u";2001/1/1 comment"_s,
                  u"memo"_s,
                  u"水 weekly"_s,
              }));
}

TEST(CleanPlanTest, FirstLineCarriedThroughWhole)
{
    // Whatever the first line holds, even an expired date, it is kept as is and not sorted or
    // archived.
    for (const QString &first : {u"@ 7,3"_s, u"2001/1/1 not a header"_s, u"@10,2"_s}) {
        const DataFile file = decodeDataFile(cp932Lines({first, u"水 x"_s, u"2001/1/1 old"_s}));
        const CleanPlan plan = planClean(file, QDate(2001, 8, 10), 2);
        EXPECT_EQ(plan.data, cp932Lines({first, u"水 x"_s})) << first.toStdString();
        EXPECT_EQ(plan.archived, 1);
    }
    // An empty file gives an empty data part, with no header added.
    EXPECT_TRUE(planClean(decodeDataFile({}), QDate(2001, 8, 10), 2).data.isEmpty());
}

TEST(CleanPlanTest, KeepsStoredBytesOfEveryLine)
{
    // 0xED40 is a second code for a character that also has 0xFA5C; the
    // line must come back as it was stored.
    const QByteArray bytes("@10,2\r\n\xED\x40 x\r\n2001/1/1 \xED\x40\n");
    const CleanPlan plan = planClean(decodeDataFile(bytes), QDate(2001, 8, 10), 2);
    EXPECT_EQ(plan.data, QByteArray("@10,2\r\n\xED\x40 x\r\n"));
    // An archived line that ended in LF is written back with CR LF.
    EXPECT_EQ(plan.archive, QByteArray("2001/1/1 \xED\x40\r\n"));
}

class DataCleanFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString dat = dir.filePath(u"KOLVEN.DAT"_s);
    QString old = dir.filePath(u"KOLVEN.OLD"_s);
    DataPaths paths = DataPaths::inFolder(dir.path());

    // ASSERT_TRUE needs a void function, so the write helper returns nothing.
    static void write(const QString &path, const QByteArray &bytes) { ASSERT_TRUE(testfiles::put(path, bytes)); }
    static QByteArray read(const QString &path) { return testfiles::contentOf(path); }
};

TEST_F(DataCleanFiles, AppendsToTheArchiveAndReportsWhereTo)
{
    write(dat, cp932Lines({u"@10,2"_s, u"2001/8/1 a"_s, u"水 x"_s}));
    // The archive's last line has no line break, so one must come before the appended lines.
    write(old, "earlier line without a break");
    const CleanResult r = DataClean(paths, QDate(2001, 8, 10), 2);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.archived, 1);
    // The report names the archive in the platform's separators.
    EXPECT_EQ(report(r), u"古いデータを移動しました\r\n\r\n移動先：\r\n"_s + QDir::toNativeSeparators(old));
    EXPECT_EQ(read(old), "earlier line without a break\r\n2001/8/1 a\r\n");
    EXPECT_EQ(read(dat), cp932Lines({u"@10,2"_s, u"水 x"_s}));

    // A later run appends after the earlier run's lines and does not replace them.
    write(dat, read(dat) + cp932Lines({u"2001/8/2 b"_s}));
    EXPECT_TRUE(DataClean(paths, QDate(2001, 8, 10), 2).ok());
    EXPECT_EQ(read(old), "earlier line without a break\r\n2001/8/1 a\r\n2001/8/2 b\r\n");
}

TEST_F(DataCleanFiles, SecondRunFindsNothingAndChangesNothing)
{
    write(dat, cp932Lines({u"@10,2"_s, u"水 x"_s, QString(), u"2001/8/1 a"_s}));
    ASSERT_TRUE(DataClean(paths, QDate(2001, 8, 10), 2).ok());
    const QByteArray afterFirst = read(dat);
    const QByteArray archiveAfterFirst = read(old);
    const CleanResult second = DataClean(paths, QDate(2001, 8, 10), 2);
    EXPECT_TRUE(second.ok());
    // With nothing expired and no empty lines left, the report says there was nothing to clean.
    EXPECT_EQ(report(second), u"整理できるデータはありませんでした"_s);
    EXPECT_EQ(read(dat), afterFirst);
    EXPECT_EQ(read(old), archiveAfterFirst);
}

TEST_F(DataCleanFiles, EmptyLinesGoEvenWhenNothingIsArchived)
{
    // The file mixes CR LF and LF line breaks and holds empty lines, but nothing in it has
    // expired.
    write(dat, QByteArray("@10,2\r\n\r\n\xe6\xb0\xb4 x\n\r\n").replace("\xe6\xb0\xb4", "\x90\x85"));
    const CleanResult r = DataClean(paths, QDate(2001, 8, 10), 2);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.archived, 0);
    // Empty lines are dropped and the LF line break becomes CR LF, even though no line was
    // archived.
    EXPECT_EQ(read(dat), "@10,2\r\n\x90\x85 x\r\n");
    // No archive is made when there is nothing to put in it.
    EXPECT_FALSE(QFile::exists(old));
}

TEST_F(DataCleanFiles, ArchiveThatCannotBeWrittenLeavesTheDataFile)
{
    const QByteArray original = cp932Lines({u"@10,2"_s, u"2001/8/1 a"_s});
    write(dat, original);
    // Opening the archive fails, so the data file must stay whole and the message must name the
    // archive.
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"KOLVEN.OLD"_s)); // a folder where the archive should be
    const CleanResult r = DataClean(paths, QDate(2001, 8, 10), 2);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(report(r).contains(QDir::toNativeSeparators(old))) << report(r).toStdString();
    EXPECT_EQ(read(dat), original);
}

TEST_F(DataCleanFiles, ReadOnlyFolderKeepsEveryLine)
{
    const QByteArray original = cp932Lines({u"@10,2"_s, u"2001/8/1 a"_s});
    write(dat, original);
    write(old, "");
    // The archive could still be appended to; nothing new can be made beside it.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // If a file can still be made, the user running the tests ignores folder permissions; the
    // folder is made writable again and the test skipped.
    if (QFile probe(dir.filePath(u"probe"_s)); probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        GTEST_SKIP() << "folder permissions do not hold for the user running the tests";
    }
    const CleanResult r = DataClean(paths, QDate(2001, 8, 10), 2);
    // Made writable again before any check, so the temporary folder can still be removed when the
    // test ends.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(report(r).contains(QDir::toNativeSeparators(dir.path()))) << report(r).toStdString();
    // Stopped where it could not make the lock file, before anything moved.
    EXPECT_TRUE(report(r).contains(u"ファイルは変更していません"_s)) << report(r).toStdString();
    EXPECT_EQ(read(dat), original);
    EXPECT_EQ(read(old), "");
}

TEST_F(DataCleanFiles, MissingDataFileIsReported)
{
    // No data file was written, so the message must name the path it looked for.
    const CleanResult r = DataClean(paths, QDate(2001, 8, 10), 2);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(report(r).contains(QDir::toNativeSeparators(dat)));
}

} // namespace
