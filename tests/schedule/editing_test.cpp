/*
 * Tests DataEdit, which turns the data file into the edit window's text with begin and writes the
 * edited text back with save, and prepareDataFiles, which sets up a data folder. save merges the
 * edit into the file as it is on disk at that moment: it keeps the bytes of untouched lines and
 * lines other programs added, asks before overwriting a header changed on both sides, and refuses
 * text beyond the read limits or outside the file's encoding without writing. Each test checks the
 * outcome, any error sentence and the file's bytes afterwards.
 */
#include "schedule/editing.h"

#include "diskfull.h"
#include "files.h"
#include "lowspace.h"
#include "mustput.h"
#include "rowname.h"
#include "told.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace schedule;
using testfiles::contentOf;
using testfiles::mustPut;
using EditOutcome = DataEdit::Outcome;

namespace {

// A fixed day for begin, so results do not depend on the day the tests run.
const QDate TodayOfEdits(2001, 8, 1);

// A folder for one test's data file.
class DataEditFile : public testing::Test {
protected:
    QTemporaryDir dir;
    // dat and paths are built from dir, so dir must stay declared before them for member
    // initialisation order.
    const QString dat = dir.filePath(u"KOLVEN.DAT"_s);
    const DataPaths paths = DataPaths::inFolder(dir.path());
};

// LF-only lines, a kanji stored in its second code (0xED40) and an entry
// typed into the empty line after the header.
TEST_F(DataEditFile, SavingKeepsTheBytesOfEveryUnchangedLine)
{
    mustPut(dat, "@10,2\n\xed\x40 x\n2001/8/5 a\n");
    DataEdit edit(paths);
    const DataEdit::Begun begun = edit.begin(TodayOfEdits, {});
    ASSERT_EQ(told(begun.error), QString());
    // The edit text puts an empty entry line after the header and lists the lines in another order
    // than the file; the 0xED40 kanji shows as U+7E8A. Caret 6 is just past "@10,2\n", five
    // characters and the line feed, at the start of that empty line.
    EXPECT_EQ(begun.text, u"@10,2\n\n2001/8/5 a\n\u7e8a x\n"_s);
    EXPECT_EQ(begun.caret, 6);

    QString text = begun.text;
    text.insert(begun.caret, u"8/5 花火"_s);
    // The file takes the edit's line order, keeps 0xED40 for the untouched line, and gains an
    // empty last line because the edit text ends in a line feed.
    const DataEdit::Saved saved = edit.save(text);
    EXPECT_EQ(saved.outcome, EditOutcome::Saved);
    // The file's own LF line breaks stay.
    EXPECT_EQ(contentOf(dat), "@10,2\n8/5 \x89\xd4\x89\xce\n2001/8/5 a\n\xed\x40 x\n\n");
}

// The next read would refuse a text beyond the limits: it is not saved, and
// the user is told which limit.
TEST_F(DataEditFile, TextBeyondTheLimitsIsNotSaved)
{
    mustPut(dat, "@10,2\n");
    DataEdit edit(paths);
    const DataEdit::Begun begun = edit.begin(TodayOfEdits, {});
    // One line of MaxLineCharacters + 1 characters exceeds the line length limit that the next
    // read would enforce.
    const DataEdit::Saved saved = edit.save(begun.text + QString(MaxLineCharacters + 1, u'x'));
    EXPECT_EQ(saved.outcome, EditOutcome::Failed);
    EXPECT_TRUE(told(saved.error).contains(u"1 行に扱える長さ"_s)) << told(saved.error).toStdString();
    EXPECT_EQ(contentOf(dat), "@10,2\n");
}

TEST_F(DataEditFile, UnchangedTextWritesNothing)
{
    mustPut(dat, "@10,2\n2001/8/5 a\n");
    DataEdit edit(paths);
    const DataEdit::Begun begun = edit.begin(TodayOfEdits, {});
    // Text equal to the begun text counts as unchanged: save reports Unchanged and the file keeps
    // its bytes.
    EXPECT_FALSE(edit.isChanged(begun.text));
    EXPECT_EQ(edit.save(begun.text).outcome, EditOutcome::Unchanged);
    EXPECT_EQ(contentOf(dat), "@10,2\n2001/8/5 a\n");
}

// ---- Saving over a file another program changed -------------------------

// The file as editing began; its edit text is "@10,2\n\n2001/8/5 a\n8/6 b\n".
const QByteArray ReadAtBegin = "@10,2\r\n2001/8/5 a\r\n8/6 b\r\n";

// One merge case: the edit replaces replace with with in the begun text, the file on disk is then
// set to now or removed before save, and saved is the file expected afterwards.
struct ChangedCase {
    const char *name;
    QString replace;               // the edit: this part of the edit text
    QString with;                  // becomes this
    std::optional<QByteArray> now; // the file by then; none: removed
    QByteArray saved;
};

void PrintTo(const ChangedCase &c, std::ostream *os) { *os << c.name; }

// Typed fills the empty entry line that the begun text holds after the header.
const QString EntryLine = u"@10,2\n\n"_s;
const QString Typed = u"@10,2\n8/7 mine\n"_s;

// Lines another program added are kept after the edit's lines; lines gone from the file meanwhile
// are not restored; the edit's deletions and changes apply where the line stands; a file now in
// UTF-8 with LF keeps both. A removed file is rebuilt from the edit alone in CR LF, ending in the
// edit's empty last line.
const ChangedCase ChangedCases[] = {
    {"a line another program added stays", EntryLine, Typed, ReadAtBegin + "9/1 theirs\r\n",
     "@10,2\r\n8/7 mine\r\n2001/8/5 a\r\n8/6 b\r\n9/1 theirs\r\n"},
    {"a line archived meanwhile does not come back", EntryLine, Typed, "@10,2\r\n8/6 b\r\n",
     "@10,2\r\n8/7 mine\r\n8/6 b\r\n"},
    {"a line deleted in the window stays deleted", u"8/6 b\n"_s, QString(), ReadAtBegin + "9/1 theirs\r\n",
     "@10,2\r\n2001/8/5 a\r\n9/1 theirs\r\n"},
    {"a changed line is changed in place", u"8/6 b"_s, u"8/6 B"_s, ReadAtBegin + "9/1 theirs\r\n",
     "@10,2\r\n2001/8/5 a\r\n8/6 B\r\n9/1 theirs\r\n"},
    {"another program's line keeps its second code of a kanji", EntryLine, Typed, ReadAtBegin + "\xed\x40 y\r\n",
     "@10,2\r\n8/7 mine\r\n2001/8/5 a\r\n8/6 b\r\n\xed\x40 y\r\n"},
    {"a file saved meanwhile in UTF-8 with LF keeps them", EntryLine, u"@10,2\n8/7 花火\n"_s,
     "\xEF\xBB\xBF@10,2\n2001/8/5 a\n8/6 b\n9/1 予定\n", "\xEF\xBB\xBF@10,2\n8/7 花火\n2001/8/5 a\n8/6 b\n9/1 予定\n"},
    {"a file removed meanwhile is made from the edit", EntryLine, Typed, std::nullopt,
     "@10,2\r\n8/7 mine\r\n2001/8/5 a\r\n8/6 b\r\n\r\n"},
};

class SavingOverAChangedFile : public testing::TestWithParam<ChangedCase> {
protected:
    QTemporaryDir dir;
    const QString dat = dir.filePath(u"KOLVEN.DAT"_s);
};

TEST_P(SavingOverAChangedFile, MergesTheEditIntoTheFileAsItIs)
{
    const ChangedCase &c = GetParam();
    mustPut(dat, ReadAtBegin);
    DataEdit edit(DataPaths::inFolder(dir.path()));
    const QString begun = edit.begin(TodayOfEdits, {}).text;
    ASSERT_EQ(begun, u"@10,2\n\n2001/8/5 a\n8/6 b\n"_s);
    const QString text = QString(begun).replace(c.replace, c.with);
    // This assertion makes sure the replacement really happened, so each case saves a real edit.
    ASSERT_NE(text, begun);
    // The file is changed or removed after begin, as another program might while the window is
    // open.
    if (c.now)
        mustPut(dat, *c.now);
    else
        ASSERT_TRUE(QFile::remove(dat));

    const DataEdit::Saved saved = edit.save(text);
    EXPECT_EQ(told(saved.error), QString());
    EXPECT_EQ(saved.outcome, EditOutcome::Saved);
    EXPECT_EQ(contentOf(dat), c.saved);
}

INSTANTIATE_TEST_SUITE_P(DataEdit, SavingOverAChangedFile, testing::ValuesIn(ChangedCases), RowName());

// Line 1 changed in the edit and by another program: nothing is written
// until the user says to keep the edited one; the other program's lines
// stay all the same.
TEST_F(DataEditFile, HeaderChangedOnBothSidesIsOnlySavedWhenAsked)
{
    mustPut(dat, "@10,2\r\n2001/8/5 a\r\n");
    DataEdit edit(paths);
    // The edit changes the header to @3,0 while the other program changes it to @5,1 and adds a
    // line.
    const QString text = QString(edit.begin(TodayOfEdits, {}).text).replace(u"@10,2"_s, u"@3,0"_s);
    mustPut(dat, "@5,1\r\n2001/8/5 a\r\n2001/8/6 theirs\r\n");

    const DataEdit::Saved asked = edit.save(text);
    EXPECT_EQ(asked.outcome, EditOutcome::ChangedOnDisk);
    // The conflict holds the edit's header first, then the one on disk.
    EXPECT_EQ(asked.conflict, (HeaderConflict{u"@3,0"_s, u"@5,1"_s}));
    EXPECT_EQ(contentOf(dat), "@5,1\r\n2001/8/5 a\r\n2001/8/6 theirs\r\n");

    // Passing true keeps the edited header; the other program's added line still stays.
    EXPECT_EQ(edit.save(text, true).outcome, EditOutcome::Saved);
    EXPECT_EQ(contentOf(dat), "@3,0\r\n2001/8/5 a\r\n2001/8/6 theirs\r\n");
}

// A line of the edit that the file's new encoding cannot hold is named by
// its line in the edit, and nothing is written.
TEST_F(DataEditFile, EditLineTheChangedFileCannotHoldIsNamedInTheEdit)
{
    mustPut(dat, "@10,2\n2001/8/5 予定\n");
    DataEdit edit(paths);
    const QString text = edit.begin(TodayOfEdits, {}).text + u"8/7 🎆"_s;
    mustPut(dat, "@10,2\r\n2001/8/5 a\r\n");

    const DataEdit::Saved saved = edit.save(text);
    EXPECT_EQ(saved.outcome, EditOutcome::Unencodable);
    ASSERT_TRUE(saved.problem);
    EXPECT_EQ(saved.problem->line, 4);
    EXPECT_EQ(saved.problem->character, u"🎆"_s);
    EXPECT_EQ(contentOf(dat), "@10,2\r\n2001/8/5 a\r\n");
}

TEST_F(DataEditFile, CharacterOutsideCodePage932IsNamedWithItsLine)
{
    mustPut(dat, "@10,2\r\n");
    DataEdit edit(paths);
    const QString text = edit.begin(TodayOfEdits, {}).text + u"2001/8/5 a\U0001F600b"_s;
    const DataEdit::Saved saved = edit.save(text);
    EXPECT_EQ(saved.outcome, EditOutcome::Unencodable);
    ASSERT_TRUE(saved.problem);
    EXPECT_EQ(saved.problem->line, 3);
    EXPECT_EQ(saved.problem->character, u"\U0001F600"_s);
    EXPECT_EQ(contentOf(dat), "@10,2\r\n");
}

TEST(DataEdit, FailedWriteLeavesTheFileAndSaysWhy)
{
    // The added text is about 36,000 bytes, far more than the 4 * 1024 given to LowSpace.
    LowSpace disk(4 * 1024);
    const QString dat = disk.filePath(u"KOLVEN.DAT"_s);
    mustPut(dat, "@10,2\r\n");
    DataEdit edit(DataPaths::inFolder(QFileInfo(dat).path()));
    QString text = edit.begin(TodayOfEdits, {}).text;
    for (int i = 0; i < 1000; ++i)
        text += u"2001/8/5 a line that fills the disk\n"_s;
    DataEdit::Saved saved;
    // The save runs only while the disk is full; the error names the file in native separators and
    // its old content stays.
    disk.whileFull([&] { saved = edit.save(text); });
    EXPECT_EQ(saved.outcome, EditOutcome::Failed);
    EXPECT_TRUE(told(saved.error).contains(QDir::toNativeSeparators(dat))) << told(saved.error).toStdString();
    EXPECT_EQ(contentOf(dat), "@10,2\r\n");
}

TEST(DataEdit, UnreadableFileBeginsNothing)
{
    QTemporaryDir dir;
    DataEdit edit(DataPaths::inFolder(dir.path()));
    // The folder holds no data file, so begin gives an error naming KOLVEN.DAT.
    EXPECT_TRUE(told(edit.begin(TodayOfEdits, {}).error).contains(u"KOLVEN.DAT"_s));
}

TEST(PrepareDataFiles, FirstRunMakesTheFileWithTheDefaultHeader)
{
    QTemporaryDir dir;
    // The first call in an empty folder creates the data file holding only the header @10,2 with
    // CR LF and reports created; the second finds it and creates nothing.
    const DataFiles first = prepareDataFiles(dir.path(), {});
    EXPECT_EQ(told(first.error), QString());
    EXPECT_TRUE(first.created);
    ASSERT_TRUE(first.paths);
    EXPECT_EQ(contentOf(first.paths->data), "@10,2\r\n");
    EXPECT_EQ(first.paths->archive, dir.filePath(u"KOLVEN.OLD"_s));

    const DataFiles second = prepareDataFiles(dir.path(), {});
    EXPECT_FALSE(second.created);
    EXPECT_EQ(told(second.error), QString());
}

TEST(PrepareDataFiles, NamedFolderMustBeAFolderThatExists)
{
    QTemporaryDir dir;
    mustPut(dir.filePath(u"file"_s), "x");
    // A missing path and a plain file are told apart by their sentences, and neither yields paths.
    const std::pair<QString, QString> cases[] = {
        {dir.filePath(u"missing"_s), u"がありません"_s},
        {dir.filePath(u"file"_s), u"はフォルダではありません"_s},
    };
    for (const auto &[folder, says] : cases) {
        SCOPED_TRACE(folder.toStdString());
        const DataFiles files = prepareDataFiles(folder, {});
        EXPECT_TRUE(told(files.error).contains(QDir::toNativeSeparators(folder))) << told(files.error).toStdString();
        EXPECT_TRUE(told(files.error).contains(says)) << told(files.error).toStdString();
        EXPECT_FALSE(files.paths);
    }
}

TEST(PrepareDataFiles, FullDiskCreatesNoEmptyFile)
{
    // A size of 0 leaves no room, so even the first file the run creates fails.
    LowSpace disk(0);
    QString folder = QFileInfo(disk.filePath(u"x"_s)).path();
    DataFiles files;
    disk.whileFull([&] { files = prepareDataFiles(folder, {}); });
    EXPECT_FALSE(files.created);
    // The first file the run makes is the lock file.
    expectDiskFullError(disk, told(files.error), disk.filePath(u"KOLVEN.LCK"_s));
    // The failure leaves no empty data file behind.
    EXPECT_FALSE(QFile::exists(disk.filePath(u"KOLVEN.DAT"_s)));
}

} // namespace
