#include "scheduletext.h"

#include "calendar.h"
#include "occurrences.h"
#include "sortedlist.h"

namespace schedule {

namespace {

constexpr QStringView AlwaysShownPrefix = u"     ";

QString dateItem(QDate date, qint64 daysAhead, const QString &text)
{
    // Sunday is 7 in QDate and 1 in the weekday characters.
    const QChar weekday = WeekdayChars[date.dayOfWeek() % 7];
    return QString::asprintf("%04d/%02d/%02d(", date.year(), date.month(), date.day()) + weekday + u')'
        + dayCount(daysAhead) + text;
}

QStringList viewItems(const QStringList &lines, QDate today, NoticeDays notice)
{
    QStringList items;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString &line = lines[i];
        const ViewLine parsed = parseViewLine(line, notice);
        switch (parsed.kind) {
        case LineKind::Empty:
        case LineKind::Comment:
        case LineKind::Ignored:
            break;
        case LineKind::AlwaysShown:
            items.append(AlwaysShownPrefix.toString() + line);
            break;
        case LineKind::Entry:
            for (const QDate &date : occurrences(parsed.date, parsed.before, parsed.after, today))
                items.append(dateItem(date, today.daysTo(date), parsed.text));
            break;
        }
    }
    return items;
}

QStringList sorted(const QStringList &items)
{
    QStringList result;
    result.reserve(items.size());
    for (qsizetype i : sortedOrder(items))
        result.append(items[i]);
    return result;
}

} // namespace

QString dayCount(qint64 days)
{
    return (QStringLiteral("   ") + QString::number(days) + u' ').right(4);
}

ShowResult DataShow(const DataFile &file, ShowMode mode, QDate today, NoticeDays notice)
{
    ShowResult r;
    r.notice = notice;
    const std::optional<NoticeDays> header = file.lines.isEmpty() ? std::nullopt : readHeader(file.lines[0]);
    if (header)
        r.notice = *header;

    // Each list item becomes one line; one more line follows the last item.
    QString &text = r.text;
    auto startLine = [&text, first = true]() mutable {
        if (!first)
            text += QStringLiteral("\r\n");
        first = false;
    };
    if (mode == ShowMode::View) {
        r.headerDamaged = !header;
        r.items = sorted(viewItems(file.lines, today, r.notice));
        for (const QString &item : std::as_const(r.items)) {
            startLine();
            text += u' ';
            text += QStringView(item).sliced(AlwaysShownPrefix.size());
        }
        startLine();
        text += u' ';
    } else {
        QStringList keyed;
        keyed.reserve(file.lines.size());
        for (qsizetype i = 1; i < file.lines.size(); ++i) {
            if (!file.lines[i].isEmpty())
                keyed.append(keyedItem(file.lines[i]));
        }
        // Line 1 leads whole, whatever it holds, so that saving the edit
        // text can never drop or cut it.
        if (!file.lines.isEmpty()) {
            r.items.append(file.lines[0]);
            startLine();
            text += file.lines[0];
        }
        r.items.reserve(keyed.size() + 1);
        for (qsizetype i : sortedOrder(keyed)) {
            r.items.append(keyed[i]);
            startLine();
            text += QStringView(keyed[i]).sliced(keyed[i].indexOf(u' ') + 1);
        }
        startLine();
    }
    return r;
}

} // namespace schedule
