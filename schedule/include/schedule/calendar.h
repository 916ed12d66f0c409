#pragma once

#include <QDate>

#include <cstdint>
#include <optional>

namespace schedule {

// A day counted from 1970-01-01 without any range limit, so that the date
// arithmetic stays exact even where QDate cannot go. Only days in years
// FirstYear to LastYear ever become dates of the schedule.
using DayNumber = std::int64_t;

// The years a date of the schedule falls in, both inclusive.
inline constexpr int FirstYear = 100;
inline constexpr int LastYear = 9999;

// Weekday numbers: 1 = Sunday (日) to 7 = Saturday (土).
inline constexpr QStringView WeekdayChars = u"日月火水木金土";

// The weekday number of a weekday character; nothing for any other character.
[[nodiscard]] std::optional<int> weekdayNumber(QChar c);

// Builds a day as a date-building function with carries does: the month
// carries into the year (13 is January of the next year, 0 December of the
// year before) and the day into the months (0 is the last day of the month
// before). Unlike MakeDate, no two-digit year mapping.
[[nodiscard]] DayNumber dayFromParts(std::int64_t year, std::int64_t month, std::int64_t day);

// A month 1 to 12 and its year after a month number's carry: month 14 of
// 2001 is month 2 of 2002, month 0 is month 12 of the year before.
struct YearMonth {
    std::int64_t year = 0;
    int month = 1;
    friend bool operator==(const YearMonth &, const YearMonth &) = default;
};
[[nodiscard]] YearMonth carryMonth(std::int64_t year, std::int64_t month);

// The year MakeDate reads: 0-29 as 2000-2029, 30-99 as 1930-1999, any other
// as written.
[[nodiscard]] std::int64_t fullYear(std::int64_t year);

// dayFromParts of fullYear(year).
[[nodiscard]] DayNumber MakeDate(std::int64_t year, std::int64_t month, std::int64_t day);

// Whether month and day name a day of the calendar as written, with nothing
// to carry: month 1 to 12 and day 1 to the last of that month in that year.
[[nodiscard]] bool isCalendarDay(std::int64_t year, std::int64_t month, std::int64_t day);

struct MonthDay {
    int month = 1;
    int day = 1;
    friend bool operator==(const MonthDay &, const MonthDay &) = default;
};

// The month and day that day `day` of month `month`, both carried as
// dayFromParts carries them, falls on when the year the month carries into
// is a common year (leap false) or a leap year.
[[nodiscard]] MonthDay monthDayIn(int month, int day, bool leap);

// 1 = Sunday ... 7 = Saturday.
[[nodiscard]] int WeekdayOf(DayNumber day);

// Weekday w on or after the first of month (y, m), plus n - 1 weeks; never
// kept inside the month (n = 5 may fall in the next month, n = 0 in the one
// before). No two-digit year mapping.
[[nodiscard]] DayNumber NthWeekday(std::int64_t year, std::int64_t month, int n, int weekday);

// Where NthWeekday's day falls for an n of one digit, 0 to 9.
enum class NthReach {
    WithinMonth,         // n = 1 to 4: always in the month
    LastOfMonthBefore,   // n = 0: the month before's last such weekday
    FirstOfNextWhenFour, // n = 5: the next month's first in a month with only four
    AfterMonth,          // n = 6 to 9: always after the month
};
[[nodiscard]] NthReach nthReach(int n);

[[nodiscard]] DayNumber dayNumber(QDate date);

// The date of a day; nothing outside years FirstYear to LastYear.
[[nodiscard]] std::optional<QDate> toDate(DayNumber day);

} // namespace schedule
