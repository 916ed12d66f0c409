#include "schedule/scheduletext.h"

#include "schedule/calendar.h"
#include "schedule/occurrences.h"
#include "schedule/sortedlist.h"

#include <QLocale>
#include <QStringEncoder>

#include <algorithm>
#include <limits>
#include <numeric>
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
// days only holds no always-shown item. With ownDays, a day holds the items
// that the view of that day itself lists with its date, not those of today's.
struct DayRange {
    DayNumber first = 0;
    DayNumber last = 0;
    bool ownDays = false;
};

// The lines after the header that make the view, in file order.
struct ViewSource {
    NoticeDays notice;
    bool headerDamaged = false;
    std::vector<qsizetype> alwaysShown;
    std::vector<DatedLine> dated;
    qint64 datedItems = 0;
};

// The dates of an entry that a view holds: those in its notice window of
// today, cut to days when given.
OccurrenceRun datesInView(const ViewLine &entry, QDate today, const std::optional<DayRange> &days)
{
    if (days && days->ownDays)
        return ownDayRun(entry.date, entry.before, entry.after, days->first, days->last);
    const DayNumber t = dayNumber(today);
    DayNumber from = t - entry.after;
    DayNumber to = t + entry.before;
    if (days) {
        from = std::max(from, days->first);
        to = std::min(to, days->last);
    }
    return OccurrenceRun(entry.date, from, to, today);
}

// Reads the header and every further line; onDated(k, run) is told the dates
// of dated[k] as it is added. With days, only the dates within them count.
template <typename Lines, typename OnDated>
ViewSource readSource(const Lines &lines, QDate today, NoticeDays notice, const std::optional<DayRange> &days,
                      OnDated onDated)
{
    ViewSource source;
    const std::optional<NoticeDays> header = lines.isEmpty() ? std::nullopt : readHeader(lines[0]);
    source.notice = header.value_or(notice);
    source.headerDamaged = !header;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringView line = lines[i];
        const ViewLine parsed = parseViewLine(line, source.notice);
        if (parsed.kind == LineKind::AlwaysShown) {
            if (!days)
                source.alwaysShown.push_back(i);
        } else if (parsed.kind == LineKind::Entry) {
            const OccurrenceRun run = datesInView(parsed, today, days);
            if (run.size() == 0)
                continue;
            source.dated.push_back({quint32(i), quint32(line.size() - parsed.text.size())});
            source.datedItems += run.size();
            onDated(static_cast<quint32>(source.dated.size() - 1), run);
        }
    }
    return source;
}

// The first count always-shown lines of numbers in list order. Their items
// all start with the same five spaces, so the lines compare as the items
// do; equal ones keep file order.
template <typename Lines>
std::vector<qsizetype> firstAlwaysShown(const std::vector<qsizetype> &numbers, const Lines &lines,
                                        const ListOrder &order, qsizetype count)
{
    const std::vector<qsizetype> sorted = order.sorted(
        qsizetype(numbers.size()), [&](qsizetype k) { return QStringView(lines[numbers[size_t(k)]]); }, count);
    std::vector<qsizetype> kept;
    kept.reserve(sorted.size());
    for (const qsizetype k : sorted)
        kept.push_back(numbers[size_t(k)]);
    return kept;
}

// The indices of dated, or of those of them that considered holds, in the
// list order of their texts. The items of one day share their date and day
// count and differ only in the texts after them, so within a day the items
// follow this order. Each text is compared with the space before it, as it
// stands in its item.
template <typename Lines>
std::vector<quint32> textOrder(const std::vector<DatedLine> &dated, const std::vector<quint32> *considered,
                               const Lines &lines, const ListOrder &order)
{
    const auto datedAt = [&](qsizetype k) { return considered ? (*considered)[size_t(k)] : quint32(k); };
    const qsizetype count = considered ? qsizetype(considered->size()) : qsizetype(dated.size());
    const std::vector<qsizetype> sorted = order.sorted(
        count,
        [&](qsizetype k) {
            const DatedLine &d = dated[datedAt(k)];
            return QStringView(lines[d.line]).sliced(d.textStart - 1);
        },
        count);
    std::vector<quint32> byText;
    byText.reserve(sorted.size());
    for (const qsizetype k : sorted)
        byText.push_back(datedAt(k));
    return byText;
}

