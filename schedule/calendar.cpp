/*
 * Does calendar arithmetic on DayNumber, a count of days from 1970-01-01 that may be negative.
 * Months and days out of range carry into neighbouring months and years instead of failing.
 * dayFromParts normalises the month with carryMonth and then lets the day overflow linearly. The
 * weekday and nth-weekday functions build on it, and toDate converts to QDate only within
 * FirstYear to LastYear.
 */
#include "schedule/calendar.h"

namespace schedule {

namespace {

// Rounds toward minus infinity, unlike C++ division. Example: floorDiv(-1, 12) is -1, where -1 /
// 12 gives 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Days since 1970-01-01 of a proleptic Gregorian date with month 1 to 12.
DayNumber daysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d)
{
    // January and February count as the end of the previous year, so leap days fall last. The era
    // splits years into 400-year cycles of 146097 days.
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = floorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01: y = 1969, era 4, yoe 369, doy 306, doe 135080, and 4 × 146097 + 135080 −
    // 719468 = 0.
    return era * 146097 + doe - 719468;
}

// Julian day of 1970-01-01, the origin of DayNumber.
constexpr qint64 UnixEpochJulianDay = 2440588;

} // namespace

std::optional<int> weekdayNumber(QChar c)
{
    const qsizetype i = WeekdayChars.indexOf(c);
    if (i < 0)
        return std::nullopt;
    return static_cast<int>(i) + 1;
}

YearMonth carryMonth(std::int64_t year, std::int64_t month)
{
    // Month 13 becomes January of the next year. Month 0 gives floorDiv(−1, 12) = −1, so December
    // of the previous year.
    const std::int64_t years = floorDiv(month - 1, 12);
    return {year + years, static_cast<int>(month - 1 - years * 12 + 1)};
}

DayNumber dayFromParts(std::int64_t year, std::int64_t month, std::int64_t day)
{
    const YearMonth carried = carryMonth(year, month);
    // The day is added without a check, so February 30 lands on March 1 or 2.
    return daysFromCivil(carried.year, carried.month, 1) + (day - 1);
}

std::int64_t fullYear(std::int64_t year)
{
    // Two-digit years 0 to 29 mean the 2000s and 30 to 99 the 1900s. Any other value is kept as
    // written.
    if (year >= 0 && year <= 29)
        return year + 2000;
    if (year >= 30 && year <= 99)
        return year + 1900;
    return year;
}

DayNumber MakeDate(std::int64_t year, std::int64_t month, std::int64_t day)
{
    return dayFromParts(fullYear(year), month, day);
}

bool isCalendarDay(std::int64_t year, std::int64_t month, std::int64_t day)
{
    if (month < 1 || month > 12 || day < 1)
        return false;
    // A month's length is the gap between its first day and the next month's. Example: 2001, month
    // 2 gives 28, so day 29 fails.
    return day <= dayFromParts(year, month + 1, 1) - dayFromParts(year, month, 1);
}

MonthDay monthDayIn(int month, int day, bool leap)
{
    // Any year of each kind: the day's own carry stays within a few centuries.
    const QDate date = *toDate(dayFromParts(leap ? 2004 : 2001, carryMonth(0, month).month, day));
    return {date.month(), date.day()};
}

int WeekdayOf(DayNumber day)
{
    // 1970-01-01 was a Thursday, weekday 5.
    return static_cast<int>((day + 4) - floorDiv(day + 4, 7) * 7) + 1;
}

DayNumber NthWeekday(std::int64_t year, std::int64_t month, int n, int weekday)
{
    const DayNumber first = dayFromParts(year, month, 1);
    const int f = WeekdayOf(first);
    // Example: a month starting on weekday 5 with n = 2 and weekday 2 gives first + 21 − 10 =
    // first + 11, the second weekday 2. n = 0 steps back into the previous month.
    return first + 7 * (n + (f > weekday ? 1 : 0)) - (f - weekday + 7);
}

NthReach nthReach(int n)
{
    if (n <= 0)
        return NthReach::LastOfMonthBefore;
    if (n <= 4)
        return NthReach::WithinMonth;
    if (n == 5)
        return NthReach::FirstOfNextWhenFour;
    return NthReach::AfterMonth;
}

DayNumber dayNumber(QDate date) { return date.toJulianDay() - UnixEpochJulianDay; }

std::optional<QDate> toDate(DayNumber day)
{
    // The bounds are computed once, on the first call.
    static const DayNumber first = dayNumber(QDate(FirstYear, 1, 1));
    static const DayNumber last = dayNumber(QDate(LastYear, 12, 31));
    if (day < first || day > last)
        return std::nullopt;
    return QDate::fromJulianDay(day + UnixEpochJulianDay);
}

} // namespace schedule
