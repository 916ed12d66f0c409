#include "schedule/calendar.h"

namespace schedule {

namespace {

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
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = floorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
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

DayNumber dayFromParts(std::int64_t year, std::int64_t month, std::int64_t day)
{
    const std::int64_t m0 = month - 1;
    const std::int64_t y = year + floorDiv(m0, 12);
    const std::int64_t m = m0 - floorDiv(m0, 12) * 12 + 1;
    return daysFromCivil(y, m, 1) + (day - 1);
}

DayNumber MakeDate(std::int64_t year, std::int64_t month, std::int64_t day)
{
    if (year >= 0 && year <= 29)
        year += 2000;
    else if (year >= 30 && year <= 99)
        year += 1900;
    return dayFromParts(year, month, day);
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
    return first + 7 * (n + (f > weekday ? 1 : 0)) - (f - weekday + 7);
}

DayNumber dayNumber(QDate date)
{
    return date.toJulianDay() - UnixEpochJulianDay;
}

std::optional<QDate> toDate(DayNumber day)
{
    static const DayNumber first = dayNumber(QDate(100, 1, 1));
    static const DayNumber last = dayNumber(QDate(9999, 12, 31));
    if (day < first || day > last)
        return std::nullopt;
    return QDate::fromJulianDay(day + UnixEpochJulianDay);
}

} // namespace schedule
