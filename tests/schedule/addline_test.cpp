/*
 * Tests addLine, which appends one schedule line to the data file KOLVEN.DAT in a folder and
 * returns an outcome, the new line's number, any check findings and any error. The byte cases
 * check that the line is written in the file's own encoding and line break, and that a missing
 * file or folder is handled as MissingFolder allows. The refusal cases check that lines over a
 * limit, or that cannot be stored, leave the file unchanged and get a message naming the reason.
 * The last test shows that a line check reports is added only when the fifth argument is true.
 */
#include "schedule/addline.h"

#include "files.h"
#include "rowname.h"
#include "told.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <optional>

using namespace Qt::StringLiterals;
using namespace schedule;
using testfiles::contentOf;
using testfiles::cp932;
using AddOutcome = AddResult::Outcome;

namespace {

// The day every add is checked against, unless a test passes another.
const QDate TodayOfAdds(2001, 8, 10);
// Dated far past TodayOfAdds, so check has nothing to report and the byte cases can reach Added
// without forcing.
const QString Line = u"2099/12/24 ケーキを受け取る"_s;
// The UTF-8 byte order mark, EF BB BF.
const QByteArray Bom = "\xEF\xBB\xBF";

// ---- The bytes a file has after the line is added -------------------------

struct BytesCase {
    const char *name;
    std::optional<QByteArray> before; // none: no data file
    // When false, the test points addLine at a folder two levels below the temporary one that does
    // not exist yet.
    bool folderExists;
    // Whether addLine may make the missing folder or must refuse.
    MissingFolder missing;
    QString line;
    std::optional<QByteArray> after; // none: no data file
};

// Lets googletest name a failing case by its name rather than dumping the struct's bytes.
void PrintTo(const BytesCase &c, std::ostream *os) { *os << c.name; }

// The after bytes show the rules kept. The added line takes the file's encoding: code page 932
// when the existing bytes allow it, UTF-8 after a byte order mark or when the file already holds
// UTF-8. It takes CR LF unless the file uses LF. A last line without a break gets one first. A
// missing or empty file gets the header @10,2.
const BytesCase BytesCases[] = {
    {"code page 932 with CR LF", "@10,2\r\n2099/1/1 \x97\\\x92\xe8\r\n", true, MissingFolder::Refuse, Line,
     "@10,2\r\n2099/1/1 \x97\\\x92\xe8\r\n" + cp932(Line) + "\r\n"},
    {"UTF-8 with a byte order mark", Bom + "@10,2\r\n2099/1/1 予定\r\n", true, MissingFolder::Refuse, Line,
     Bom + "@10,2\r\n2099/1/1 予定\r\n" + Line.toUtf8() + "\r\n"},
    {"UTF-8 without a byte order mark, LF", "@10,2\n2099/1/1 予定\n", true, MissingFolder::Refuse, Line,
     "@10,2\n2099/1/1 予定\n" + Line.toUtf8() + "\n"},
    {"UTF-8 takes a character code page 932 lacks", "@10,2\n2099/1/1 予定\n", true, MissingFolder::Refuse,
     u"2099/1/2 🎂"_s, "@10,2\n2099/1/1 予定\n" + u"2099/1/2 🎂\n"_s.toUtf8()},
    {"last line without a line break", "@10,2\r\n2099/1/1 a", true, MissingFolder::Refuse, Line,
     "@10,2\r\n2099/1/1 a\r\n" + cp932(Line) + "\r\n"},
    {"last line without a line break, LF", "@10,2\n2099/1/1 a", true, MissingFolder::Refuse, Line,
     "@10,2\n2099/1/1 a\n" + cp932(Line) + "\n"},
    {"header alone without a line break", "@10,2", true, MissingFolder::Refuse, Line,
     "@10,2\r\n" + cp932(Line) + "\r\n"},
    {"a tab in the text kept", "@10,2\r\n", true, MissingFolder::Refuse, u"2099/1/1 a\tb"_s,
     "@10,2\r\n2099/1/1 a\tb\r\n"},
    {"missing file", std::nullopt, true, MissingFolder::Refuse, Line, "@10,2\r\n" + cp932(Line) + "\r\n"},
    {"empty file", "", true, MissingFolder::Refuse, Line, "@10,2\r\n" + cp932(Line) + "\r\n"},
    {"byte order mark alone", Bom, true, MissingFolder::Refuse, Line, Bom + "@10,2\r\n" + Line.toUtf8() + "\r\n"},
    {"missing default folder", std::nullopt, false, MissingFolder::Make, Line, "@10,2\r\n" + cp932(Line) + "\r\n"},
    {"missing named folder", std::nullopt, false, MissingFolder::Refuse, Line, std::nullopt},
};

class AddLineBytes : public testing::TestWithParam<BytesCase> {};

TEST_P(AddLineBytes, FileHoldsTheLineInItsOwnEncodingAndLineBreak)
{
    const BytesCase &c = GetParam();
    QTemporaryDir dir;
    // Both levels, made and kolven, are missing, so the Make case passes only if addLine makes the
    // whole path.
    const QString folder = c.folderExists ? dir.path() : dir.filePath(u"made/kolven"_s);
    const QString dat = QDir(folder).filePath(u"KOLVEN.DAT"_s);
    if (c.before) {
        ASSERT_TRUE(testfiles::put(dat, *c.before));
    }

    // Not forced; with Line dated 2099 nothing is reported, so any outcome other than Added comes
    // from the file or folder itself.
    const AddResult r = addLine(folder, c.missing, c.line, TodayOfAdds, false);
    // No after bytes means refusal: the message must name the folder in the platform's separators,
    // and no folder may be made.
    if (!c.after) {
        EXPECT_EQ(r.outcome, AddOutcome::Refused);
        EXPECT_TRUE(told(r.error).contains(QDir::toNativeSeparators(folder))) << told(r.error).toStdString();
        EXPECT_FALSE(QFileInfo::exists(folder));
        return;
    }
    EXPECT_EQ(r.outcome, AddOutcome::Added) << told(r.error).toStdString();
    EXPECT_EQ(contentOf(dat), *c.after);
    // The 1-based number of the added line equals the expected file's line count; for the first
    // case that is header, old line and new line, so 3.
    EXPECT_EQ(r.line, splitLines(files::readableText(*c.after)).size());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{u"KOLVEN.DAT"_s}) << "no temporary file is left";
}

