#pragma once

#include "schedule/datafile.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

namespace schedule {

// The entries of a data file as an iCalendar (RFC 5545) calendar: UTF-8,
// CR LF, lines folded at 75 octets. All-day events in file order: a one-off
// entry on its date wherever it lies, a recurring one when it has a date
// from `from` to `to`, both inclusive; a calendar without events when no
// line qualifies. Where an RRULE gives exactly the program's dates it
// stands unbounded in one event; otherwise each date in the range is an
// event of its own, whose UID adds the date to the line's. Before-days above 0 become an alarm; notice days come from
// the header, else 10 and 2. stamp (any time) is every event's DTSTAMP.
[[nodiscard]] QByteArray toICalendar(const DataFile &file, QDate from, QDate to, const QDateTime &stamp);

// The most dates one export writes as events of their own. Entries whose
// dates no RRULE gives become one event per date in the range, so a wide
// range over many of them would take minutes and gigabytes.
inline constexpr qint64 MaxListedDates = 5000000;

// The refusal to export file from `from` to `to` because its events would
// list more than MaxListedDates dates (ExportTooMany); nothing when they
// list no more. kolven-cli ics asks before it exports.
[[nodiscard]] std::optional<Error> exportRefusal(const DataFile &file, QDate from, QDate to);

// A text value escaped for iCalendar: a backslash before "\", ";" and ",";
// control characters other than tab, which a text value cannot hold,
// become spaces.
[[nodiscard]] QString escapeText(const QString &text);

// One content line (without line break) cut into lines of at most 75 octets
// joined by CR LF and a space; never inside a UTF-8 sequence. Returned whole
// when it is 75 octets or shorter.
[[nodiscard]] QByteArray foldLine(const QByteArray &line);

} // namespace schedule