// A dated item as one number, ordered as the list orders items: the day
// first, then the rank of the text (or, before ranking, the dated line).
// Items of different days differ first in a digit of their fixed-width
// date, so the day alone orders them; always-shown items start with
// spaces, which come before digits, so they come before every dated item.
quint64 itemKey(DayNumber day, quint32 rank) { return (quint64(day - firstListedDay()) << 32) | rank; }

DayNumber dayOfKey(quint64 key) { return DayNumber(key >> 32) + firstListedDay(); }

quint32 rankOfKey(quint64 key) { return quint32(key & 0xFFFFFFFFu); }

// The start of every item of a day, "YYYY/MM/DD(" + weekday + ")" + day
// count, made once for the items of the day that come one after another.
class DatePrefix {
public:
    explicit DatePrefix(QDate today) : m_today(dayNumber(today)) {}

    // Many items in a row share a day: only a new day is written out.
    QStringView of(DayNumber day)
    {
        if (m_text.isEmpty() || day != m_day)
            make(day);
        return m_text;
    }

private:
    [[gnu::noinline]] void make(DayNumber day)
    {
        const QDate date = *toDate(day);
        // Sunday is 7 in QDate and 1 in the weekday characters.
        const QChar weekday = WeekdayChars[date.dayOfWeek() % 7];
        m_text = QString::asprintf("%04d/%02d/%02d(", date.year(), date.month(), date.day()) + weekday + u')'
            + dayCount(day - m_today);
        m_day = day;
    }

    DayNumber m_today;
    DayNumber m_day = 0;
    QString m_text;
};

struct ViewSummary {
    NoticeDays notice;
    bool headerDamaged = false;
    qint64 items = 0; // in the whole view
    qint64 made = 0;  // given to add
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
    for (const qsizetype i : firstAlwaysShown(source.alwaysShown, lines, order, qsizetype(source.alwaysShown.size())))
        add(AlwaysShownPrefix, lines[i]);

    const std::vector<quint32> byText = textOrder(source.dated, nullptr, lines, order);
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
    const qint64 count = qint64(source.alwaysShown.size()) + source.datedItems;
    return {source.notice, source.headerDamaged, count, count};
}

// The dated lines, in file order, that can make the first `wanted` dated
// items; nothing when that takes them all. Every line holds an item on its
// first day, so by the day on which `wanted` of the lines have had their
// first item there are that many items at least, and the first `wanted`
// items all fall on or before it, on lines whose first item does. The
// others need no ordering by text, which is what takes the time.
std::optional<std::vector<quint32>> linesOfFirstItems(const std::vector<OccurrenceRun> &runs, qint64 wanted)
{
    if (wanted >= qint64(runs.size()))
        return std::nullopt;
    std::vector<DayNumber> firstDays;
    firstDays.reserve(runs.size());
    for (const OccurrenceRun &run : runs)
        firstDays.push_back(run.at(0));
    const auto nth = firstDays.begin() + std::max<qint64>(wanted - 1, 0);
    std::nth_element(firstDays.begin(), nth, firstDays.end());
    const DayNumber lastDay = *nth;
    std::vector<quint32> kept;
    for (size_t k = 0; k < runs.size(); ++k) {
        if (runs[k].at(0) <= lastDay)
            kept.push_back(quint32(k));
    }
    return kept;
}