INSTANTIATE_TEST_SUITE_P(AddLine, AddLineBytes, testing::ValuesIn(BytesCases), RowName());

// ---- Lines that are not added ---------------------------------------------

struct RefusalCase {
    const char *name;
    QByteArray before;
    QString line;
    QString says;
};

void PrintTo(const RefusalCase &c, std::ostream *os) { *os << c.name; }

// Lines of a thousand bytes up to just under the size limit, and what is left.
const QByteArray NearlyFull = [] {
    // Each line is 9 + 989 + 2 = 1000 bytes.
    const QByteArray line = "2099/1/1 " + QByteArray(989, 'x') + "\r\n";
    // After the 7-byte header, as many whole 1000-byte lines as fit below MaxDataFileBytes.
    return "@10,2\r\n" + line.repeated((MaxDataFileBytes - 7) / line.size());
}();

// says is a fragment the refusal message must contain.
const RefusalCase RefusalCases[] = {
    // Half-width katakana ﾃｽ is C3 BD in code page 932, which is also UTF-8.
    {"code page 932 bytes that read as UTF-8", "@10,2\r\n2099/1/1 a\r\n", u"ﾃｽ"_s, u"UTF-8"_s},
    {"a character code page 932 lacks", "@10,2\r\n", u"2099/1/1 🎂"_s, u"「🎂」"_s},
    {"a line over the length limit", "@10,2\r\n", u"2099/1/1 "_s + QString(MaxLineCharacters, u'x'), u"10,009 文字"_s},
    {"a line over the line limit", "@10,2\r\n" + QByteArray("2099/1/1 x\r\n").repeated(MaxDataFileLines - 1),
     u"2099/1/1 x"_s, u"100,001 行"_s},
    {"a line over the size limit", NearlyFull, u"2099/1/1 "_s + QString(MaxDataFileBytes - NearlyFull.size(), u'x'),
     u"8 MB"_s},
    {"a paragraph separator", "@10,2\r\n", u"2099/1/1 a\u2029b"_s, u"改行"_s},
    {"delete", "@10,2\r\n", u"2099/1/1 a\u007fb"_s, u"U+007F"_s},
};

class AddLineRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(AddLineRefusal, FileIsLeftAsItWasAndTheReasonNamesIt)
{
    const RefusalCase &c = GetParam();
    QTemporaryDir dir;
    const QString dat = dir.filePath(u"KOLVEN.DAT"_s);
    ASSERT_TRUE(testfiles::put(dat, c.before));

    // Forced, so these refusals do not come from check, and even force does not add such lines.
    const AddResult r = addLine(dir.path(), MissingFolder::Refuse, c.line, TodayOfAdds, true);
    EXPECT_EQ(r.outcome, AddOutcome::Refused);
    EXPECT_TRUE(told(r.error).startsWith(u"データファイル "_s + QDir::toNativeSeparators(dat)))
        << told(r.error).toStdString();
    EXPECT_TRUE(told(r.error).contains(c.says)) << told(r.error).toStdString();
    EXPECT_TRUE(told(r.error).endsWith(u"行は加えていません。"_s)) << told(r.error).toStdString();
    // The file's bytes are unchanged, down to its line breaks.
    EXPECT_EQ(contentOf(dat), c.before);
}

INSTANTIATE_TEST_SUITE_P(AddLine, AddLineRefusal, testing::ValuesIn(RefusalCases), RowName());

// ---- What check says ------------------------------------------------------

// A one-off entry already past is what check reports: only the new line's
// findings count, in check's own words, and force adds it all the same.
TEST(AddLineCheck, ReportedLineIsAddedOnlyWhenForced)
{
    QTemporaryDir dir;
    const QString dat = dir.filePath(u"KOLVEN.DAT"_s);
    // Line 2 is reported too, but it is not the line being added.
    const QByteArray before = "@10,2\r\n2001/7/1 past\r\n";
    ASSERT_TRUE(testfiles::put(dat, before));
    const QString line = u"2001/8/1 also past"_s;

    std::vector<Finding> expected;
    for (const Finding &f : checkDataFile(decodeDataFile(before + line.toLatin1() + "\r\n"), TodayOfAdds)) {
        if (f.line == 3)
            expected.push_back(f);
    }
    // Without this, an empty expected list would match a report with no findings.
    ASSERT_FALSE(expected.empty());

    const AddResult reported = addLine(dir.path(), MissingFolder::Refuse, line, TodayOfAdds, false);
    EXPECT_EQ(reported.outcome, AddOutcome::Reported);
    EXPECT_EQ(reported.line, 3);
    EXPECT_EQ(reported.findings, expected);
    // A reported line is not written.
    EXPECT_EQ(contentOf(dat), before);

    // Not yet past on the day given as today: nothing to report.
    const AddResult onItsDay = addLine(dir.path(), MissingFolder::Refuse, u"2001/8/1 not yet"_s, QDate(2001, 7, 31),
                                       false);
    EXPECT_EQ(onItsDay.outcome, AddOutcome::Added);

    const AddResult forced = addLine(dir.path(), MissingFolder::Refuse, line, TodayOfAdds, true);
    EXPECT_EQ(forced.outcome, AddOutcome::Added);
    EXPECT_EQ(forced.line, 4);
    EXPECT_EQ(contentOf(dat), before + "2001/8/1 not yet\r\n" + line.toLatin1() + "\r\n");
}

} // namespace
