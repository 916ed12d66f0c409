#include "scheduletext.h"

#include "calendar.h"
#include "occurrences.h"
#include "sortedlist.h"

#include <QLocale>
#include <QStringEncoder>

#include <algorithm>
#include <numeric>
#include <queue>
#include <vector>

namespace schedule {

namespace {

// Every view item is a prefix followed by a text: five spaces and an
// always-shown line, or an entry's date and day count and the entry's text.
constexpr QStringView AlwaysShownPrefix = u"     ";

// An entry line with dates in the view; its text is the rest of the line
// from textStart.
struct DatedLine {
    quint32 line = 0;
    quint32 textStart = 0;
};

// The days whose dated items a view holds, both inclusive. A view of some
// days only holds no always-shown item.
struct DayRange {
    DayNumber first = 0;
    DayNumber last = 0;
};

// The lines after the header that make the view, in file order.
struct ViewSource {
    NoticeDays notice;
    bool headerDamaged = false;
    std::vector<qsizetype> alwaysShown;
    std::vector<DatedLine> dated;
    qint64 datedItems = 0;
};

// Reads the header and every further line; onDated(k, run) is told the dates
// of dated[k] as it is added. With days, only the dates within them count.
template <typename OnDated>
ViewSource readSource(const QStringList &lines, QDate today, NoticeDays notice, const std::optional<DayRange> &days,
                      OnDated onDated)
{
    ViewSource source;
    const std::optional<NoticeDays> header = lines.isEmpty() ? std::nullopt : readHeader(lines[0]);
    source.notice = header.value_or(notice);
    source.headerDamaged = !header;
    const DayNumber t = dayNumber(today);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString &line = lines[i];
        const ViewLine parsed = parseViewLine(line, source.notice);
        if (parsed.kind == LineKind::AlwaysShown) {
            if (!days)
                source.alwaysShown.push_back(i);
        } else if (parsed.kind == LineKind::Entry) {
            DayNumber from = t - parsed.after;
            DayNumber to = t + parsed.before;
            if (days) {
                from = std::max(from, days->first);
                to = std::min(to, days->last);
            }
            const OccurrenceRun run(parsed.date, from, to, today);
            if (run.size() == 0)
                continue;
            source.dated.push_back({quint32(i), quint32(line.size() - parsed.text.size())});
            source.datedItems += run.size();
            onDated(static_cast<quint32>(source.dated.size() - 1), run);
        }
    }
    return source;
}

// Keeps the first count always-shown lines in list order. Their items all
// start with the same five spaces, so the lines compare as the items do;
// equal ones keep file order.
void sortAlwaysShown(std::vector<qsizetype> &numbers, const QStringList &lines, const ListOrder &order,
                     qsizetype count)
{
    const auto before = [&](qsizetype a, qsizetype b) {
        const int c = order.compare(lines[a], lines[b]);
        return c != 0 ? c < 0 : a < b;
    };
    if (count < qsizetype(numbers.size())) {
        std::partial_sort(numbers.begin(), numbers.begin() + count, numbers.end(), before);
        numbers.resize(count);
    } else {
        std::sort(numbers.begin(), numbers.end(), before);
    }
}

// The indices of dated in the list order of their texts. The items of one
// day share their date and day count and differ only in the texts after
// them, so within a day the items follow this order. Each text is compared
// with the space before it, as it stands in its item.
std::vector<quint32> textOrder(const std::vector<DatedLine> &dated, const QStringList &lines, const ListOrder &order)
{
    const auto text = [&](quint32 k) { return QStringView(lines[dated[k].line]).sliced(dated[k].textStart - 1); };
    std::vector<quint32> byText(dated.size());
    std::iota(byText.begin(), byText.end(), quint32(0));
    std::sort(byText.begin(), byText.end(), [&](quint32 a, quint32 b) {
        const int c = order.compare(text(a), text(b));
        return c != 0 ? c < 0 : a < b;
    });
    return byText;
}

// A dated item as one number, ordered as the list orders items: the day
// first, then the rank of the text (or, before ranking, the dated line).
// Items of different days differ first in a digit of their fixed-width
// date, so the day alone orders them; always-shown items start with
// spaces, which come before digits, so they come before every dated item.
quint64 itemKey(DayNumber day, quint32 rank)
{
    return (quint64(day - firstListedDay()) << 32) | rank;
}

DayNumber dayOfKey(quint64 key)
{
    return DayNumber(key >> 32) + firstListedDay();
}

quint32 rankOfKey(quint64 key)
{
    return quint32(key & 0xFFFFFFFFu);
}

// The start of every item of a day, "YYYY/MM/DD(" + weekday + ")" + day
// count, made once for the items of the day that come one after another.
class DatePrefix {
public:
    explicit DatePrefix(QDate today) : m_today(dayNumber(today)) {}