// Calls add(prefix, text) for the first items of the view in list order, at
// most maxLines, until add says that an item does not fit. Each dated line's
// dates are read one at a time, in step with the others, so the items after
// the last one made are counted, never made.
template <typename Lines, typename Add>
ViewSummary firstItems(const Lines &lines, QDate today, NoticeDays notice, qint64 maxLines, Add add)
{
    std::vector<OccurrenceRun> runs;
    const ViewSource source = readSource(lines, today, notice, std::nullopt,
                                         [&](quint32, const OccurrenceRun &run) { runs.push_back(run); });
    ViewSummary summary{source.notice, source.headerDamaged, qint64(source.alwaysShown.size()) + source.datedItems};
    const ListOrder order;
    const qsizetype alwaysShown = qsizetype(std::min<qint64>(maxLines, qint64(source.alwaysShown.size())));
    for (const qsizetype i : firstAlwaysShown(source.alwaysShown, lines, order, alwaysShown)) {
        if (summary.made == maxLines || !add(AlwaysShownPrefix, lines[i]))
            return summary;
        ++summary.made;
    }
    if (source.dated.empty())
        return summary;
    const std::optional<std::vector<quint32>> considered = linesOfFirstItems(runs, maxLines - summary.made);

    // Each dated line waits in the bucket of the day of its next item, listed
    // by rank; a day's items follow the ranks of their lines' texts. Notice
    // days keep every date within 32,767 days of today: few buckets.
    const std::vector<quint32> byText = textOrder(source.dated, considered ? &*considered : nullptr, lines, order);
    const auto runOf = [&](quint32 r) -> const OccurrenceRun & { return runs[byText[r]]; };
    DayNumber firstDay = runOf(0).at(0);
    DayNumber lastDay = firstDay;
    for (quint32 r = 0; r < byText.size(); ++r) {
        firstDay = std::min(firstDay, runOf(r).at(0));
        lastDay = std::max(lastDay, runOf(r).at(runOf(r).size() - 1));
    }
    constexpr qint32 None = -1;
    std::vector<qint32> bucket(size_t(lastDay - firstDay + 1), None);
    std::vector<qint32> nextInBucket(byText.size(), None);
    std::vector<qint64> taken(byText.size(), 0);
    const auto wait = [&](quint32 r) {
        qint32 &first = bucket[size_t(runOf(r).at(taken[r]) - firstDay)];
        nextInBucket[r] = first;
        first = qint32(r);
    };
    for (quint32 r = 0; r < byText.size(); ++r)
        wait(r);

    DatePrefix prefix(today);
    std::vector<quint32> due;
    for (DayNumber day = firstDay; day <= lastDay; ++day) {
        qint32 &first = bucket[size_t(day - firstDay)];
        for (qint32 r = first; r != None; r = nextInBucket[r])
            due.push_back(quint32(r));
        first = None;
        std::sort(due.begin(), due.end());
        for (const quint32 r : due) {
            const DatedLine &d = source.dated[byText[r]];
            if (summary.made == maxLines || !add(prefix.of(day), QStringView(lines[d.line]).sliced(d.textStart)))
                return summary;
            ++summary.made;
            if (++taken[r] < runOf(r).size())
                wait(r);
        }
        due.clear();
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

// The window's lines made straight into one text, each followed by LF, where
// a list of lines joined would hold every line twice.
class JoinedText {
public:
    void add(QStringView prefix, QStringView text)
    {
        m_text.append(u' ').append(prefix.sliced(AlwaysShownPrefix.size())).append(text).append(u'\n');
    }

    // The text of every line and the closing one: the window's lines joined
    // by LF.
    [[nodiscard]] QString whole() { return std::move(m_text.append(u' ')); }
    // The text of the lines added, without the line break after the last.
    [[nodiscard]] QString first()
    {
        m_text.chop(1);
        return std::move(m_text);
    }

private:
    QString m_text;
};

// The view's lines in UTF-8, each ended by LF. A printed view runs to
// hundreds of megabytes, so the lines are encoded straight into one array
// that grows by doubling.
class Utf8Lines {
public:
    // With write, the lines are handed on in pieces as they are made.
    explicit Utf8Lines(const ByteSink *write = nullptr) : m_write(write) {}

    // Adds the line an item makes: a space and the item without its first
    // five characters.
    void add(QStringView prefix, QStringView text)
    {
        // Only the last line added may be taken back: the ones before go.
        if (m_write && m_used >= ChunkBytes)
            pass();
        // The items of a day share their prefix, and most texts are ASCII;
        // the encoder takes longer to start than to encode a short text.
        prefix = prefix.sliced(AlwaysShownPrefix.size());
        if (prefix != m_prefix) {
            m_prefix = prefix.toString();
            m_prefixUtf8 = m_prefix.toUtf8();
        }
        char *at = room(1 + m_prefixUtf8.size() + m_utf8.requiredSpace(text.size()) + 1);
        *at++ = ' ';
        at = std::copy(m_prefixUtf8.cbegin(), m_prefixUtf8.cend(), at);
        if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; }))
            at = std::transform(text.begin(), text.end(), at, [](QChar c) { return char(c.unicode()); });
        else
            at = m_utf8.appendToBuffer(at, text);
        *at++ = '\n';
        m_used = at - m_bytes.constData();
    }

    // Bytes added so far, those handed on included.
    [[nodiscard]] qint64 size() const { return m_passed + m_used; }
    // Takes back what was added after the first size bytes, within the
    // last line added.
    void truncate(qint64 size) { m_used = qsizetype(size - m_passed); }

    // The bytes not yet handed on; all of them without write.
    [[nodiscard]] QByteArray take()
    {
        if (m_write) {
            pass();
            return {};
        }
        m_bytes.truncate(m_used);
        return std::move(m_bytes);
    }

