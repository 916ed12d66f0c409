/*
 * Tests the calendar arithmetic under the schedule's dates and the search for an entry's
 * occurrences. MakeDate, carryMonth and monthDayIn carry months and days that lie outside their
 * ranges into neighbouring months and years, fullYear widens two-digit years, and NthWeekday finds
 * the n-th weekday of a month, with nthReach saying where that day may fall. Occurrence tests
 * parse a line with parseViewLine and list the dates that occurrences finds within its before and
 * after days of today, down to the limits of the number ranges and of years 100 and 9999. Results
 * are DayNumber values, turned into QDate through toDate for comparison.
 */
#include "schedule/calendar.h"
#include "schedule/grammar.h"
#include "schedule/occurrences.h"

#include <gtest/gtest.h>

using namespace schedule;

namespace {

QDate d(int y, int m, int day) { return QDate(y, m, day); }

// Dereferences toDate's result, so it is used only for days known to be valid.
QDate fromDay(DayNumber n) { return *toDate(n); }

TEST(Calendar, MakeDateCarries)
{
    // Days and months are carried: 31 February 2001 is 28 + 3 days on, 3 March; month 0 is
    // December of the year before; day 0 is the last day of the month before. Years 0 to 29 read
    // as 2000s, 30 to 99 as 1900s, and from 100 as written.
    const std::pair<std::array<int, 3>, QDate> cases[] = {
        {{2001, 2, 31}, d(2001, 3, 3)},   {{2001, 4, 31}, d(2001, 5, 1)},  {{2001, 13, 1}, d(2002, 1, 1)},
        {{2001, 0, 1}, d(2000, 12, 1)},   {{2001, 3, 0}, d(2001, 2, 28)},  {{2001, 3, -1}, d(2001, 2, 27)},
        {{2001, -12, 1}, d(1999, 12, 1)}, {{1, 8, 5}, d(2001, 8, 5)},      {{99, 8, 5}, d(1999, 8, 5)},
        {{29, 1, 1}, d(2029, 1, 1)},      {{30, 1, 1}, d(1930, 1, 1)},     {{99, 13, 1}, d(2000, 1, 1)},
        {{100, 1, 1}, d(100, 1, 1)},      {{2000, 2, 29}, d(2000, 2, 29)}, {{1900, 2, 29}, d(1900, 3, 1)},
    };
    for (const auto &[parts, expected] : cases)
        EXPECT_EQ(fromDay(MakeDate(parts[0], parts[1], parts[2])), expected)
            << parts[0] << "/" << parts[1] << "/" << parts[2];
}

TEST(Calendar, WeekdaysAndNthWeekday)
{
    EXPECT_EQ(WeekdayOf(dayNumber(d(2001, 8, 1))), 4); // Wednesday
    EXPECT_EQ(WeekdayOf(dayNumber(d(2001, 8, 5))), 1); // Sunday
    EXPECT_EQ(WeekdayOf(dayNumber(d(2001, 8, 4))), 7); // Saturday
    // WeekdayOf counts from Sunday as 1 to Saturday as 7, and 1 January of year 1 is a Monday, 2.
    EXPECT_EQ(WeekdayOf(dayNumber(d(1, 1, 1))), 2);    // Monday, proleptic Gregorian

    // The arguments are year, month, n and weekday. August 2001 has four Mondays, the 6th to the
    // 27th, so the fifth lands on 3 September; with n = 0 the first Wednesday, 1 August, moves a
    // week back to 25 July.
    const std::pair<std::array<int, 4>, QDate> cases[] = {
        {{2001, 8, 3, 4}, d(2001, 8, 15)},                                   // third Wednesday
        {{2001, 8, 1, 4}, d(2001, 8, 1)},                                    // the first is that weekday
        {{2001, 5, 2, 1}, d(2001, 5, 13)},                                   // Mother's day
        {{2001, 8, 5, 4}, d(2001, 8, 29)}, {{2001, 8, 5, 2}, d(2001, 9, 3)}, // only four Mondays: next month
        {{2001, 8, 0, 4}, d(2001, 7, 25)},                                   // n = 0: the week before
        {{2001, 8, 1, 3}, d(2001, 8, 7)},                                    // first Tuesday after a Wednesday first
    };
    for (const auto &[a, expected] : cases)
        EXPECT_EQ(fromDay(NthWeekday(a[0], a[1], a[2], a[3])), expected) << a[2] << "th weekday " << a[3];
}

TEST(Calendar, DatesAsWrittenAndAsUsed)
{
    // Month 14 of 2001 is February 2002, and month -12 is twelve months before month 0, December
    // 2000: December 1999.
    EXPECT_EQ(carryMonth(2001, 14), (YearMonth{2002, 2}));
    EXPECT_EQ(carryMonth(2001, 0), (YearMonth{2000, 12}));
    EXPECT_EQ(carryMonth(2001, -12), (YearMonth{1999, 12}));
    EXPECT_EQ(carryMonth(2001, 12), (YearMonth{2001, 12}));

    EXPECT_EQ(fullYear(29), 2029);
    EXPECT_EQ(fullYear(30), 1930);
    EXPECT_EQ(fullYear(100), 100);
    // Years of two digits at most are widened, and negative years stay as they are.
    EXPECT_EQ(fullYear(-5), -5);

    EXPECT_TRUE(isCalendarDay(2004, 2, 29));
    EXPECT_FALSE(isCalendarDay(1900, 2, 29));
    EXPECT_TRUE(isCalendarDay(2001, 12, 31));
    EXPECT_FALSE(isCalendarDay(2001, 4, 31));
    EXPECT_FALSE(isCalendarDay(2001, 13, 1));
    EXPECT_FALSE(isCalendarDay(2001, 3, 0));

    // February 30 lies two days past February's 28th in a common year, giving 2 March, and one day
    // past its 29th in a leap year.
    EXPECT_EQ(monthDayIn(2, 30, false), (MonthDay{3, 2}));
    EXPECT_EQ(monthDayIn(2, 30, true), (MonthDay{3, 1}));
    // The leap year is the one month 14 carries into.
    EXPECT_EQ(monthDayIn(14, 29, true), (MonthDay{2, 29}));
    EXPECT_EQ(monthDayIn(3, 0, false), (MonthDay{2, 28}));
    // Month 0 is December, and its day 0 is the day before it: 30 November.
    EXPECT_EQ(monthDayIn(0, 0, false), (MonthDay{11, 30}));
}

// nthReach states where NthWeekday's day falls; every month of a 28-year
// cycle and every weekday must bear it out.
TEST(Calendar, NthReachIsWhereNthWeekdayFalls)
{
    // Within these years the weekdays of every month repeat after 28 years, so the loop sees every
    // month length with every starting weekday for each n from 0 to 9.
    for (int n = 0; n <= 9; ++n) {
        bool inMonth = false;
        bool inNext = false;
        for (int year = 2001; year < 2029; ++year) {
            for (int month = 1; month <= 12; ++month) {
                for (int weekday = 1; weekday <= 7; ++weekday) {
                    const DayNumber day = NthWeekday(year, month, n, weekday);
                    const DayNumber first = dayFromParts(year, month, 1);
                    const DayNumber next = dayFromParts(year, month + 1, 1);
                    switch (nthReach(n)) {
                    case NthReach::WithinMonth:
                        EXPECT_TRUE(day >= first && day < next) << n;
                        break;
                    case NthReach::LastOfMonthBefore:
                        EXPECT_TRUE(day < first && day + 7 >= first) << n;
                        break;
                    case NthReach::FirstOfNextWhenFour:
                        EXPECT_TRUE(day >= first && day < next + 7) << n;
                        (day < next ? inMonth : inNext) = true;
                        break;
                    case NthReach::AfterMonth:
                        EXPECT_GE(day, next) << n;
                        break;
                    }
                }
            }
        }
        if (nthReach(n) == NthReach::FirstOfNextWhenFour) {
            EXPECT_TRUE(inMonth && inNext) << n;
        }
    }
}

struct OccurrenceCase {
    const char *name;
    const char16_t *line;
    QDate today;
    std::vector<QDate> dates;
};

std::vector<QDate> datesOf(const char16_t *line, QDate today)
{
    // The notice days allow 10 days ahead of today and 2 days after by default.
    const ViewLine parsed = parseViewLine(QString::fromUtf16(line), NoticeDays{10, 2});
    EXPECT_EQ(parsed.kind, LineKind::Entry) << QString::fromUtf16(line).toStdString();
    return occurrences(parsed.date, parsed.before, parsed.after, today);
}

TEST(Occurrences, WorkedExamplesAndEdges)
{
    // 1 August 2001 is a Wednesday.
    const QDate t = d(2001, 8, 1);
    // A one-off entry is listed from ten days before its date until two days after: from 1 August,
    // 11 August is ten days ahead and listed while 12 August is not, and 30 July is two days past
    // and listed while 29 July is not. A 31st after April is carried to 1 May, and one after
    // February to 3 March.
    const OccurrenceCase cases[] = {
        {"monthly 15th is ahead", u"15 x", t, {}},
        {"monthly 5th in window", u"5 x", t, {d(2001, 8, 5)}},
        {"weekly Wednesday twice", u"水 x", t, {d(2001, 8, 1), d(2001, 8, 8)}},
        {"third Wednesday ahead", u"3水 x", t, {}},
        {"third Wednesday with 20 days notice", u"3水 +20 x", t, {d(2001, 8, 15)}},
        {"yearly date kept 3 days", u"7/30 -3 x", t, {d(2001, 7, 30)}},
        {"one-off ahead", u"2001/8/5 x", t, {d(2001, 8, 5)}},
        {"one-off past beyond after", u"2001/7/29 x", t, {}},
        {"one-off ahead beyond before", u"2001/8/12 x", t, {}},
        {"one-off edge of before", u"2001/8/11 x", t, {d(2001, 8, 11)}},
        {"one-off edge of after", u"2001/7/30 x", t, {d(2001, 7, 30)}},
        {"two-digit year 1", u"1/8/5 x", t, {d(2001, 8, 5)}},
        {"two-digit year 99", u"99/8/5 x", d(1999, 8, 1), {d(1999, 8, 5)}},
        {"day 31 after a 30-day month", u"31 x", d(2001, 5, 1), {d(2001, 5, 1)}},
        {"day 31 after February, then March 31", u"31 +40 x", d(2001, 3, 1), {d(2001, 3, 3), d(2001, 3, 31)}},
        {"fifth Monday spills into next month", u"5月 +10 x", d(2001, 8, 28), {d(2001, 9, 3)}},
        {"weekly with 14 days notice", u"水 +14 x", d(2001, 8, 4), {d(2001, 8, 8), d(2001, 8, 15)}},
        {"weekly with 14 days, today the day", u"水 +14 x", t, {d(2001, 8, 1), d(2001, 8, 8), d(2001, 8, 15)}},
        {"yearly nth weekday", u"5/2日 母の日", d(2001, 5, 10), {d(2001, 5, 13)}},
        {"yearly across the year end", u"1/3 x", d(2001, 12, 28), {d(2002, 1, 3)}},
        {"negative window lists nothing", u"水 -0+-1 x", t, {}},
        {"yearly 29 February in a common year", u"2/29 x", d(2001, 2, 25), {d(2001, 3, 1)}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(datesOf(c.line, c.today), c.dates) << c.name;
}

TEST(Occurrences, ExtremeValuesEndAndStayInRange)
{
    using K = DateKind;
    // 4,681 weeks are exactly 32,767 days.
    const QDate t = d(2001, 8, 1); // a Wednesday, and 32767 is 4681 weeks
    const auto weekly = occurrences({K::Weekly, 0, 0, 0, 0, 4}, 32767, 32767, t);
    // 4,681 Wednesdays before today, 4,681 after, and today itself.
    EXPECT_EQ(weekly.size(), 2u * 4681 + 1);
    EXPECT_TRUE(std::is_sorted(weekly.begin(), weekly.end()));

    // Dates beyond the calendar's years give no occurrence instead of an error.
    EXPECT_TRUE(occurrences({K::OneOff, 32767, 32767, 32767, 0, 0}, 32767, 32767, t).empty());
    EXPECT_TRUE(occurrences({K::OneOff, -32768, 1, 1, 0, 0}, 32767, 32767, t).empty());
    // Month 32767 carries 2730 years ahead to a July, and day 32767 another
    // 89 years and a season on: every year's date falls in mid-March. The
    // search still finds the one near today, 1 July 1911 plus 32766 days,
    // and none when a window of 100 days either side misses mid-March.
    const DateField carried{K::YearlyDate, 0, 32767, 32767, 0, 0};
    EXPECT_EQ(occurrences(carried, 200, 200, t), std::vector<QDate>{d(2001, 3, 16)});
    EXPECT_TRUE(occurrences(carried, 100, 100, t).empty());
    // Windows of -32768 days on both sides list nothing.
    EXPECT_TRUE(occurrences({K::MonthlyDay, 0, 0, 31, 0, 0}, -32768, -32768, t).empty());

    const std::vector<QDate> firstYear{d(100, 1, 1)};
    // Going back 32,767 days from June of year 100 finds nothing before 1 January of year 100.
    EXPECT_EQ(datesOf(u"1/1 -32767 x", d(100, 6, 1)), firstYear);
    const std::vector<QDate> lastYear{d(9998, 12, 31), d(9999, 12, 31)};
    // The 31 December before today lies one day back, within the default two days after; 32,767
    // days ahead find nothing after year 9999.
    EXPECT_EQ(datesOf(u"12/31 +32767 x", d(9999, 1, 1)), lastYear);
    // The ninth Saturday reaches past its month; searching from December 9999 must still end with
    // a date in year 9999.
    const auto nearTheEnd = occurrences({K::MonthlyNthWeekday, 0, 0, 0, 9, 7}, 32767, 32767, d(9999, 12, 1));
    ASSERT_FALSE(nearTheEnd.empty());
    EXPECT_EQ(nearTheEnd.back().year(), 9999);
}

} // namespace
