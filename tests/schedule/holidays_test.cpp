/*
 * Checks the Japanese holiday calendar in schedule/holidays.h from two sides. holidaysBetween
 * lists named holidays over a date range, and holidayName names a single day or returns nothing.
 * Whole years and single days are compared against fixed tables, the equinox days against their
 * announced dates, and the edges of the range function are probed separately. A final test walks
 * every day from FirstHolidayYear to LastHolidayYear and requires the two functions to agree, so
 * any disagreement between them fails there.
 */
#include "schedule/holidays.h"

#include "rowname.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using schedule::Holiday;
using schedule::holidayName;
using schedule::holidaysBetween;
using namespace Qt::StringLiterals;

namespace schedule {
// The date and name in a failure message instead of bytes.
void PrintTo(const Holiday &h, std::ostream *os)
{
    *os << h.date.toString(Qt::ISODate).toStdString() << ' ' << h.name.toStdString();
}
} // namespace schedule

namespace {

// A holiday within a YearCase's year: its month, day and expected name.
struct Day {
    int month;
    int day;
    const char16_t *name;
};

// days must be in date order, because the whole list is compared with the result of
// holidaysBetween element by element.
struct YearCase {
    const char *name;
    int year;
    std::vector<Day> days;
};

// Whole years as the calendars of that year print them.
const YearCase YearCases[] = {
    {"1948: the law in force from 20 July, nothing before it",
     1948,
     {{9, 23, u"秋分の日"}, {11, 3, u"文化の日"}, {11, 23, u"勤労感謝の日"}}},
    {"1973: 振替休日 from 12 April, not yet for 11 February on a Sunday",
     1973,
     {{1, 1, u"元日"},
      {1, 15, u"成人の日"},
      {2, 11, u"建国記念の日"},
      {3, 21, u"春分の日"},
      {4, 29, u"天皇誕生日"},
      {4, 30, u"振替休日"},
      {5, 3, u"憲法記念日"},
      {5, 5, u"こどもの日"},
      {9, 15, u"敬老の日"},
      {9, 23, u"秋分の日"},
      {9, 24, u"振替休日"},
      {10, 10, u"体育の日"},
      {11, 3, u"文化の日"},
      {11, 23, u"勤労感謝の日"}}},
    {"1989: みどりの日 and 天皇誕生日 on 23 December, 大喪の礼, 国民の休日 on 4 May",
     1989,
     {{1, 1, u"元日"},
      {1, 2, u"振替休日"},
      {1, 15, u"成人の日"},
      {1, 16, u"振替休日"},
      {2, 11, u"建国記念の日"},
      {2, 24, u"昭和天皇の大喪の礼"},
      {3, 21, u"春分の日"},
      {4, 29, u"みどりの日"},
      {5, 3, u"憲法記念日"},
      {5, 4, u"国民の休日"},
      {5, 5, u"こどもの日"},
      {9, 15, u"敬老の日"},
      {9, 23, u"秋分の日"},
      {10, 10, u"体育の日"},
      {11, 3, u"文化の日"},
      {11, 23, u"勤労感謝の日"},
      {12, 23, u"天皇誕生日"}}},
    {"2007: 昭和の日, みどりの日 on 4 May, Monday rules, four 振替休日",
     2007,
     {{1, 1, u"元日"},
      {1, 8, u"成人の日"},
      {2, 11, u"建国記念の日"},
      {2, 12, u"振替休日"},
      {3, 21, u"春分の日"},
      {4, 29, u"昭和の日"},
      {4, 30, u"振替休日"},
      {5, 3, u"憲法記念日"},
      {5, 4, u"みどりの日"},
      {5, 5, u"こどもの日"},
      {7, 16, u"海の日"},
      {9, 17, u"敬老の日"},
      {9, 23, u"秋分の日"},
      {9, 24, u"振替休日"},
      {10, 8, u"体育の日"},
      {11, 3, u"文化の日"},
      {11, 23, u"勤労感謝の日"},
      {12, 23, u"天皇誕生日"},
      {12, 24, u"振替休日"}}},
    {"2019: 即位の日 between two 国民の休日, no 天皇誕生日",
     2019,
     {{1, 1, u"元日"},       {1, 14, u"成人の日"},     {2, 11, u"建国記念の日"},    {3, 21, u"春分の日"},
      {4, 29, u"昭和の日"},  {4, 30, u"国民の休日"},   {5, 1, u"天皇の即位の日"},   {5, 2, u"国民の休日"},
      {5, 3, u"憲法記念日"}, {5, 4, u"みどりの日"},    {5, 5, u"こどもの日"},       {5, 6, u"振替休日"},
      {7, 15, u"海の日"},    {8, 11, u"山の日"},       {8, 12, u"振替休日"},        {9, 16, u"敬老の日"},
      {9, 23, u"秋分の日"},  {10, 14, u"体育の日"},    {10, 22, u"即位礼正殿の儀"}, {11, 3, u"文化の日"},
      {11, 4, u"振替休日"},  {11, 23, u"勤労感謝の日"}}},
    {"2020: the Olympic moves, スポーツの日 in July, 天皇誕生日 in February",
     2020,
     {{1, 1, u"元日"},
      {1, 13, u"成人の日"},
      {2, 11, u"建国記念の日"},
      {2, 23, u"天皇誕生日"},
      {2, 24, u"振替休日"},
      {3, 20, u"春分の日"},
      {4, 29, u"昭和の日"},
      {5, 3, u"憲法記念日"},
      {5, 4, u"みどりの日"},
      {5, 5, u"こどもの日"},
      {5, 6, u"振替休日"},
      {7, 23, u"海の日"},
      {7, 24, u"スポーツの日"},
      {8, 10, u"山の日"},
      {9, 21, u"敬老の日"},
      {9, 22, u"秋分の日"},
      {11, 3, u"文化の日"},
      {11, 23, u"勤労感謝の日"}}},
    {"2021: the Olympic moves again, 山の日 on a Sunday",
     2021,
     {{1, 1, u"元日"},
      {1, 11, u"成人の日"},
      {2, 11, u"建国記念の日"},
      {2, 23, u"天皇誕生日"},
      {3, 20, u"春分の日"},
      {4, 29, u"昭和の日"},
      {5, 3, u"憲法記念日"},
      {5, 4, u"みどりの日"},
      {5, 5, u"こどもの日"},
      {7, 22, u"海の日"},
      {7, 23, u"スポーツの日"},
      {8, 8, u"山の日"},
      {8, 9, u"振替休日"},
      {9, 20, u"敬老の日"},
      {9, 23, u"秋分の日"},
      {11, 3, u"文化の日"},
      {11, 23, u"勤労感謝の日"}}},
    {"2026: 振替休日 past two holidays, 国民の休日 in September",
     2026,
     {{1, 1, u"元日"},
      {1, 12, u"成人の日"},
      {2, 11, u"建国記念の日"},
      {2, 23, u"天皇誕生日"},
      {3, 20, u"春分の日"},
      {4, 29, u"昭和の日"},
      {5, 3, u"憲法記念日"},
      {5, 4, u"みどりの日"},
      {5, 5, u"こどもの日"},
      {5, 6, u"振替休日"},
      {7, 20, u"海の日"},
      {8, 11, u"山の日"},
      {9, 21, u"敬老の日"},
      {9, 22, u"国民の休日"},
      {9, 23, u"秋分の日"},
      {10, 12, u"スポーツの日"},
      {11, 3, u"文化の日"},
      {11, 23, u"勤労感謝の日"}}},
};

// Parameterised over YearCases, with one test per year.
class WholeYear : public testing::TestWithParam<YearCase> {};

TEST_P(WholeYear, ListsEveryHolidayOfTheYearInOrder)
{
    const YearCase &c = GetParam();
    // SCOPED_TRACE adds the case description to any failure inside this test.
    SCOPED_TRACE(c.name);
    QList<Holiday> expected;
    // Each Day becomes a Holiday dated in the case's year, in the order of the table.
    for (const Day &d : c.days)
        expected.append({QDate(c.year, d.month, d.day), QString::fromUtf16(d.name)});
    // Comparing whole lists checks count, order, dates and names at once, so a missing or extra
    // 振替休日 fails the row.
    EXPECT_EQ(holidaysBetween(QDate(c.year, 1, 1), QDate(c.year, 12, 31)), expected);
}

// Each instance is named from its year, such as Year2019, so every year in YearCases must appear
// only once for gtest to accept the names.
INSTANTIATE_TEST_SUITE_P(Holidays, WholeYear, testing::ValuesIn(YearCases),
                         [](const testing::TestParamInfo<YearCase> &info) {
                             return "Year" + std::to_string(info.param.year);
                         });

// day stays default-constructed in the invalid-date row.
struct NameCase {
    const char *name;
    QDate day;
    const char16_t *holiday; // empty on an ordinary day
};

// Rows sit at the edges where a holiday or rule starts or stops. For example, 1948-07-20 itself
// has no holiday, and the 1948 year list starts on 23 September.
const NameCase NameCases[] = {
    {"day the law came into force is none", {1948, 7, 20}, u""},
    {"3 May 1948 came before the law", {1948, 5, 3}, u""},
    {"first New Year", {1949, 1, 1}, u"元日"},
    {"wedding of crown prince Akihito", {1959, 4, 10}, u"皇太子明仁親王の結婚の儀"},
    {"Respect for the Aged Day in its first year", {1966, 9, 15}, u"敬老の日"},
    {"no Foundation Day before 1967", {1966, 2, 11}, u""},
    {"Foundation Day in its first year", {1967, 2, 11}, u"建国記念の日"},
    {"Sunday holiday before substitutes began", {1973, 2, 12}, u""},
    {"Childrens Day on a Sunday in 1974", {1974, 5, 6}, u"振替休日"},
    {"autumn equinox on the 24th", {1979, 9, 24}, u"秋分の日"},
    {"4 May before days between began", {1985, 5, 4}, u""},
    {"Childrens Day on a Sunday in 1985", {1985, 5, 6}, u"振替休日"},
    {"4 May between two holidays but a Sunday", {1986, 5, 4}, u""},
    {"4 May after a Sunday holiday is a substitute", {1987, 5, 4}, u"振替休日"},
    {"first day between two holidays", {1988, 5, 4}, u"国民の休日"},
    {"last Emperors Birthday on 29 April", {1988, 4, 29}, u"天皇誕生日"},
    {"funeral of emperor Showa", {1989, 2, 24}, u"昭和天皇の大喪の礼"},
    {"enthronement ceremony 1990", {1990, 11, 12}, u"即位礼正殿の儀"},
    {"wedding of crown prince Naruhito", {1993, 6, 9}, u"皇太子徳仁親王の結婚の儀"},
    {"first Marine Day", {1996, 7, 20}, u"海の日"},
    {"Marine Day on a Sunday in 1997", {1997, 7, 21}, u"振替休日"},
    {"Sports Day on a Sunday in 1999", {1999, 10, 11}, u"振替休日"},
    {"Sports Day on the second Monday", {2000, 10, 9}, u"体育の日"},
    {"no Sports Day on 10 October any more", {2000, 10, 10}, u""},
    {"last day between on 4 May", {2006, 5, 4}, u"国民の休日"},
    {"substitute skips 5 May from 2008", {2008, 5, 6}, u"振替休日"},
    {"day between in September", {2009, 9, 22}, u"国民の休日"},
    {"first Mountain Day", {2016, 8, 11}, u"山の日"},
    {"last Emperors Birthday on 23 December", {2018, 12, 23}, u"天皇誕生日"},
    {"no Emperors Birthday in 2019", {2019, 12, 23}, u""},
    {"enthronement ceremony 2019", {2019, 10, 22}, u"即位礼正殿の儀"},
    {"no Sports Day in October 2020", {2020, 10, 12}, u""},
    {"no Mountain Day on 11 August 2021", {2021, 8, 11}, u""},
    {"first Sports Day by its new name in October", {2022, 10, 10}, u"スポーツの日"},
    {"Emperors Birthday on a Sunday in February", {2025, 2, 24}, u"振替休日"},
    {"an ordinary Sunday", {2026, 12, 13}, u""},
    {"2 January", {2026, 1, 2}, u""},
    {"last Labour Thanksgiving Day", {2099, 11, 23}, u"勤労感謝の日"},
    {"after the last known year", {2100, 1, 1}, u""},
    {"an invalid date", {}, u""},
};

class HolidayName : public testing::TestWithParam<NameCase> {};

TEST_P(HolidayName, NamesTheHolidayOrNothing)
{
    const NameCase &c = GetParam();
    // An empty expected name becomes an empty QString, which compares equal to a null QString, so
    // holidayName may return either on an ordinary day.
    EXPECT_EQ(holidayName(c.day), QString::fromUtf16(c.holiday));
}

INSTANTIATE_TEST_SUITE_P(Holidays, HolidayName, testing::ValuesIn(NameCases), RowName());

// 春分の日 and 秋分の日 as the National Astronomical Observatory announced them.
TEST(Equinoxes, FallOnTheAnnouncedDays)
{
    // Each row gives a year and the March and September days expected for 春分の日 and 秋分の日.
    const struct {
        int year;
        int spring;
        int autumn;
    } cases[] = {
        {1949, 21, 23}, {1956, 21, 23}, {1960, 20, 23}, {1979, 21, 24}, {1980, 20, 23}, {1999, 21, 23}, {2000, 20, 23},
        {2001, 20, 23}, {2002, 21, 23}, {2003, 21, 23}, {2004, 20, 23}, {2005, 20, 23}, {2006, 21, 23}, {2007, 21, 23},
        {2008, 20, 23}, {2009, 20, 23}, {2010, 21, 23}, {2011, 21, 23}, {2012, 20, 22}, {2013, 20, 23}, {2014, 21, 23},
        {2015, 21, 23}, {2016, 20, 22}, {2017, 20, 23}, {2018, 21, 23}, {2019, 21, 23}, {2020, 20, 22}, {2021, 20, 23},
        {2022, 21, 23}, {2023, 21, 23}, {2024, 20, 22}, {2025, 20, 23}, {2026, 20, 23}, {2027, 21, 23}, {2028, 20, 22},
        {2029, 20, 23}, {2030, 20, 23}, {2092, 19, 22}, {2099, 20, 23},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(holidayName(QDate(c.year, 3, c.spring)), u"春分の日");
        EXPECT_EQ(holidayName(QDate(c.year, 9, c.autumn)), u"秋分の日");
        // Neither is on the day before or after.
        for (const QDate day : {QDate(c.year, 3, c.spring - 1), QDate(c.year, 3, c.spring + 1),
                                QDate(c.year, 9, c.autumn - 1), QDate(c.year, 9, c.autumn + 1)}) {
            EXPECT_NE(holidayName(day), u"春分の日") << day.toString(Qt::ISODate).toStdString();
            EXPECT_NE(holidayName(day), u"秋分の日") << day.toString(Qt::ISODate).toStdString();
        }
    }
}

// The range from 2018-11-23 to 2019-01-14 spans the year end, and the result must stay in date
// order across it.
TEST(HolidaysBetween, RunsAcrossAYearBoundaryInDateOrder)
{
    const QList<Holiday> expected{
        {QDate(2018, 11, 23), u"勤労感謝の日"_s}, {QDate(2018, 12, 23), u"天皇誕生日"_s},
        {QDate(2018, 12, 24), u"振替休日"_s},     {QDate(2019, 1, 1), u"元日"_s},
        {QDate(2019, 1, 14), u"成人の日"_s},
    };
    EXPECT_EQ(holidaysBetween(QDate(2018, 11, 23), QDate(2019, 1, 14)), expected);
    // Both ends are included, and a range of one day is that day.
    EXPECT_EQ(holidaysBetween(QDate(2018, 11, 24), QDate(2019, 1, 13)), expected.mid(1, 3));
    // mid(3, 1) is the 元日 entry alone.
    EXPECT_EQ(holidaysBetween(QDate(2019, 1, 1), QDate(2019, 1, 1)), expected.mid(3, 1));
}

// holidaysBetween counts only days inside the known years. It gives nothing when from is after to
// or when an end is invalid.
TEST(HolidaysBetween, NothingOutsideTheKnownYearsOrForAnEmptyRange)
{
    // Ranges reaching outside the known years are cut to them. Running through the end of 1948
    // gives the three holidays after the law, and 2099-11-01 to 2100-12-31 gives only the two in
    // 2099.
    const struct {
        const char *name;
        QDate from;
        QDate to;
        qsizetype count;
    } cases[] = {
        {"years before the law", {1900, 1, 1}, {1948, 7, 19}, 0},
        {"the law's first half-year", {1900, 1, 1}, {1948, 12, 31}, 3},
        {"years after the last known one", {2100, 1, 1}, {2200, 12, 31}, 0},
        {"reaching past the last known year", {2099, 11, 1}, {2100, 12, 31}, 2},
        {"from after to", {2026, 12, 31}, {2026, 1, 1}, 0},
        {"an invalid end", {2026, 1, 1}, {}, 0},
        {"a day without a holiday", {2026, 1, 2}, {2026, 1, 2}, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(holidaysBetween(c.from, c.to).size(), c.count) << c.name;
}

// The listing and the name of each day agree, every day of the known years.
TEST(HolidaysBetween, AgreesWithHolidayNameOnEveryDay)
{
    // All holidays of the known years in one call, which the loop below walks in step with the
    // calendar.
    const QList<Holiday> all = holidaysBetween(QDate(schedule::FirstHolidayYear, 1, 1),
                                               QDate(schedule::LastHolidayYear, 12, 31));
    // next indexes the first entry of all not yet matched. This relies on the list being in
    // ascending date order with at most one entry per date.
    qsizetype next = 0;
    for (QDate day(schedule::FirstHolidayYear, 1, 1); day.year() <= schedule::LastHolidayYear; day = day.addDays(1)) {
        const bool listed = next < all.size() && all[next].date == day;
        // ASSERT stops at the first disagreeing day instead of reporting every later one.
        ASSERT_EQ(holidayName(day), listed ? all[next].name : QString()) << day.toString(Qt::ISODate).toStdString();
        if (listed)
            ++next;
    }
    // Every entry must have been matched, so the listing has no entry outside the known years and
    // none out of order.
    EXPECT_EQ(next, all.size());
}

} // namespace
