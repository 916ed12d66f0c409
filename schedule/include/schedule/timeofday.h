#pragma once

#include <QStringView>
#include <QTime>

#include <optional>

namespace schedule {

// When an entry happens on its day, as its text writes it: from start for
// minutes. Calendars show such an entry at that time instead of all day.
struct TimeOfDay {
    QTime start;
    int minutes = 60;
    friend bool operator==(const TimeOfDay &, const TimeOfDay &) = default;
};

// The time an entry's text begins or ends with, set off from the rest by a
// blank (a space, an ideographic space or a tab): "15:00 歯医者" and
// "歯医者 15:00" alike. A time is H:MM (hours 0 to 23, minutes in two
// digits), H時 or H時M分, with hours and minutes of one or two digits; full-
// width digits and colons count as well. Two times joined by "-", "－", "〜" or
// "～" are a range (an end at or before its start is on the next day); a
// single time lasts an hour. A time the text holds elsewhere, or written
// otherwise, leaves the entry all day: nothing.
[[nodiscard]] std::optional<TimeOfDay> timeOfDayIn(QStringView text);

} // namespace schedule