    QStringView of(DayNumber day)
    {
        if (m_text.isEmpty() || day != m_day) {
            const QDate date = *toDate(day);
            // Sunday is 7 in QDate and 1 in the weekday characters.
            const QChar weekday = WeekdayChars[date.dayOfWeek() % 7];
            m_text = QString::asprintf("%04d/%02d/%02d(", date.year(), date.month(), date.day()) + weekday + u')'
                + dayCount(day - m_today);
            m_day = day;
        }
        return m_text;
    }

private:
    DayNumber m_today;
    DayNumber m_day = 0;
    QString m_text;
};

struct ViewSummary {
    NoticeDays notice;
    bool headerDamaged = false;
    qint64 items = 0; // in the whole view
};

// Calls add(prefix, text) for every item of the view in list order, or with
// days for its dated items within them. The items are kept as numbers and
// sorted as such; only the texts are collated.
template <typename Add>
ViewSummary allItems(const QStringList &lines, QDate today, NoticeDays notice, const std::optional<DayRange> &days,
                     Add add)
{
    // A QList grows with realloc, which moves a large array without a copy;
    // a vector would hold the old and the new array at once.
    QList<quint64> items;
    ViewSource source = readSource(lines, today, notice, days, [&](quint32 k, const OccurrenceRun &run) {
        for (qint64 n = 0; n < run.size(); ++n)
            items.push_back(itemKey(run.at(n), k));
    });
    const ListOrder order;
    sortAlwaysShown(source.alwaysShown, lines, order, qsizetype(source.alwaysShown.size()));
    for (const qsizetype i : source.alwaysShown)
        add(AlwaysShownPrefix, lines[i]);

    const std::vector<quint32> byText = textOrder(source.dated, lines, order);
    {
        std::vector<quint32> rank(byText.size());
        for (quint32 r = 0; r < byText.size(); ++r)
            rank[byText[r]] = r;
        for (quint64 &item : items)
            item = itemKey(dayOfKey(item), rank[rankOfKey(item)]);
    }
    std::sort(items.begin(), items.end());

    DatePrefix prefix(today);
    for (const quint64 item : items) {
        const DatedLine &d = source.dated[byText[rankOfKey(item)]];
        add(prefix.of(dayOfKey(item)), QStringView(lines[d.line]).sliced(d.textStart));
    }
    return {source.notice, source.headerDamaged, qint64(source.alwaysShown.size()) + source.datedItems};
}

// Calls add(prefix, text) for the first limit items of the view in list
// order. Each dated line's dates are read one at a time, in step with the
// others, so the items after the first limit are counted, never made.
template <typename Add>
ViewSummary firstItems(const QStringList &lines, QDate today, NoticeDays notice, qint64 limit, Add add)
{
    std::vector<OccurrenceRun> runs;
    ViewSource source =
        readSource(lines, today, notice, std::nullopt, [&](quint32, const OccurrenceRun &run) { runs.push_back(run); });
    const ViewSummary summary{source.notice, source.headerDamaged,
                              qint64(source.alwaysShown.size()) + source.datedItems};
    const ListOrder order;
    sortAlwaysShown(source.alwaysShown, lines, order, qsizetype(std::min<qint64>(limit, source.alwaysShown.size())));
    for (const qsizetype i : source.alwaysShown)
        add(AlwaysShownPrefix, lines[i]);
    qint64 left = limit - qint64(source.alwaysShown.size());
    if (left <= 0 || source.dated.empty())
        return summary;

    // The next item of every dated line; the smallest key is the next item.
    const std::vector<quint32> byText = textOrder(source.dated, lines, order);
    std::vector<qint64> taken(byText.size(), 0);
    std::vector<quint64> starts;
    starts.reserve(byText.size());
    for (quint32 r = 0; r < byText.size(); ++r)
        starts.push_back(itemKey(runs[byText[r]].at(0), r));
    std::priority_queue<quint64, std::vector<quint64>, std::greater<>> next(std::greater<>(), std::move(starts));

    DatePrefix prefix(today);
    for (; left > 0 && !next.empty(); --left) {
        const quint64 item = next.top();
        next.pop();
        const quint32 r = rankOfKey(item);
        const DatedLine &d = source.dated[byText[r]];
        add(prefix.of(dayOfKey(item)), QStringView(lines[d.line]).sliced(d.textStart));
        const OccurrenceRun &run = runs[byText[r]];
        if (++taken[r] < run.size())
            next.push(itemKey(run.at(taken[r]), r));
    }
    return summary;
}

// The window's lines and list, made item by item: each item becomes a line
// of one space and the item without its first five characters, and a last
// line of a single space ends the text.
class WindowText {
public:
    explicit WindowText(ShowResult &r) : m_r(r) {}

