#include "schedule/cleanjournal.h"

#include "files.h"
#include "rowname.h"
#include "told.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace schedule;
using testfiles::contentOf;

namespace {

const QByteArray OldData = "@10,2\r\n2001/8/1 gone\r\n2099/1/1 kept\r\n";
const QByteArray NewData = "@10,2\r\n2099/1/1 kept\r\n";
const QByteArray Moved = "2001/8/1 gone\r\n";
const QByteArray Earlier = "2001/7/1 earlier\r\n";

// The state a clean-up left when it was cut short, and what the next
// writer must make of it.
struct CutShort {
    const char *name;
    QByteArray data;    // the data file as found
    QByteArray archive; // the archive as found; null when missing
    bool archiveExisted;
    QByteArray archiveAfter; // null when it must be gone
};

void PrintTo(const CutShort &c, std::ostream *os) { *os << c.name; }

const CutShort Cases[] = {
    {"before the append", OldData, Earlier, true, Earlier},
    {"halfway through the append", OldData, Earlier + "2001/8/", true, Earlier},
    {"after the append", OldData, Earlier + Moved, true, Earlier},
    {"after the replace", NewData, Earlier + Moved, true, Earlier + Moved},
    {"after the replace, with a line added since", NewData + "2099/3/3 new\r\n", Earlier + Moved, true,
     Earlier + Moved},
    {"archive made by the run, before the replace", OldData, Moved, false, QByteArray()},
    {"after the append, a line added to the archive by hand since", OldData,
     Earlier + Moved + "2001/9/9 noted by hand\r\n", true, Earlier + "2001/9/9 noted by hand\r\n"},
    {"archive made by the run, a line added to it since", OldData, Moved + "2001/9/9 noted by hand\r\n", false,
     "2001/9/9 noted by hand\r\n"},
    {"edited by hand since, the line still there", "@10,2\r\n2001/8/1 gone\r\n", Earlier + Moved, true, Earlier},
    {"edited by hand since, the line taken out", "@10,2\r\n2099/2/2 other\r\n", Earlier + Moved, true, Earlier + Moved},
};

class RecoverIntent : public testing::TestWithParam<CutShort> {};

TEST_P(RecoverIntent, LeavesEachMovedLineInExactlyOneFile)
{
    const CutShort &c = GetParam();
    QTemporaryDir dir;
    const QString dat = dir.filePath("KOLVEN.DAT");
    const QString old = dir.filePath("KOLVEN.OLD");
    const QString journal = dir.filePath("KOLVEN.JNL");
    const DataPaths paths = DataPaths::inFolder(dir.path());
    ASSERT_FALSE(
        recordIntent(paths, {c.archiveExisted, c.archiveExisted ? Earlier.size() : 0, Moved, OldData, NewData}));
    ASSERT_TRUE(testfiles::put(dat, c.data));
    if (!c.archive.isNull()) {
        ASSERT_TRUE(testfiles::put(old, c.archive));
    }

    EXPECT_EQ(told(recoverIntent(paths)), QString());
    EXPECT_EQ(contentOf(dat), c.data);
    EXPECT_EQ(QFile::exists(old), !c.archiveAfter.isNull());
    EXPECT_EQ(contentOf(old), c.archiveAfter);
    EXPECT_FALSE(QFile::exists(journal));
    // Once resolved, a second run finds nothing to do.
    EXPECT_EQ(told(recoverIntent(paths)), QString());
}

INSTANTIATE_TEST_SUITE_P(CleanCutShort, RecoverIntent, testing::ValuesIn(Cases), RowName());

TEST(RecoverIntentRecord, TornOrPlantedRecordsDoNoHarm)
{
    QTemporaryDir dir;
    const QString dat = dir.filePath("KOLVEN.DAT");
    const QString journal = dir.filePath("KOLVEN.JNL");
    const DataPaths paths = DataPaths::inFolder(dir.path());
    ASSERT_TRUE(testfiles::put(dat, OldData));
    ASSERT_TRUE(testfiles::put(dir.filePath("KOLVEN.OLD"), Earlier + Moved));

    // A file that is no record (clean-up never puts one in place unfinished)
    // is someone else's: named, and neither acted on nor removed.
    for (const QByteArray &other : {QByteArray("{\"archive\": \"KOLVEN.O"), QByteArray("notes: call the bank\n")}) {
        ASSERT_TRUE(testfiles::put(journal, other));
        EXPECT_NE(told(recoverIntent(paths)), QString());
        EXPECT_EQ(contentOf(journal), other);
        EXPECT_EQ(contentOf(dir.filePath("KOLVEN.OLD")), Earlier + Moved);
    }

    // A record whose lines are not at the archive's end takes nothing out of it.
    ASSERT_FALSE(recordIntent(paths, {true, 0, Moved, OldData, NewData}));
    EXPECT_NE(told(recoverIntent(paths)), QString());
    EXPECT_EQ(contentOf(dir.filePath("KOLVEN.OLD")), Earlier + Moved);
    EXPECT_TRUE(QFile::exists(journal));

    // An archive outside the folder is never touched.
    ASSERT_TRUE(testfiles::put(journal, "{\"archive\": \"../KOLVEN.OLD\", \"archiveSize\": \"0\"}"));
    EXPECT_NE(told(recoverIntent(paths)), QString());
    EXPECT_EQ(contentOf(dir.filePath("KOLVEN.OLD")), Earlier + Moved);
}

// A record the next writer must not act on: it names a file other than
// the archive, is not the user's, or is no record at all. A folder inside
// the temporary one holds the data, so that "../x" names a file outside it.
struct Planted {
    const char *name;
    // Puts the record in place of a proper one; false when this system cannot.
    bool (*plant)(const QString &journal, const QByteArray &proper);
    const char *reason; // what the message says
};

QByteArray namingArchive(const QByteArray &proper, const QString &archive)
{
    QJsonObject o = QJsonDocument::fromJson(proper).object();
    o.insert(QStringLiteral("archive"), archive);
    // The data file is as before the run, so that acting on the record would
    // remove the named file as made by the run, or empty the one that was there.
    const bool existed = archive == u"other.txt";
    o.insert(QStringLiteral("archiveExisted"), existed);
    o.insert(QStringLiteral("archiveSize"), QStringLiteral("0"));
    return QJsonDocument(o).toJson();
}

const Planted PlantedRecords[] = {
    {"naming the data file as the archive",
     [](const QString &j, const QByteArray &p) { return testfiles::put(j, namingArchive(p, "KOLVEN.DAT")); },
     "「KOLVEN.DAT」"},
    {"naming another file of the folder",
     [](const QString &j, const QByteArray &p) { return testfiles::put(j, namingArchive(p, "other.txt")); },
     "「other.txt」"},
    {"naming a file outside the folder",
     [](const QString &j, const QByteArray &p) { return testfiles::put(j, namingArchive(p, "../x")); }, "「../x」"},
    {"naming no archive",
     [](const QString &j, const QByteArray &p) {
         QJsonObject o = QJsonDocument::fromJson(p).object();
         o.remove(QStringLiteral("archive"));
         return testfiles::put(j, QJsonDocument(o).toJson());
     },
     "整理の記録の形をしていません"},
    {"a link to a record",
     [](const QString &j, const QByteArray &p) {
         const QString record = QFileInfo(j).dir().filePath("record.json");
         return testfiles::put(record, p) && QFile::link("record.json", j);
     },
     "リンクです"},
    {"a record grown to 4 GiB",
     [](const QString &j, const QByteArray &p) {
         QFile f(j);
         // Sparse: no disk is spent, but reading it whole would take 4 GiB.
         return testfiles::put(j, p) && f.resize(qint64(4) << 30);
     },
     "4096 バイトを超えて"},
    {"another user's record",
     [](const QString &j, const QByteArray &p) {
         return ::geteuid() == 0 && testfiles::put(j, p) && ::chown(QFile::encodeName(j).constData(), 4444, 4444) == 0;
     },
     "利用者 4444 のファイルです。4444 か管理者が削除してください"},
};

void PrintTo(const Planted &p, std::ostream *os) { *os << p.name; }

class PlantedRecord : public testing::TestWithParam<Planted> {};

TEST_P(PlantedRecord, IsRefusedByNameAndNoFileChanges)
{
    QTemporaryDir top;
    ASSERT_TRUE(QDir(top.path()).mkdir("data"));
    const QDir dir(top.filePath("data"));
    const DataPaths paths = DataPaths::inFolder(dir.path());
    ASSERT_FALSE(recordIntent(paths, {true, Earlier.size(), Moved, OldData, NewData}));
    const QByteArray proper = contentOf(paths.journal);
    ASSERT_TRUE(QFile::remove(paths.journal));
    if (!GetParam().plant(paths.journal, proper))
        GTEST_SKIP() << "cannot be planted here (another user's file needs root)";
    const std::pair<QString, QByteArray> files[] = {
        {paths.data, OldData},
        {paths.archive, Earlier + Moved},
        {dir.filePath("other.txt"), "other text\n"},
        {top.filePath("x"), "outside\n"},
    };
    for (const auto &[path, bytes] : files)
        ASSERT_TRUE(testfiles::put(path, bytes));
    const qint64 recordSize = QFileInfo(paths.journal).size();

    const QString message = told(recoverIntent(paths));
    EXPECT_TRUE(message.startsWith(
        QStringLiteral("前回の整理の記録 %1 を処理できません（").arg(QDir::toNativeSeparators(paths.journal))))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(GetParam().reason))) << message.toStdString();
    EXPECT_TRUE(message.endsWith(u"）。ファイルは変更していません。")) << message.toStdString();
    for (const auto &[path, bytes] : files)
        EXPECT_EQ(contentOf(path), bytes) << path.toStdString();
    EXPECT_EQ(QFileInfo(paths.journal).size(), recordSize) << "the record stays for its owner to look at";
}

INSTANTIATE_TEST_SUITE_P(CleanJournal, PlantedRecord, testing::ValuesIn(PlantedRecords), RowName());

} // namespace
