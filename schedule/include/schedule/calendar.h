#pragma once

#include <QDate>

#include <cstdint>
#include <optional>

namespace schedule {

// A day counted from 1970-01-01 without any range limit, so that the date
// arithmetic stays exact even where QDate cannot go. Only days in years
// 100 to 9999 ever become dates of the schedule.
using DayNumber = std::int64_t;

// Weekday numbers: 1 = Sunday (日) to 7 = Saturday (土).
inline constexpr QStringView WeekdayChars = u"日月火水木金土";

// The weekday number of a weekday character; nothing for any other character.
[[nodiscard]] std::optional<int> weekdayNumber(QChar c);

// Builds a day as a date-building function with carries does: the month
// carries into the year (13 is January of the next year, 0 December of the
// year before) and the day into the months (0 is the last day of the month
// before). Unlike MakeDate, no two-digit year mapping.
[[nodiscard]] DayNumber dayFromParts(std::int64_t year, std::int64_t month, std::int64_t day);

// dayFromParts after mapping years 0-29 to 2000-2029 and 30-99 to 1930-1999.
[[nodiscard]] DayNumber MakeDate(std::int64_t year, std::int64_t month, std::int64_t day);

// 1 = Sunday ... 7 = Saturday.
[[nodiscard]] int WeekdayOf(DayNumber day);

// Weekday w on or after the first of month (y, m), plus n - 1 weeks; never
// kept inside the month (n = 5 may fall in the next month, n = 0 in the one
// before). No two-digit year mapping.
[[nodiscard]] DayNumber NthWeekday(std::int64_t year, std::int64_t month, int n, int weekday);

[[nodiscard]] DayNumber dayNumber(QDate date);

// The date of a day; nothing outside years 100 to 9999.
[[nodiscard]] std::optional<QDate> toDate(DayNumber day);

} // namespace schedule