private:
    static constexpr qsizetype ChunkBytes = 64 * 1024;

    void pass()
    {
        if (m_writing && m_used > 0)
            m_writing = (*m_write)(QByteArrayView(m_bytes.constData(), m_used));
        m_passed += m_used;
        m_used = 0;
    }

    char *room(qsizetype bytes)
    {
        if (m_bytes.size() - m_used < bytes)
            m_bytes.resize(std::max(2 * m_bytes.size(), m_used + bytes));
        return m_bytes.data() + m_used;
    }

    const ByteSink *m_write;
    bool m_writing = true;
    qint64 m_passed = 0;
    QByteArray m_bytes;
    qsizetype m_used = 0;
    QString m_prefix;
    QByteArray m_prefixUtf8;
    QStringEncoder m_utf8{QStringConverter::Utf8, QStringConverter::Flag::Stateless};
};

// The window's lines and list of the dated items within days, without the
// closing line.
ShowResult datedItems(const QStringList &lines, QDate today, NoticeDays notice, const DayRange &days)
{
    ShowResult r;
    WindowText text(r);
    const ViewSummary summary = allItems(lines, today, notice, days,
                                         [&](QStringView prefix, QStringView item) { text.add(prefix, item); });
    r.notice = summary.notice;
    r.headerDamaged = summary.headerDamaged;
    return r;
}

// The characters of the view line an item makes, its line break not counted.
qint64 lineCharacters(QStringView prefix, QStringView text)
{
    return 1 + prefix.size() - AlwaysShownPrefix.size() + text.size();
}

QString japaneseNumber(qint64 n) { return QLocale(QLocale::Japanese, QLocale::Japan).toString(n); }

} // namespace

QString dayCount(qint64 days) { return (QStringLiteral("   ") + QString::number(days) + u' ').right(4); }

QString itemsLeftOut(qint64 count)
{
    return QStringLiteral("ほかに %1 行あります。kolven-cli show ではさらに多くを表示できます。")
        .arg(japaneseNumber(count));
}

