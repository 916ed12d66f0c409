#pragma once

#include <QString>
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
// "歯医者 15:00" alike. A time is H:MM (minutes in two digits), H時, H時半 or
// H時M分, hours 0 to 23 and minutes 0 to 59 of one or two digits; 午前 or 午後
// before it takes hours 0 to 11. Full-width digits and colons count as well.
// Two times joined by "-", "－", "~", "〜" or "～", with or without blanks round
// it, are a range: its end may be 24:00, one at or before its start is on
// the next day, and one without 午前 or 午後 after a start with one is within
// twelve hours of it. A single time lasts an hour. A time the text holds
// elsewhere, or written otherwise, leaves the entry all day: nothing.
[[nodiscard]] std::optional<TimeOfDay> timeOfDayIn(QStringView text);

// The first or last word of text (first when both) that is written like a
// time or range but is not one timeOfDayIn reads ("25:00", "9:60",
// "15時70分", "午後12時"); nothing when text has a time or no such word.
[[nodiscard]] std::optional<QString> unreadTimeIn(QStringView text);

} // namespace schedule
