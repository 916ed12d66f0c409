/*
 * Checks how conflict copies of the data file, as file-sync tools name them, are found.
 * schedule::conflictCopies takes a folder listing, keeps only the names that follow a sync tool's
 * pattern for a conflicted KOLVEN.DAT, and pairs each with the date in its name, oldest first. A
 * parameterised suite feeds it listings of name lists. conflictCopiesBeside is then run against a
 * real temporary folder. wording::conflictCopiesNote is checked on the message it builds from
 * found copies.
 */
#include "schedule/conflictcopies.h"

#include "files.h"
#include "told.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using schedule::ConflictCopy;

namespace {

// One parameter set: a folder listing and the copies conflictCopies must return from it; name also
// labels the generated test through PrintTo and the instantiation's name generator.
struct NamesCase {
    const char *name;
    QStringList names;                  // what the data folder holds
    std::vector<ConflictCopy> expected; // oldest first
};

// Lets gtest show a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const NamesCase &c, std::ostream *os) { *os << c.name; }

class ConflictCopyNames : public testing::TestWithParam<NamesCase> {};

TEST_P(ConflictCopyNames, AreFoundWithTheirDates)
{
    // The whole vector is compared, so order counts as well as which names are found and their
    // dates.
    EXPECT_EQ(schedule::conflictCopies(GetParam().names), GetParam().expected);
}

// The program's own files in the data folder; cases that include them show that none of these
// names is ever taken for a conflict copy.
const QStringList OwnFiles{u"KOLVEN.DAT"_s, u"KOLVEN.OLD"_s, u"KOLVEN.INI"_s, u"KOLVEN.LCK"_s};

// near_misses holds names one detail off a match: lower case, the .OLD extension, a seven-digit
// date, a six-letter suffix, a four-digit time, another base name, an extra trailing suffix, or a
// copy marker without "conflicted"; none may match. In several_copies_oldest_first the copy timed
// 091500 on 2026-12-12 comes before the one timed 101500 on the same day. a_date_that_is_no_day
// rejects month 13 and February 30 even though the digits fit the pattern.
INSTANTIATE_TEST_SUITE_P(
    SyncTools, ConflictCopyNames,
    testing::Values(
        NamesCase{"only_the_program_s_own_files", OwnFiles, {}},
        NamesCase{"syncthing",
                  OwnFiles + QStringList{u"KOLVEN.sync-conflict-20261212-101500-ABCDEFG.DAT"_s},
                  {{u"KOLVEN.sync-conflict-20261212-101500-ABCDEFG.DAT"_s, {2026, 12, 12}}}},
        NamesCase{"nextcloud",
                  {u"KOLVEN.DAT"_s, u"KOLVEN (conflicted copy 2026-12-12 101500).DAT"_s},
                  {{u"KOLVEN (conflicted copy 2026-12-12 101500).DAT"_s, {2026, 12, 12}}}},
        NamesCase{"nextcloud_without_the_time",
                  {u"KOLVEN.DAT"_s, u"KOLVEN (conflicted copy 2026-12-01).DAT"_s},
                  {{u"KOLVEN (conflicted copy 2026-12-01).DAT"_s, {2026, 12, 1}}}},
        NamesCase{"nextcloud_with_the_user_s_name",
                  {u"KOLVEN (conflicted copy 山田 太郎 2027-01-03 080000).DAT"_s},
                  {{u"KOLVEN (conflicted copy 山田 太郎 2027-01-03 080000).DAT"_s, {2027, 1, 3}}}},
        NamesCase{"dropbox_with_a_japanese_name",
                  {u"KOLVEN (名前's conflicted copy 2026-12-12).DAT"_s},
                  {{u"KOLVEN (名前's conflicted copy 2026-12-12).DAT"_s, {2026, 12, 12}}}},
        NamesCase{"dropbox_with_a_curly_apostrophe_and_a_number",
                  {u"KOLVEN (山田 花子’s conflicted copy 2026-12-12 (1)).DAT"_s},
                  {{u"KOLVEN (山田 花子’s conflicted copy 2026-12-12 (1)).DAT"_s, {2026, 12, 12}}}},
        NamesCase{"several_copies_oldest_first",
                  OwnFiles
                      + QStringList{u"KOLVEN (太郎's conflicted copy 2026-12-20).DAT"_s,
                                    u"KOLVEN.sync-conflict-20261212-101500-ABCDEFG.DAT"_s,
                                    u"KOLVEN (conflicted copy 2026-12-12 091500).DAT"_s},
                  {{u"KOLVEN (conflicted copy 2026-12-12 091500).DAT"_s, {2026, 12, 12}},
                   {u"KOLVEN.sync-conflict-20261212-101500-ABCDEFG.DAT"_s, {2026, 12, 12}},
                   {u"KOLVEN (太郎's conflicted copy 2026-12-20).DAT"_s, {2026, 12, 20}}}},
        NamesCase{"near_misses",
                  {u"KOLVEN.DAT.backup"_s, u"KOLVEN.DAT~"_s, u"KOLVEN.DAT.sync-conflict-20261212-101500-ABCDEFG"_s,
                   u"kolven.sync-conflict-20261212-101500-ABCDEFG.dat"_s,
                   u"KOLVEN.sync-conflict-20261212-101500-ABCDEFG.OLD"_s,
                   u"KOLVEN.sync-conflict-2026121-101500-ABCDEFG.DAT"_s,
                   u"KOLVEN.sync-conflict-20261212-101500-ABCDEF.DAT"_s, u".syncthing.KOLVEN.DAT.tmp"_s,
                   u"~syncthing~KOLVEN.DAT.tmp"_s, u"MEMO.sync-conflict-20261212-101500-ABCDEFG.DAT"_s,
                   u"KOLVEN (conflicted copy 2026-12-12 101500).OLD"_s,
                   u"KOLVEN (conflicted copy 2026-12-12 1015).DAT"_s, u"KOLVEN (copy 2026-12-12 101500).DAT"_s,
                   u"KOLVEN (conflicted copy 2026-12-12 101500).DAT.part"_s,
                   u"KOLVEN (名前's conflicted copy 2026-12-12).OLD"_s,
                   u"KOLVEN 2 (名前's conflicted copy 2026-12-12).DAT"_s, u"KOLVEN (名前's copy 2026-12-12).DAT"_s},
                  {}},
        NamesCase{"a_date_that_is_no_day",
                  {u"KOLVEN.sync-conflict-20261312-101500-ABCDEFG.DAT"_s,
                   u"KOLVEN (conflicted copy 2026-02-30 101500).DAT"_s},
                  {}}),
    [](const auto &info) { return std::string(info.param.name); });

// The folder is listed as it is: a copy found there, nothing in a folder
// that cannot be listed.
TEST(ConflictCopiesBeside, ListsTheDataFolder)
{
    QTemporaryDir dir;
    // Only the names matter here; the content is just a header line.
    ASSERT_TRUE(testfiles::put(dir.filePath(u"KOLVEN.DAT"_s), "@10,2\r\n"));
    ASSERT_TRUE(testfiles::put(dir.filePath(u"KOLVEN (conflicted copy 2026-12-12 101500).DAT"_s), "@10,2\r\n"));
    const std::vector<ConflictCopy> expected{{u"KOLVEN (conflicted copy 2026-12-12 101500).DAT"_s, {2026, 12, 12}}};
    EXPECT_EQ(schedule::conflictCopiesBeside(schedule::DataPaths::inFolder(dir.path())), expected);
    // The inner path was never made, so the folder cannot be listed and the result is simply
    // empty, with no error to handle.
    EXPECT_TRUE(schedule::conflictCopiesBeside(schedule::DataPaths::inFolder(dir.filePath(u"missing"_s))).empty());
}

// The note names every copy with its date and says what the user does.
TEST(ConflictCopiesNote, NamesEachCopyAndWhatToDo)
{
    // No copies give an empty note, so the caller has nothing to show.
    EXPECT_TRUE(wording::conflictCopiesNote({}).isEmpty());
    const QString note = wording::conflictCopiesNote(
        {{u"KOLVEN (conflicted copy 2026-12-12 091500).DAT"_s, {2026, 12, 12}},
         {u"KOLVEN (太郎's conflicted copy 2026-12-20).DAT"_s, {2026, 12, 20}}});
    // Each copy appears as its file name directly followed by its date in full-width parentheses,
    // written year/month/day without leading zeros lost or added from the ConflictCopy date.
    EXPECT_TRUE(note.contains(u"KOLVEN (conflicted copy 2026-12-12 091500).DAT（2026/12/12）"_s)) << note.toStdString();
    EXPECT_TRUE(note.contains(u"KOLVEN (太郎's conflicted copy 2026-12-20).DAT（2026/12/20）"_s)) << note.toStdString();
    // The note must also carry the instruction to delete, not just the list of copies.
    EXPECT_TRUE(note.contains(u"削除"_s)) << note.toStdString();
}

} // namespace
