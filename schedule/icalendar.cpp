#include "schedule/icalendar.h"

#include "schedule/calendar.h"
#include "schedule/grammar.h"
#include "schedule/occurrences.h"

#include <QCryptographicHash>
#include <QHash>

#include <algorithm>

namespace schedule {

namespace {

constexpr qsizetype FoldOctets = 75;

QByteArray weekdayCode(int weekday)
{
    static constexpr const char *Codes[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
    return Codes[weekday - 1];
}

// Appends a date as YYYYMMDD; years are 100 to 9999.
void appendDate(QByteArray &out, QDate date)
{
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day);
    const char digits[] = {char('0' + year / 1000), char('0' + year / 100 % 10), char('0' + year / 10 % 10),
                           char('0' + year % 10),   char('0' + month / 10),      char('0' + month % 10),
                           char('0' + day / 10),    char('0' + day % 10)};
    out.append(digits, sizeof digits);
}

// An RRULE that gives exactly the dates the calendar rules give, in every
// year; empty for one-off dates and where the rules move a date out of its
// place: monthly days 29 to 31, nth weekdays 0 and 5 to 9, yearly dates
// that not every year has, months outside 1 to 12.
QByteArray exactRule(const DateField &d)
{
    const auto n = [](int value) { return QByteArray::number(value); };
    const bool realMonth = d.month >= 1 && d.month <= 12;
    switch (d.kind) {
    case DateKind::Weekly:
        return "FREQ=WEEKLY;BYDAY=" + weekdayCode(d.weekday);
    case DateKind::MonthlyDay:
        if (d.day >= 1 && d.day <= 28)
            return "FREQ=MONTHLY;BYMONTHDAY=" + n(d.day);
        return {};
    case DateKind::MonthlyNthWeekday:
        if (d.nth >= 1 && d.nth <= 4)
            return "FREQ=MONTHLY;BYDAY=" + n(d.nth) + weekdayCode(d.weekday);
        return {};
    case DateKind::YearlyDate:
        // The month's length in a common year: February's 29th is left out.
        if (realMonth && d.day >= 1 && d.day <= QDate(2001, d.month, 1).daysInMonth())
            return "FREQ=YEARLY;BYMONTH=" + n(d.month) + ";BYMONTHDAY=" + n(d.day);
        return {};
    case DateKind::YearlyNthWeekday:
        if (realMonth && d.nth >= 1 && d.nth <= 4)
            return "FREQ=YEARLY;BYMONTH=" + n(d.month) + ";BYDAY=" + n(d.nth) + weekdayCode(d.weekday);
        return {};
    case DateKind::OneOff:
        return {};
    }
    return {};
}

// The dates of an entry's event: a one-off entry's own date wherever it
// lies, a recurring entry's dates from `from` to `to`.
OccurrenceRun eventDates(const DateField &field, QDate from, QDate to)
{
    if (field.kind == DateKind::OneOff)
        return OccurrenceRun(field, firstListedDay(), lastListedDay(), from);
    return OccurrenceRun(field, dayNumber(from), dayNumber(to), from);
}

// Stable while the line is unchanged and keeps its place among equal lines
// (ordinal 1 for the first of them).
QByteArray uid(const QString &line, int ordinal)
{
    return QCryptographicHash::hash(line.toUtf8(), QCryptographicHash::Sha1).toHex() + '-' + QByteArray::number(ordinal)
        + "@kolven";
}

} // namespace

std::optional<Error> exportRefusal(const DataFile &file, QDate from, QDate to)
{
    const NoticeDays notice = headerOf(file.lines).notice;
    qint64 listed = 0;
    for (qsizetype i = 1; i < file.lines.size(); ++i) {
        const ViewLine parsed = parseViewLine(file.lines[i], notice);
        // Where no rule gives the dates, each date is an event of its own.
        if (parsed.kind == LineKind::Entry && exactRule(parsed.date).isEmpty())
            listed += eventDates(parsed.date, from, to).size();
    }
    if (listed <= MaxListedDates)
        return {};
    return Error{.what = Failure::ExportTooMany, .path = file.path, .count = listed, .from = from, .to = to};
}

QString escapeText(const QString &text)
{
    QString r;
    r.reserve(text.size() + text.size() / 8);
    for (QChar c : text) {
        if (c == u'\\' || c == u';' || c == u',') {
            r += u'\\';
            r += c;
        } else if ((c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0x7F) {
            r += u' ';
        } else {
            r += c;
        }
    }
    return r;
}

namespace {

// Appends line folded as foldLine folds it.
void appendFolded(QByteArray &out, QByteArrayView line)
{
    qsizetype start = 0;
    qsizetype room = FoldOctets;
    while (line.size() - start > room) {
        qsizetype cut = start + room;
        // Back to the first octet of a UTF-8 sequence.
        while ((static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut;
        out += line.sliced(start, cut - start);
        out += "\r\n ";
        start = cut;
        room = FoldOctets - 1; // the leading space counts
    }
    out += line.sliced(start);
}

} // namespace

QByteArray foldLine(const QByteArray &line)
{
    QByteArray folded;
    appendFolded(folded, line);
    return folded;
}

QByteArray toICalendar(const DataFile &file, QDate from, QDate to, const QDateTime &stamp)
{
    const NoticeDays notice = headerOf(file.lines).notice;
    const QByteArray dtstamp = "DTSTAMP:" + stamp.toUTC().toString(u"yyyyMMdd'T'HHmmss'Z'").toLatin1();

    // An export can hold a hundred thousand events: they go into one array.
    QByteArray calendar;
    const auto add = [&calendar](QByteArrayView line) {
        appendFolded(calendar, line);
        calendar += "\r\n";
    };
    for (const char *line : {"BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//Kolven//Kolven//JA", "CALSCALE:GREGORIAN"})
        add(line);
    QHash<QString, int> equalLinesSeen;
    QByteArray property;
    for (qsizetype i = 1; i < file.lines.size(); ++i) {
        const QString &line = file.lines[i];
        const int ordinal = ++equalLinesSeen[line];
        const ViewLine parsed = parseViewLine(line, notice);
        if (parsed.kind != LineKind::Entry)
            continue;
        const OccurrenceRun run = eventDates(parsed.date, from, to);
        if (run.size() == 0)
            continue;

        const QByteArray summary = escapeText(parsed.text).toUtf8();
        const QByteArray id = uid(line, ordinal);
        const auto addEvent = [&](const QByteArray &eventUid, QDate start, const QByteArray &rule) {
            add("BEGIN:VEVENT");
            add("UID:" + eventUid);
            add(dtstamp);
            property = "DTSTART;VALUE=DATE:";
            appendDate(property, start);
            add(property);
            if (!rule.isEmpty())
                add("RRULE:" + rule);
            add("SUMMARY:" + summary);
            if (parsed.before > 0) {
                add("BEGIN:VALARM");
                add("ACTION:DISPLAY");
                add("DESCRIPTION:" + summary);
                add("TRIGGER:-P" + QByteArray::number(parsed.before) + 'D');
                add("END:VALARM");
            }
            add("END:VEVENT");
        };
        const QByteArray rule = exactRule(parsed.date);
        if (!rule.isEmpty() || parsed.date.kind == DateKind::OneOff) {
            addEvent(id, *toDate(run.at(0)), rule);
            continue;
        }
        // Dates no rule gives exactly are events of their own: every calendar
        // program imports those alike, where some keep only the first of an
        // RDATE list. Each date's UID stays the same from one export to the next.
        for (qint64 n = 0; n < run.size(); ++n) {
            const QDate date = *toDate(run.at(n));
            QByteArray dated = id;
            dated.insert(dated.indexOf('@'), '-' + date.toString(u"yyyyMMdd").toLatin1());
            addEvent(dated, date, {});
        }
    }
    add("END:VCALENDAR");
    return calendar;
}

} // namespace schedule
