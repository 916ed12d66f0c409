#include "schedule/timeofday.h"

#include <QList>

#include <algorithm>

namespace schedule {

namespace {

constexpr int MinutesInDay = 24 * 60;

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == QChar(0x3000); }

// The digit at pos, full-width ones included; -1 for anything else.
int digitAt(QStringView s, qsizetype pos)
{
    if (pos >= s.size())
        return -1;
    const char16_t c = s[pos].unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= 0xFF10 && c <= 0xFF19)
        return c - 0xFF10;
    return -1;
}

bool isColon(QChar c) { return c == u':' || c == QChar(0xFF1A); }

bool isRangeDash(QChar c) { return c == u'-' || c == u'－' || c == u'〜' || c == u'～' || c == u'~'; }

// How strictly a time is read: as the export reads it, or loosely, to find
// what looks meant as a time but is not read as one.
enum class Reading { Strict, Loose };

// Reads a number of one or two digits (exactly two when twoDigits) at pos;
// loosely, of up to three. -1 when there is none or it runs on.
int readNumber(QStringView s, qsizetype &pos, bool twoDigits, Reading reading)
{
    const qsizetype most = reading == Reading::Loose && !twoDigits ? 3 : 2;
    const qsizetype first = pos;
    int value = 0;
    while (pos - first < most && digitAt(s, pos) >= 0)
        value = value * 10 + digitAt(s, pos++);
    if (pos == first || (twoDigits && pos - first != 2) || digitAt(s, pos) >= 0)
        return -1;
    return value;
}

enum class Half { None, Morning, Afternoon };

// One time as written, before its half of the day is applied.
struct Written {
    Half half = Half::None;
    int hours = 0;
    int minutes = 0;
};

// Reads one time at pos: [午前|午後] then H:MM, H時, H時半 or H時M分. Strictly,
// hours 0 to 24 (0 to 11 after 午前 or 午後) and minutes 0 to 59.
std::optional<Written> readTime(QStringView s, qsizetype &pos, Reading reading)
{
    Written w;
    if (s.sliced(pos).startsWith(u"午前"))
        w.half = Half::Morning;
    else if (s.sliced(pos).startsWith(u"午後"))
        w.half = Half::Afternoon;
    if (w.half != Half::None)
        pos += 2;
    w.hours = readNumber(s, pos, false, reading);
    if (w.hours < 0 || pos >= s.size())
        return std::nullopt;
    if (isColon(s[pos])) {
        ++pos;
        w.minutes = readNumber(s, pos, true, reading);
        if (w.minutes < 0)
            return std::nullopt;
    } else if (s[pos] == u'時') {
        ++pos;
        if (pos < s.size() && s[pos] == u'半') {
            ++pos;
            w.minutes = 30;
        } else if (digitAt(s, pos) >= 0) {
            w.minutes = readNumber(s, pos, false, reading);
            if (w.minutes < 0 || pos >= s.size() || s[pos] != u'分')
                return std::nullopt;
            ++pos;
        }
    } else {
        return std::nullopt;
    }
    // 午前12時 is noon to some and midnight to others: it is left unread.
    const int mostHours = w.half == Half::None ? 24 : 11;
    if (reading == Reading::Strict && (w.hours > mostHours || w.minutes > 59))
        return std::nullopt;
    return w;
}

// The minute of the day a start time names; nothing for 24:00, which only
// ends a range.
std::optional<int> startMinute(const Written &w)
{
    const int minute = (w.hours + (w.half == Half::Afternoon ? 12 : 0)) * 60 + w.minutes;
    if (minute >= MinutesInDay)
        return std::nullopt;
    return minute;
}

// The minute an end time names, counted from the start's midnight; an end
// at or before the start is on the next day. An end without 午前 or 午後 after
// a start with one is in the first of the twelve hours after the start that
// shows it ("午後3時-5時" ends at 17:00).
std::optional<int> endMinute(const Written &w, const Written &start, int from)
{
    if (w.hours == 24 && w.minutes != 0)
        return std::nullopt;
    int hours = w.hours + (w.half == Half::Afternoon ? 12 : 0);
    if (w.half == Half::None && start.half != Half::None && hours < 12) {
        hours += start.half == Half::Afternoon ? 12 : 0;
        if (hours * 60 + w.minutes <= from)
            hours += 12;
    }
    int minute = hours * 60 + w.minutes;
    while (minute <= from)
        minute += MinutesInDay;
    return minute;
}

// Reads a time, or two joined by a dash with or without blanks round it,
// at pos; pos is then after it.
std::optional<TimeOfDay> readRange(QStringView s, qsizetype &pos)
{
    const std::optional<Written> start = readTime(s, pos, Reading::Strict);
    if (!start)
        return std::nullopt;
    const std::optional<int> from = startMinute(*start);
    if (!from)
        return std::nullopt;
    qsizetype at = pos;
    while (at < s.size() && isBlank(s[at]))
        ++at;
    if (at < s.size() && isRangeDash(s[at])) {
        ++at;
        while (at < s.size() && isBlank(s[at]))
            ++at;
        if (const std::optional<Written> end = readTime(s, at, Reading::Strict))
            if (const std::optional<int> to = endMinute(*end, *start, *from)) {
                pos = at;
                const int minutes = *to - *from;
                return TimeOfDay{QTime(*from / 60, *from % 60),
                                 minutes > MinutesInDay ? minutes - MinutesInDay : minutes};
            }
    }
    return TimeOfDay{QTime(*from / 60, *from % 60), 60};
}

// Where the words of text start, blanks being what parts them.
QList<qsizetype> wordStarts(QStringView text)
{
    QList<qsizetype> starts;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!isBlank(text[i]) && (i == 0 || isBlank(text[i - 1])))
            starts.append(i);
    return starts;
}

// Whether word is loosely a time or two joined by a dash.
bool looseTimeWord(QStringView word)
{
    qsizetype pos = 0;
    if (!readTime(word, pos, Reading::Loose))
        return false;
    if (pos < word.size() && isRangeDash(word[pos])) {
        ++pos;
        if (!readTime(word, pos, Reading::Loose))
            return false;
    }
    return pos == word.size();
}

} // namespace

std::optional<TimeOfDay> timeOfDayIn(QStringView text)
{
    qsizetype pos = 0;
    if (const std::optional<TimeOfDay> leading = readRange(text, pos);
        leading && (pos == text.size() || isBlank(text[pos])))
        return leading;
    // A range at the end spans up to three words: "15:00 - 16:30".
    const QList<qsizetype> starts = wordStarts(text);
    for (qsizetype i = std::max<qsizetype>(1, starts.size() - 3); i < starts.size(); ++i) {
        pos = starts[i];
        if (const std::optional<TimeOfDay> trailing = readRange(text, pos); trailing && pos == text.size())
            return trailing;
    }
    return std::nullopt;
}

std::optional<QString> unreadTimeIn(QStringView text)
{
    if (timeOfDayIn(text))
        return std::nullopt;
    const QList<qsizetype> starts = wordStarts(text);
    if (starts.isEmpty())
        return std::nullopt;
    const auto word = [&](qsizetype i) {
        qsizetype end = starts[i];
        while (end < text.size() && !isBlank(text[end]))
            ++end;
        return text.sliced(starts[i], end - starts[i]);
    };
    for (const QStringView w : {word(0), word(starts.size() - 1)})
        if (looseTimeWord(w))
            return w.toString();
    return std::nullopt;
}

} // namespace schedule