QString linesNotPrinted(qint64 count, qint64 maxBytes)
{
    return QStringLiteral("ほかに %1 行あります。表示は %2 MB までです。")
        .arg(japaneseNumber(count), japaneseNumber(maxBytes / (1024 * 1024)));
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

ShowResult viewOfDays(const DataFile &file, QDate today, NoticeDays notice, QDate first, QDate last)
{
    return datedItems(file.lines, today, notice, DayRange{dayNumber(first), dayNumber(last)});
}

ShowResult viewOfOwnDays(const DataFile &file, QDate today, NoticeDays notice, QDate first, QDate last)
{
    return datedItems(file.lines, today, notice, DayRange{dayNumber(first), dayNumber(last), true});
}

ShowResult entriesOfDay(const DataFile &file, QDate today, NoticeDays notice, QDate day)
{
    ShowResult r = viewOfOwnDays(file, today, notice, day, day);
    // Every item holds "YYYY/MM/DD(W)", the view's day count, then its text.
    const QString number = QString::number(today.daysTo(day));
    const QString count = (number.size() < 3 ? number.rightJustified(3) : u' ' + number) + u' ';
    constexpr qsizetype DateSize = 13;
    const qsizetype textAt = DateSize + dayCount(0).size();
    for (qsizetype i = 0; i < r.items.size(); ++i)
        r.lines[i] = u' ' + r.items[i].sliced(AlwaysShownPrefix.size(), DateSize - AlwaysShownPrefix.size()) + count
            + r.items[i].sliced(textAt);
    return r;
}

ViewText cappedViewText(const DataFile &file, QDate today, NoticeDays notice, ViewLimit limit, ViewLimit first)
{
    JoinedText text;
    const qsizetype maxLines = std::max<qsizetype>(std::min(limit.lines, first.lines), 0);
    qint64 characters = 0;
    bool full = false;
    bool cut = false;
    const ViewSummary summary = firstItems(file.lines, today, notice, maxLines,
                                           [&](QStringView prefix, QStringView item) {
                                               if (characters >= first.characters) {
                                                   cut = true;
                                                   return false;
                                               }
                                               characters += lineCharacters(prefix, item);
                                               if (characters > limit.characters) {
                                                   full = true;
                                                   return false;
                                               }
                                               text.add(prefix, item);
                                               return true;
                                           });
    ViewText r;
    r.notice = summary.notice;
    r.headerDamaged = summary.headerDamaged;
    if (summary.made < summary.items && !full && (cut || maxLines < limit.lines)) {
        r.text = text.first();
        r.whole = false;
        return r;
    }
    if (summary.made < summary.items)
        text.add(AlwaysShownPrefix, itemsLeftOut(summary.items - summary.made));
    r.text = text.whole();
    return r;
}

FileView viewOfFile(const LoadResult &loaded, QDate today, NoticeDays notice,
                    const std::optional<QByteArray> &shownBytes, ViewLimit first)
{
    FileView r;
    if (!loaded.file) {
        r.error = loaded.error;
        return r;
    }
    r.bytes = loaded.file->bytes;
    if (r.bytes == shownBytes) {
        r.unchanged = true;
        return r;
    }
    r.view = cappedViewText(*loaded.file, today, notice, WindowViewLimit, first);
    return r;
}

namespace {

template <typename Lines>
ViewBytes utf8View(const Lines &lines, QDate today, NoticeDays notice, qint64 maxBytes, const ByteSink *write)
{
    Utf8Lines out(write);
    const ViewSummary summary = firstItems(lines, today, notice, std::numeric_limits<qint64>::max(),
                                           [&](QStringView prefix, QStringView text) {
                                               const qint64 at = out.size();
                                               out.add(prefix, text);
                                               if (out.size() <= maxBytes)
                                                   return true;
                                               out.truncate(at);
                                               return false;
                                           });
    if (summary.made < summary.items)
        out.add(AlwaysShownPrefix, linesNotPrinted(summary.items - summary.made, maxBytes));
    out.add(AlwaysShownPrefix, {});
    return {out.take(), summary.notice, summary.headerDamaged};
}

} // namespace

ViewBytes viewTextUtf8(const DataFile &file, QDate today, NoticeDays notice, qint64 maxBytes)
{
    return utf8View(file.lines, today, notice, maxBytes, nullptr);
}

ViewBytes writeViewTextUtf8(const DataFile &file, QDate today, NoticeDays notice, const ByteSink &write,
                            qint64 maxBytes)
{
    return utf8View(file.lines, today, notice, maxBytes, &write);
}

ViewBytes writeViewTextUtf8(const LineTexts &lines, QDate today, NoticeDays notice, const ByteSink &write,
                            qint64 maxBytes)
{
    return utf8View(lines, today, notice, maxBytes, &write);
}

} // namespace schedule
