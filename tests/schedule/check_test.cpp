/*
 * Tests checkDataFile, which reads each line of a data file against a given today and returns
 * findings, each with a line number and a Found value. foundOn places one line under a header and
 * collects what check finds on it. The tests cover lines check must accept, the values each kind
 * of finding carries, and a damaged header, whose defaults still decide later findings.
 */
#include "schedule/check.h"

#include "datafiles.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace schedule;
using testfiles::fileOf;

namespace {

// The day every check in this file runs against.
const QDate Today(2001, 8, 10);

// What check finds on one line under the header, which must all be of line 2.
std::vector<Found> foundOn(const QString &line, const QString &header = u"@10,2"_s)
{
    std::vector<Found> found;
    for (const Finding &f : checkDataFile(fileOf({header, line}), Today)) {
        EXPECT_EQ(f.line, 2) << line.toStdString();
        found.push_back(f.found);
    }
    return found;
}

TEST(CheckDataFile, LinesReadAsWrittenAreNotReported)
{
    // With header @10,2, 2001/8/8 is kept because 8/8 plus 2 after-days is 8/10, not before Today.
    const char16_t *lines[] = {
        u"15 給料日",
        u"28 x",
        u"水 ゴミ出し",
        u"4土 x",
        u"5/2日 母の日",
        u"2/28 x",
        u"4/30 x",
        u"2004/2/29 a real leap day",
        u"1/8/20 two-digit year",
        u"2001/8/8 kept: 8 + 2 days is not before the 10th",
        u"2001/8/5 -9 kept by its after-days",
        u"8/5 +3-1 会議 10:00",
        u"水 午後3時半 歯医者",
        u"水 会議 15:00 - 24:00",
        u"水 試合の結果 3:2",
        u"水 会議 15:00 から",
        u"8/5 +100-10 a 7-character token outside a one-off",
        u"2001/8/20 +12345 a 6-character token",
        u"8/5 -5℃の予報",
        u"メモ",
        u"3時に電話",
        u"水曜は休み",
        u" 8/15 a leading space shows a line every day on purpose",
        u"メモ 内容",
        u";32 comments are not read",
        u"",
    };
    for (const char16_t *line : lines)
        EXPECT_EQ(foundOn(QString::fromUtf16(line)), std::vector<Found>{}) << QString::fromUtf16(line).toStdString();
}

// The values a finding carries are those the grammar and the calendar
// decided; the words for each are tested with the wording.
TEST(CheckDataFile, FindingsCarryWhatTheCalendarDecided)
{
    // The written text a finding carries when it differs from the value read, as in the full-width
    // case; empty when the field was read as written.
    const std::optional<QString> asWritten;
    // Worked rolls: month 14 is 14 - 12 = 2 of the next year, and month -1 is 11. For 0/0, month 0
    // is the December before and day 0 the last day of the month before it, giving 11/30.
    const struct {
        const char *name;
        const char16_t *line;
        std::vector<Found> found;
    } cases[] = {
        {"yearly month 14 is February of the next year",
         u"14/5水 x",
         {YearlyNthMoves{14, 2, asWritten, 5, 4, NthReach::FirstOfNextWhenFour}}},
        {"yearly month -1 is November", u"-1/3月 x", {YearlyNthMoves{-1, 11, asWritten, 3, 2, NthReach::WithinMonth}}},
        {"full-width n is read as 0",
         u"5/０日 x",
         {YearlyNthMoves{5, 5, u"０日"_s, 0, 1, NthReach::LastOfMonthBefore}}},
        {"monthly nth beyond 5", u"7水 x", {MonthlyNthLeaves{7, 4, NthReach::AfterMonth}}},
        {"monthly 31", u"31 x", {MonthlyDayRolls{31, MonthDay{5, 1}, MonthDay{3, 3}, MonthDay{3, 2}}}},
        {"monthly 29 stays in leap Februaries",
         u"29 x",
         {MonthlyDayRolls{29, std::nullopt, MonthDay{3, 1}, std::nullopt}}},
        {"yearly 2/29", u"2/29 x", {YearlyDateRolls{{2, 29}, {3, 1}, {2, 29}}}},
        {"yearly 0/0", u"0/0 x", {YearlyDateRolls{{0, 0}, {11, 30}, {11, 30}}}},
        {"one-off rolls into the next year", u"2026/13/1 x", {OneOffRolls{u"2026/13/1"_s, QDate(2027, 1, 1)}}},
        {"one-off two-digit year rolls", u"26/2/29 x", {OneOffRolls{u"26/2/29"_s, QDate(2026, 3, 1)}}},
        {"one-off in 1899 is a day like any other", u"1899/1/1 x", {Archived{}}},
        {"one-off after year 9999", u"10000/1/1 x", {OutsideYears{u"10000/1/1"_s}}},
        {"one-off on day 0 of year 100", u"100/1/0 x", {OutsideYears{u"100/1/0"_s}}},
        {"tab after the date field", u"8/5\t会議", {BlankNotASpace{u"8/5"_s, u'\t'}}},
        {"token too long for the view",
         u"8/5 +1-2-3-4-5 x",
         {TokenReadAsText{u"+1-2-3-4-5"_s, TokenFault::TooLong, 8}}},
        {"token clean-up does not read", u"2001/9/1 +1000-10 x", {TokenNotCleaned{u"+1000-10"_s, 2}}},
        {"token days out of range", u"5/2日 +40000 x", {TokenOutOfRange{u"+40000"_s}}},
        {"field out of range", u"8/40000 x", {NotADate{AlwaysShownReason::OutOfRange, u"40000"_s}}},
        {"hour 25 before the text", u"水 25:00 会議", {TimeNotRead{u"25:00"_s}}},
        {"minute 60 after the text", u"水 会議 9:60", {TimeNotRead{u"9:60"_s}}},
        {"70 minutes", u"水 15時70分 歯医者", {TimeNotRead{u"15時70分"_s}}},
        {"24:00 as a start", u"水 24:00 x", {TimeNotRead{u"24:00"_s}}},
        {"noon or midnight after 午後", u"水 午後12時 昼食会", {TimeNotRead{u"午後12時"_s}}},
        {"a range ending at 25:00", u"水 x 22:00-25:00", {TimeNotRead{u"22:00-25:00"_s}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(foundOn(QString::fromUtf16(c.line)), c.found) << c.name;
}

TEST(CheckDataFile, DamagedHeaderIsLineOneAndItsDefaultsGoOn)
{
    EXPECT_EQ(checkDataFile(fileOf({u"@,9"_s}), Today),
              (std::vector<Finding>{{1, DamagedHeader{HeaderFault::NoDays, NoticeDays{10, 2}}}}));

    // The after-days of the header decide what clean-up archives.
    EXPECT_EQ(foundOn(u"2001/8/5 x"_s, u"@10,5"_s), std::vector<Found>{});
    // 8/5 plus 5 after-days is 8/10, not before Today, so it is kept; plus 4 is 8/9, so clean-up
    // would archive it.
    EXPECT_EQ(foundOn(u"2001/8/5 x"_s, u"@10,4"_s), std::vector<Found>{Archived{}});
    EXPECT_EQ(foundOn(u"2001/9/1 +1000-10 x"_s, u"@10,4"_s), (std::vector<Found>{TokenNotCleaned{u"+1000-10"_s, 4}}));
    EXPECT_EQ(checkDataFile(fileOf({u"@,9"_s, u"2001/8/5 x"_s}), Today).size(), 2);
}

} // namespace
