#pragma once

#include "schedule/bytesink.h"
#include "schedule/datafile.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

namespace schedule {

// How many minutes before an entry's time of day its alarm goes off, unless
// the user says otherwise; and the most they may say (a week).
inline constexpr int DefaultAlarmMinutes = 10;
inline constexpr int MaxAlarmMinutes = 7 * 24 * 60;

// When the events of an export ring: a timed event minutesBefore its time;
// an all-day event at allDayAt on its own day (a floating local time), and
// not at all when allDayAt is empty. An entry's before-days only say how
// early the window lists it: a phone ringing days ahead at midnight helps
// nobody.
struct Alarms {
    int minutesBefore = DefaultAlarmMinutes;
    std::optional<QTime> allDayAt = QTime(9, 0);
    friend bool operator==(const Alarms &, const Alarms &) = default;
};

// The entries of a data file as an iCalendar (RFC 5545) calendar: UTF-8,
// CR LF, lines folded at 75 octets. All-day events in file order: a one-off
// entry on its date wherever it lies, a recurring one when it has a date
// from `from` to `to`, both inclusive; a calendar without events when no
// line qualifies. Where an RRULE gives exactly the program's dates it
// stands unbounded in one event; otherwise each date in the range is an
// event of its own, whose UID adds the date to the line's. Each event has
// the alarm alarms gives it. stamp (any time) is every event's DTSTAMP. An
// entry whose text begins or ends with a time of day (see timeofday.h) is
// an event at that floating local time for its length instead.
[[nodiscard]] QByteArray toICalendar(const DataFile &file, QDate from, QDate to, const QDateTime &stamp,
                                     const Alarms &alarms = {});

// The calendar of toICalendar handed to write as it is made, in pieces of
// tens of kilobytes (one event may take more), so that the memory it takes
// does not grow with its events. False when write said to stop: the
// calendar is cut short.
bool writeICalendar(const DataFile &file, QDate from, QDate to, const QDateTime &stamp, const ByteSink &write,
                    const Alarms &alarms = {});

// Takes one event's UID and a calendar that holds that event alone; false
// when no more should come.
using EventSink = std::function<bool(const QByteArray &uid, const QByteArray &calendar)>;

// The events of toICalendar one by one, each as a calendar of its own, for
// a folder of one file per event.
void eachEventCalendar(const DataFile &file, QDate from, QDate to, const QDateTime &stamp, const Alarms &alarms,
                       const EventSink &take);

// The most dates one export writes as events of their own. Entries whose
// dates no RRULE gives become one event per date in the range, so a wide
// range over many of them would take minutes.
inline constexpr qint64 MaxListedDates = 5000000;

// The most bytes one export writes: long entries listed on many dates
// would write gigabytes within MaxListedDates.
inline constexpr qint64 MaxExportBytes = qint64(2) * 1024 * 1024 * 1024;

// The refusal to export file from `from` to `to` because its events would
// list more than MaxListedDates dates (ExportTooMany) or take more than
// MaxExportBytes bytes (ExportTooLarge); nothing when they stay within
// both. kolven-cli ics asks before it exports.
[[nodiscard]] std::optional<Error> exportRefusal(const DataFile &file, QDate from, QDate to, const Alarms &alarms = {});

// A text value escaped for iCalendar: a backslash before "\", ";" and ",";
// control characters other than tab, which a text value cannot hold,
// become spaces.
[[nodiscard]] QString escapeText(const QString &text);

// One content line (without line break) cut into lines of at most 75 octets
// joined by CR LF and a space; never inside a UTF-8 sequence. Returned whole
// when it is 75 octets or shorter.
[[nodiscard]] QByteArray foldLine(const QByteArray &line);

} // namespace schedule
