/*
 * Tests the month view's marks, its title and the list of entries for a span of days. monthMarks,
 * given any date in a month, reports which days carry entries; each case is checked both against
 * its expected days and against the list view, by rebuilding the list with DataShow for every day
 * of the month as today and keeping the days on which an item of that very date appears.
 * viewOfOwnDays is compared the same way with the list of each day, after the day counts, which
 * are measured from different days, are cut out.
 */
#include "schedule/month.h"
#include "schedule/scheduletext.h"

#include "datafiles.h"

#include <gtest/gtest.h>

#include <set>

using namespace Qt::StringLiterals;
using namespace schedule;
using testfiles::fileOf;

namespace {

std::set<int> markedDays(const MonthMarks &marks)
{
    std::set<int> days;
    // Days 1 to 31 are probed for every month, whatever its length.
    for (int day = 1; day <= 31; ++day) {
        if (marks.marked(day))
            days.insert(day);
    }
    return days;
}

// The days of the month on which the list, shown with that day as today,
// holds an item of that very date.
std::set<int> daysTheListShows(const DataFile &file, NoticeDays notice, QDate first)
{
    std::set<int> days;
    // Walks each day of first's month, stopping when the month changes.
    for (QDate day = first; day.month() == first.month(); day = day.addDays(1)) {
        const QString dated = day.toString(u"yyyy/MM/dd"_s);
        // The list in View mode with day as today; an item of that day starts with the date in
        // yyyy/MM/dd.
        for (const QString &item : DataShow(file, ShowMode::View, day, notice).items) {
            if (item.startsWith(dated))
                days.insert(day.day());
        }
    }
    return days;
}

TEST(MonthMarks, DaysOnWhichEntriesFall)
{
    const NoticeDays defaults;
    const struct {
        const char *name;
        QStringList lines;
        QDate month;
        // Expected marked days; no date of any other month appears.
        std::set<int> days;
        NoticeDays notice;
    } cases[] = {
        {"monthly 31 after a 30-day month: the 1st and the 31st",
         {u"@10,2"_s, u"31 x"_s},
         {2026, 5, 1},
         {1, 31},
         defaults},
        {"monthly 31 after a leap February: 2 March", {u"@10,2"_s, u"31 x"_s}, {2024, 3, 1}, {2, 31}, defaults},
        {"monthly 31 in a leap February: none", {u"@10,2"_s, u"31 x"_s}, {2024, 2, 1}, {}, defaults},
        {"2/29 in a leap year", {u"@10,2"_s, u"2/29 x"_s}, {2024, 2, 1}, {29}, defaults},
        {"2/29 in a common year: 1 March", {u"@10,2"_s, u"2/29 x"_s}, {2025, 3, 1}, {1}, defaults},
        {"fifth Wednesday of a month that has one, and of November that lacks one",
         {u"@10,2"_s, u"5水 x"_s},
         {2026, 12, 1},
         {2, 30},
         defaults},
        {"every Sunday", {u"@10,2"_s, u"日 x"_s}, {2026, 12, 1}, {6, 13, 20, 27}, defaults},
        {"second Monday of January", {u"@10,2"_s, u"1/2月 成人の日"_s}, {2027, 1, 1}, {11}, defaults},
        {"a one-off date, not the days it is announced or still shown",
         {u"@10,2"_s, u"26/12/20 x"_s},
         {2026, 12, 1},
         {20},
         defaults},
        {"no days ahead or after still mark the day", {u"@10,2"_s, u"12/20 +0-0 x"_s}, {2026, 12, 1}, {20}, defaults},
        {"gone the day before its date: never marked", {u"@10,2"_s, u"12/20 +3--1 x"_s}, {2026, 12, 1}, {}, defaults},
        {"header with days ahead below 0: never marked", {u"@-1,2"_s, u"20 x"_s}, {2026, 12, 1}, {}, defaults},
        {"damaged header: the notice days in force", {u"@,2"_s, u"20 x"_s}, {2026, 12, 1}, {}, NoticeDays{-1, 2}},
        {"comments and lines shown every day mark nothing",
         {u"@10,2"_s, u";12/20 x"_s, u"メモ"_s, u"32 x"_s, u"/// x"_s},
         {2026, 12, 1},
         {},
         defaults},
    };
    // A monthly 31st in a 30-day month is carried to the 1st of the next, and a fifth weekday
    // missing from a month is carried into the next month, which is why December 2026 shows the
    // 2nd and the 30th.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const DataFile file = fileOf(c.lines);
        // The tenth of the month is passed, and marks.first must still be the 1st, so any date in
        // the month finds it.
        const MonthMarks marks = monthMarks(file, c.notice, c.month.addDays(9));
        EXPECT_EQ(marks.first, c.month);
        EXPECT_EQ(markedDays(marks), c.days);
        // The marks must agree with what the list shows, also where notice days keep an entry from
        // showing.
        EXPECT_EQ(markedDays(marks), daysTheListShows(file, c.notice, c.month));
    }
}

TEST(MonthMarks, TitleIsYearAndMonth)
{
    // The month is written without a leading zero.
    EXPECT_EQ(monthTitle(QDate(2026, 12, 13)), u"2026年12月"_s);
    EXPECT_EQ(monthTitle(QDate(2027, 1, 1)), u"2027年1月"_s);
}

// Entries of a day: what the list shows on that day with its date, worded as
// the list words it, the days counted from today.
TEST(ViewOfOwnDays, EntriesFallingOnTheDaysCountedFromToday)
{
    // The one-off dated next year and the memo line do not appear in any case below.
    const DataFile file = fileOf({u"@10,2"_s, u"2026/12/20 歯医者 15:00"_s, u"日 b"_s, u"20 a"_s,
                                  u"12/20 +3--1 前日まで"_s, u"12/21 翌日"_s, u"メモ"_s, u"2027/1/20 来年"_s});
    const struct {
        const char *name;
        QDate today;
        QDate first;
        QDate last;
        QStringList lines;
    } cases[] = {
        {"a day a week ahead, beyond its notice window from today",
         {2026, 12, 1},
         {2026, 12, 20},
         {2026, 12, 20},
         {u" 12/20(日) 19 a"_s, u" 12/20(日) 19 b"_s, u" 12/20(日) 19 歯医者 15:00"_s}},
        {"two days, in date order",
         {2026, 12, 22},
         {2026, 12, 20},
         {2026, 12, 21},
         {u" 12/20(日) -2 a"_s, u" 12/20(日) -2 b"_s, u" 12/20(日) -2 歯医者 15:00"_s, u" 12/21(月) -1 翌日"_s}},
        {"a day with nothing on it", {2026, 12, 20}, {2026, 12, 22}, {2026, 12, 22}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Default notice days are passed; an entry is listed on its own date even when that date
        // lies beyond its notice window from today.
        const ShowResult shown = viewOfOwnDays(file, c.today, {}, c.first, c.last);
        EXPECT_EQ(shown.lines, c.lines);
        // The same texts as the list of each day itself, with that day's date.
        QStringList texts;
        for (QDate day = c.first; day <= c.last; day = day.addDays(1)) {
            for (const QString &line : DataShow(file, ShowMode::View, day, {}).lines) {
                if (line.startsWith(day.toString(u" MM/dd"_s)))
                    texts.append(line.left(9) + line.mid(13));
            }
        }
        QStringList shownTexts;
        for (const QString &line : shown.lines)
            shownTexts.append(line.left(9) + line.mid(13));
        EXPECT_EQ(shownTexts, texts);
    }
}

} // namespace
