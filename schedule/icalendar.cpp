#include "icalendar.h"

#include "calendar.h"
#include "grammar.h"
#include "occurrences.h"

#include <QByteArrayList>
#include <QCryptographicHash>
#include <QHash>

#include <optional>

namespace schedule {

namespace {

constexpr qsizetype FoldOctets = 75;

QByteArray weekdayCode(int weekday)
{
    static constexpr const char *Codes[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
    return Codes[weekday - 1];
}

QByteArray dateValue(QDate date)
{
    return QString::asprintf("%04d%02d%02d", date.year(), date.month(), date.day()).toLatin1();
}

// An RRULE that gives exactly the dates the calendar rules give, in every
// year; empty for one-off dates and where the rules move a date out of its
// place: monthly days 29 to 31, nth weekdays 0 and 5 to 9, yearly dates
// that not every year has, months outside 1 to 12.
QByteArray exactRule(const DateSpec &d)
{
    const auto n = [](int value) { return QByteArray::number(value); };
    const bool realMonth = d.month >= 1 && d.month <= 12;
    switch (d.kind) {
    case SpecKind::Weekly:
        return "FREQ=WEEKLY;BYDAY=" + weekdayCode(d.weekday);
    case SpecKind::MonthlyDay:
        if (d.day >= 1 && d.day <= 28)
            return "FREQ=MONTHLY;BYMONTHDAY=" + n(d.day);
        return {};
    case SpecKind::MonthlyNthWeekday:
        if (d.nth >= 1 && d.nth <= 4)
            return "FREQ=MONTHLY;BYDAY=" + n(d.nth) + weekdayCode(d.weekday);
        return {};
    case SpecKind::YearlyDate:
        // The month's length in a common year: February's 29th is left out.
        if (realMonth && d.day >= 1 && d.day <= QDate(2001, d.month, 1).daysInMonth())
            return "FREQ=YEARLY;BYMONTH=" + n(d.month) + ";BYMONTHDAY=" + n(d.day);
        return {};
    case SpecKind::YearlyNthWeekday:
        if (realMonth && d.nth >= 1 && d.nth <= 4)
            return "FREQ=YEARLY;BYMONTH=" + n(d.month) + ";BYDAY=" + n(d.nth) + weekdayCode(d.weekday);
        return {};
    case SpecKind::OneOff:
        return {};
    }
    return {};
}

// Stable while the line is unchanged and keeps its place among equal lines
// (ordinal 1 for the first of them).
QByteArray uid(const QString &line, int ordinal)
{
    return QCryptographicHash::hash(line.toUtf8(), QCryptographicHash::Sha1).toHex() + '-'
        + QByteArray::number(ordinal) + "@kolven";
}

} // namespace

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
    qsizetype start = 0;
    qsizetype room = FoldOctets;
    while (line.size() - start > room) {
        qsizetype cut = start + room;
        // Back to the first octet of a UTF-8 sequence.
        while ((static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut;
        folded += line.sliced(start, cut - start);
        folded += "\r\n ";
        start = cut;
        room = FoldOctets - 1; // the leading space counts
    }
    folded += line.sliced(start);
    return folded;
}

namespace {

// The dates an event lists: a one-off entry's own date wherever it lies,
// a recurring entry's dates from `from` to `from` + span. Empty when none.
std::vector<QDate> exportedDates(const DateSpec &spec, int span, QDate from)
{
    if (spec.kind == SpecKind::OneOff) {
        if (const auto date = toDate(MakeDate(spec.year, spec.month, spec.day)))
            return {*date};
        return {};
    }
    // occurrences() with this many days of notice on `from`, and none after,
    // gives every date from `from` to `from` + span.
    return occurrences(spec, span, 0, from);
}

} // namespace

QByteArray toICalendar(const DataFile &file, QDate from, QDate to, const QDateTime &stamp)
{
    const NoticeDays notice = headerOf(file.lines).notice;
    const QByteArray dtstamp = stamp.toUTC().toString(u"yyyyMMdd'T'HHmmss'Z'").toLatin1();
    const int span = static_cast<int>(from.daysTo(to));

    QByteArrayList lines{"BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//Kolven//Kolven//JA", "CALSCALE:GREGORIAN"};
    QHash<QString, int> equalLinesSeen;
    for (qsizetype i = 1; i < file.lines.size(); ++i) {
        const QString &line = file.lines[i];
        const int ordinal = ++equalLinesSeen[line];
        const ViewLine parsed = parseViewLine(line, notice);
        if (parsed.kind != LineKind::Entry)
            continue;
        const std::vector<QDate> dates = exportedDates(parsed.date, span, from);
        if (dates.empty())
            continue;

        const QByteArray summary = escapeText(parsed.text).toUtf8();
        lines << "BEGIN:VEVENT" << "UID:" + uid(line, ordinal) << "DTSTAMP:" + dtstamp
              << "DTSTART;VALUE=DATE:" + dateValue(dates.front());
        if (const QByteArray rule = exactRule(parsed.date); !rule.isEmpty()) {
            lines << "RRULE:" + rule;
        } else if (dates.size() > 1) {
            QByteArrayList more;
            for (auto it = dates.begin() + 1; it != dates.end(); ++it)
                more << dateValue(*it);
            lines << "RDATE;VALUE=DATE:" + more.join(',');
        }
        lines << "SUMMARY:" + summary;
        if (parsed.before > 0) {
            lines << "BEGIN:VALARM" << "ACTION:DISPLAY" << "DESCRIPTION:" + summary
                  << "TRIGGER:-P" + QByteArray::number(parsed.before) + 'D' << "END:VALARM";
        }
        lines << "END:VEVENT";
    }
    lines << "END:VCALENDAR";

    QByteArray calendar;
    for (const QByteArray &line : std::as_const(lines))
        calendar += foldLine(line) + "\r\n";
    return calendar;
}

} // namespace schedule
