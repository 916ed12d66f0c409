#include "schedule/icalendar.h"

#include "schedule/calendar.h"
#include "schedule/grammar.h"
#include "schedule/occurrences.h"
#include "schedule/timeofday.h"

#include <QCryptographicHash>
#include <QHash>
#include <QVarLengthArray>

#include <array>

namespace schedule {

namespace {

constexpr qsizetype FoldOctets = 75;

QByteArray weekdayCode(int weekday)
{
    static constexpr const char *Codes[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
    return Codes[weekday - 1];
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

// The calendar's first and last lines.
constexpr QByteArrayView CalendarStart = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Kolven//Kolven//JA\r\n"
                                         "CALSCALE:GREGORIAN\r\n";
constexpr QByteArrayView CalendarEnd = "END:VCALENDAR\r\n";

// What the export gathers into one array before it is written: large
// enough that a write costs little beside the making of its events.
constexpr qsizetype ChunkBytes = 64 * 1024;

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

// Appends a content line, folded and ended by CR LF.
void appendLine(QByteArray &out, QByteArrayView line)
{
    appendFolded(out, line);
    out += "\r\n";
}

// A duration of minutes, as iCalendar writes it: PT1H, PT1H30M, PT45M,
// PT0S.
QByteArray durationOf(int minutes)
{
    if (minutes == 0)
        return "PT0S";
    QByteArray d = "PT";
    if (minutes >= 60)
        d += QByteArray::number(minutes / 60) + 'H';
    if (minutes % 60 != 0)
        d += QByteArray::number(minutes % 60) + 'M';
    return d;
}

// The events of one entry line. Everything but an event's date is made
// once for the line: an export can write millions of events of one line.
class LineEvents {
public:
    LineEvents(const ViewLine &parsed, QDate from, QDate to)
        : m_run(eventDates(parsed.date, from, to)),
          m_rule(exactRule(parsed.date)),
          m_listed(m_rule.isEmpty() && parsed.date.kind != DateKind::OneOff)
    {
    }

    // How many events: one for a rule or a one-off date, one for each date
    // otherwise; 0 when the line has no date to export.
    [[nodiscard]] qint64 count() const { return m_run.size() == 0 ? 0 : m_listed ? m_run.size() : 1; }
    // Whether each date is an event of its own.
    [[nodiscard]] bool listed() const { return m_listed; }

    // Makes what the events share; id is the line's UID without "@kolven".
    // An entry with a time of day starts then and rings alarms.minutesBefore
    // it; any other lasts the day and rings at alarms.allDayAt on it.
    void prepare(const ViewLine &parsed, const QByteArray &id, const QByteArray &stampLine, const Alarms &alarms)
    {
        m_id = id;
        m_stampLine = stampLine;
        m_rest.resize(0);
        m_time = timeOfDayIn(parsed.text);
        QByteArray line;
        // Made by appending: a name put before a value moves the value.
        const auto property = [this, &line](QByteArrayView name, QByteArrayView value) {
            line.resize(0);
            line.append(name).append(value);
            appendLine(m_rest, line);
        };
        if (m_time)
            property("DURATION:", durationOf(m_time->minutes));
        if (!m_rule.isEmpty())
            property("RRULE:", m_rule);
        const QByteArray summary = escapeText(parsed.text).toUtf8();
        property("SUMMARY:", summary);
        const auto alarm = [&](const QByteArray &trigger) {
            m_rest += "BEGIN:VALARM\r\nACTION:DISPLAY\r\n";
            property("DESCRIPTION:", summary);
            property("TRIGGER", trigger);
            m_rest += "END:VALARM\r\n";
        };
        if (m_time)
            alarm(":-PT" + QByteArray::number(alarms.minutesBefore) + 'M');
        else if (alarms.allDayAt)
            // From the start of the day DTSTART names, in the reader's zone.
            alarm(";RELATED=START:" + durationOf(alarms.allDayAt->msecsSinceStartOfDay() / 60000));
        m_rest += "END:VEVENT\r\n";
    }

    // The UID of event n.
    [[nodiscard]] QByteArray uid(qint64 n) const
    {
        QVarLengthArray<char, 128> uid;
        appendUid(uid, dateDigits(*toDate(m_run.at(n))));
        return QByteArray(uid.constData(), uid.size());
    }

    // Appends event n, counted from 0 below count(), as prepared.
    void append(QByteArray &out, qint64 n) const
    {
        const QDate date = *toDate(m_run.at(n));
        const std::array<char, 8> digits = dateDigits(date);
        out += "BEGIN:VEVENT\r\n";
        QVarLengthArray<char, 128> uid;
        uid.append("UID:", 4);
        appendUid(uid, digits);
        appendLine(out, QByteArrayView(uid.constData(), uid.size()));
        out += m_stampLine;
        if (m_time) {
            // A floating local time: the hour the user wrote, wherever the
            // calendar is read.
            out += "DTSTART:";
            out += QByteArrayView(digits.data(), digits.size());
            out += m_time->start.toString(u"'T'HHmmss").toLatin1();
        } else {
            out += "DTSTART;VALUE=DATE:";
            out += QByteArrayView(digits.data(), digits.size());
        }
        out += "\r\n";
        out += m_rest;
    }

private:
    // Appends the UID of the event on the date of digits. A listed date's
    // UID adds the date, so that it stays the same from one export to the
    // next.
    void appendUid(QVarLengthArray<char, 128> &out, const std::array<char, 8> &digits) const
    {
        out.append(m_id.constData(), m_id.size());
        if (m_listed) {
            out.append('-');
            out.append(digits.data(), digits.size());
        }
        out.append("@kolven", 7);
    }

    // A date as YYYYMMDD; years are 100 to 9999.
    static std::array<char, 8> dateDigits(QDate date)
    {
        int year = 0;
        int month = 0;
        int day = 0;
        date.getDate(&year, &month, &day);
        return {char('0' + year / 1000), char('0' + year / 100 % 10), char('0' + year / 10 % 10), char('0' + year % 10),
                char('0' + month / 10),  char('0' + month % 10),      char('0' + day / 10),       char('0' + day % 10)};
    }

    OccurrenceRun m_run;
    QByteArray m_rule;
    bool m_listed;
    QByteArray m_id;
    QByteArray m_stampLine;
    std::optional<TimeOfDay> m_time;
    QByteArray m_rest; // from the DURATION or RRULE to END:VEVENT
};

// The UID of a line without "@kolven": stable while the line is unchanged
// and keeps its place among equal lines (ordinal 1 for the first of them).
QByteArray lineId(const QString &line, int ordinal)
{
    return QCryptographicHash::hash(line.toUtf8(), QCryptographicHash::Sha1).toHex() + '-'
        + QByteArray::number(ordinal);
}

// A UID of the length every UID of the line has, for counting bytes.
QByteArray idOfLength(int ordinal) { return QByteArray(40, '0') + '-' + QByteArray::number(ordinal); }

// Calls onLine(events, ordinal, parsed) for each entry line with events,
// in file order.
template <typename OnLine> void forEachEventLine(const DataFile &file, QDate from, QDate to, OnLine onLine)
{
    const NoticeDays notice = headerOf(file.lines).notice;
    QHash<QString, int> equalLinesSeen;
    for (qsizetype i = 1; i < file.lines.size(); ++i) {
        const QString &line = file.lines[i];
        const int ordinal = ++equalLinesSeen[line];
        const ViewLine parsed = parseViewLine(line, notice);
        if (parsed.kind != LineKind::Entry)
            continue;
        LineEvents events(parsed, from, to);
        if (events.count() > 0)
            onLine(events, line, ordinal, parsed);
    }
}

QByteArray stampLine(const QDateTime &stamp)
{
    QByteArray line;
    appendLine(line, "DTSTAMP:" + stamp.toUTC().toString(u"yyyyMMdd'T'HHmmss'Z'").toLatin1());
    return line;
}

} // namespace

std::optional<Error> exportRefusal(const DataFile &file, QDate from, QDate to, const Alarms &alarms)
{
    // Every event of a line takes as many bytes as its first, whatever its
    // date; the stamp is as long at any time.
    const QByteArray stamp = stampLine(QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC));
    qint64 listed = 0;
    qint64 bytes = CalendarStart.size() + CalendarEnd.size();
    QByteArray event;
    forEachEventLine(file, from, to, [&](LineEvents &events, const QString &, int ordinal, const ViewLine &parsed) {
        // Where no rule gives the dates, each date is an event of its own.
        if (events.listed())
            listed += events.count();
        events.prepare(parsed, idOfLength(ordinal), stamp, alarms);
        event.resize(0);
        events.append(event, 0);
        bytes += events.count() * event.size();
    });
    if (listed > MaxListedDates)
        return Error{.what = Failure::ExportTooMany, .path = file.path, .count = listed, .from = from, .to = to};
    if (bytes > MaxExportBytes)
        return Error{.what = Failure::ExportTooLarge, .path = file.path, .count = bytes, .from = from, .to = to};
    return {};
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

QByteArray foldLine(const QByteArray &line)
{
    QByteArray folded;
    appendFolded(folded, line);
    return folded;
}

bool writeICalendar(const DataFile &file, QDate from, QDate to, const QDateTime &stamp, const ByteSink &write,
                    const Alarms &alarms)
{
    const QByteArray stampText = stampLine(stamp);
    QByteArray out;
    out.reserve(ChunkBytes);
    bool writing = true;
    // The buffer keeps its room from one chunk to the next.
    const auto pass = [&](qsizetype atLeast) {
        if (writing && out.size() >= atLeast) {
            writing = write(out);
            out.resize(0);
        }
        return writing;
    };
    out += CalendarStart;
    forEachEventLine(file, from, to, [&](LineEvents &events, const QString &line, int ordinal, const ViewLine &parsed) {
        if (!writing)
            return;
        events.prepare(parsed, lineId(line, ordinal), stampText, alarms);
        for (qint64 n = 0; n < events.count() && pass(ChunkBytes); ++n)
            events.append(out, n);
    });
    out += CalendarEnd;
    return pass(0);
}

QByteArray toICalendar(const DataFile &file, QDate from, QDate to, const QDateTime &stamp, const Alarms &alarms)
{
    QByteArray calendar;
    writeICalendar(
        file, from, to, stamp,
        [&calendar](QByteArrayView bytes) {
            calendar += bytes;
            return true;
        },
        alarms);
    return calendar;
}

void eachEventCalendar(const DataFile &file, QDate from, QDate to, const QDateTime &stamp, const Alarms &alarms,
                       const EventSink &take)
{
    const QByteArray stampText = stampLine(stamp);
    bool taking = true;
    QByteArray calendar;
    forEachEventLine(file, from, to, [&](LineEvents &events, const QString &line, int ordinal, const ViewLine &parsed) {
        if (!taking)
            return;
        events.prepare(parsed, lineId(line, ordinal), stampText, alarms);
        for (qint64 n = 0; n < events.count() && taking; ++n) {
            calendar.resize(0);
            calendar += CalendarStart;
            events.append(calendar, n);
            calendar += CalendarEnd;
            taking = take(events.uid(n), calendar);
        }
    });
}

} // namespace schedule