    void add(QStringView prefix, QStringView text)
    {
        QString item;
        item.reserve(prefix.size() + text.size());
        item.append(prefix).append(text);
        m_r.items.append(item);
        m_r.lines.append(u' ' + item.sliced(AlwaysShownPrefix.size()));
    }

    void finish() { m_r.lines.append(QStringLiteral(" ")); }

private:
    ShowResult &m_r;
};

} // namespace

QString dayCount(qint64 days)
{
    return (QStringLiteral("   ") + QString::number(days) + u' ').right(4);
}

QString itemsLeftOut(qint64 count)
{
    return QStringLiteral("ほかに %1 行あります。すべては kolven-cli show で表示できます。")
        .arg(QLocale(QLocale::Japanese, QLocale::Japan).toString(count));
}

ShowResult DataShow(const DataFile &file, ShowMode mode, QDate today, NoticeDays notice)
{
    ShowResult r;
    if (mode == ShowMode::View) {
        WindowText text(r);
        const ViewSummary summary = allItems(file.lines, today, notice, std::nullopt,
                                             [&](QStringView prefix, QStringView item) { text.add(prefix, item); });
        text.finish();
        r.notice = summary.notice;
        r.headerDamaged = summary.headerDamaged;
        return r;
    }

    r.notice = notice;
    if (!file.lines.isEmpty()) {
        if (const std::optional<NoticeDays> header = readHeader(file.lines[0]))
            r.notice = *header;
    }
    // Each list item becomes one line; an empty line follows the last item.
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
        r.lines.append(file.lines[0]);
    }
    r.items.reserve(keyed.size() + 1);
    for (qsizetype i : sortedOrder(keyed)) {
        r.items.append(keyed[i]);
        r.lines.append(keyed[i].sliced(keyed[i].indexOf(u' ') + 1));
    }
    r.lines.append(QString());
    return r;
}

ShowResult cappedView(const DataFile &file, QDate today, NoticeDays notice, qsizetype maxLines)
{
    maxLines = std::max<qsizetype>(maxLines, 0);
    ShowResult r;
    WindowText text(r);
    const ViewSummary summary = firstItems(file.lines, today, notice, maxLines,
                                           [&](QStringView prefix, QStringView item) { text.add(prefix, item); });
    if (summary.items > maxLines)
        text.add(AlwaysShownPrefix, itemsLeftOut(summary.items - maxLines));
    text.finish();
    r.notice = summary.notice;
    r.headerDamaged = summary.headerDamaged;
    return r;
}

ShowResult viewOfDays(const DataFile &file, QDate today, NoticeDays notice, QDate first, QDate last)
{
    ShowResult r;
    WindowText text(r);
    const ViewSummary summary =
        allItems(file.lines, today, notice, DayRange{dayNumber(first), dayNumber(last)},
                 [&](QStringView prefix, QStringView item) { text.add(prefix, item); });
    r.notice = summary.notice;
    r.headerDamaged = summary.headerDamaged;
    return r;
}

FileView viewOfFile(const QString &datFile, QDate today, NoticeDays notice,
                    const std::optional<QByteArray> &shownBytes, qsizetype maxLines)
{
    FileView r;
    const LoadResult loaded = readDataFile(datFile);
    if (!loaded.file) {
        r.error = loaded.error;
        return r;
    }
    r.bytes = loaded.file->bytes;
    if (r.bytes == shownBytes) {
        r.unchanged = true;
        return r;
    }
    r.view = cappedView(*loaded.file, today, notice, maxLines);
    return r;
}

ViewBytes viewTextUtf8(const DataFile &file, QDate today, NoticeDays notice)
{
    ViewBytes r;
    QByteArray &out = r.utf8;
    QStringEncoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const auto append = [&](QStringView s) {
        const qsizetype at = out.size();
        out.resize(at + utf8.requiredSpace(s.size()));
        char *end = utf8.appendToBuffer(out.data() + at, s);
        out.resize(end - out.constData());
    };
    const ViewSummary summary = allItems(file.lines, today, notice, std::nullopt, [&](QStringView prefix, QStringView text) {
        out += ' ';
        append(prefix.sliced(AlwaysShownPrefix.size()));
        append(text);
        out += '\n';
    });
    out += " \n";
    r.notice = summary.notice;
    r.headerDamaged = summary.headerDamaged;
    return r;
}

} // namespace schedule
