#include "schedule/cleanjournal.h"

#include "files.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

void PrintTo(const CutShort &c, std::ostream *os)
{
    *os << c.name;
}

const CutShort Cases[] = {
    {"before the append", OldData, Earlier, true, Earlier},
    {"halfway through the append", OldData, Earlier + "2001/8/", true, Earlier},
    {"after the append", OldData, Earlier + Moved, true, Earlier},
    {"after the replace", NewData, Earlier + Moved, true, Earlier + Moved},
    {"after the replace, with a line added since", NewData + "2099/3/3 new\r\n", Earlier + Moved, true, Earlier + Moved},
    {"archive made by the run, before the replace", OldData, Moved, false, QByteArray()},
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
    ASSERT_EQ(recordIntent(paths, {"KOLVEN.OLD", c.archiveExisted, c.archiveExisted ? Earlier.size() : 0, Moved,
                                     OldData, NewData}),
              QString());
    ASSERT_TRUE(testfiles::put(dat, c.data));
    if (!c.archive.isNull()) {
        ASSERT_TRUE(testfiles::put(old, c.archive));
    }

    EXPECT_EQ(recoverIntent(paths), QString());
    EXPECT_EQ(contentOf(dat), c.data);
    EXPECT_EQ(QFile::exists(old), !c.archiveAfter.isNull());
    EXPECT_EQ(contentOf(old), c.archiveAfter);
    EXPECT_FALSE(QFile::exists(journal));
    // Once resolved, a second run finds nothing to do.
    EXPECT_EQ(recoverIntent(paths), QString());
}

INSTANTIATE_TEST_SUITE_P(CleanCutShort, RecoverIntent, testing::ValuesIn(Cases), [](const auto &info) {
    std::string name = info.param.name;
    for (char &ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

TEST(RecoverIntentRecord, TornOrPlantedRecordsDoNoHarm)
{
    QTemporaryDir dir;
    const QString dat = dir.filePath("KOLVEN.DAT");
    const QString journal = dir.filePath("KOLVEN.JNL");
    const DataPaths paths = DataPaths::inFolder(dir.path());
    ASSERT_TRUE(testfiles::put(dat, OldData));
    ASSERT_TRUE(testfiles::put(dir.filePath("KOLVEN.OLD"), Earlier + Moved));

    // Cut short while it was written: never acted on.
    ASSERT_TRUE(testfiles::put(journal, "{\"archive\": \"KOLVEN.O"));
    EXPECT_EQ(recoverIntent(paths), QString());
    EXPECT_FALSE(QFile::exists(journal));
    EXPECT_EQ(contentOf(dir.filePath("KOLVEN.OLD")), Earlier + Moved);

    // An archive outside the folder is never touched.
    ASSERT_TRUE(testfiles::put(journal, "{\"archive\": \"../KOLVEN.OLD\", \"archiveSize\": \"0\"}"));
    EXPECT_EQ(recoverIntent(paths), QString());
    EXPECT_EQ(contentOf(dir.filePath("KOLVEN.OLD")), Earlier + Moved);
}

} // namespace
