#include "schedule/timeofday.h"

namespace schedule {

namespace {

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

// Reads a number of one or two digits (exactly two when twoDigits) at pos;
// -1 when there is none or it goes on to a third digit.
int readNumber(QStringView s, qsizetype &pos, bool twoDigits)
{
    const qsizetype first = pos;
    int value = 0;
    while (pos - first < 2 && digitAt(s, pos) >= 0)
        value = value * 10 + digitAt(s, pos++);
    if (pos == first || (twoDigits && pos - first != 2) || digitAt(s, pos) >= 0)
        return -1;
    return value;
}

// Reads one time at pos: H:MM, H時 or H時M分.
std::optional<QTime> readTime(QStringView s, qsizetype &pos)
{
    const int hours = readNumber(s, pos, false);
    if (hours < 0 || hours > 23 || pos >= s.size())
        return std::nullopt;
    int minutes = 0;
    if (isColon(s[pos])) {
        ++pos;
        minutes = readNumber(s, pos, true);
        if (minutes < 0)
            return std::nullopt;
    } else if (s[pos] == u'時') {
        ++pos;
        if (digitAt(s, pos) >= 0) {
            minutes = readNumber(s, pos, false);
            if (minutes < 0 || pos >= s.size() || s[pos] != u'分')
                return std::nullopt;
            ++pos;
        }
    } else {
        return std::nullopt;
    }
    if (minutes > 59)
        return std::nullopt;
    return QTime(hours, minutes);
}

bool isRangeDash(QChar c) { return c == u'-' || c == u'－' || c == u'〜' || c == u'～'; }

// The time (or range) that is all of token.
std::optional<TimeOfDay> wholeToken(QStringView token)
{
    qsizetype pos = 0;
    const std::optional<QTime> start = readTime(token, pos);
    if (!start)
        return std::nullopt;
    if (pos == token.size())
        return TimeOfDay{*start, 60};
    if (!isRangeDash(token[pos]))
        return std::nullopt;
    ++pos;
    const std::optional<QTime> end = readTime(token, pos);
    if (!end || pos != token.size())
        return std::nullopt;
    int minutes = start->secsTo(*end) / 60;
    if (minutes <= 0)
        minutes += 24 * 60;
    return TimeOfDay{*start, minutes};
}

} // namespace

std::optional<TimeOfDay> timeOfDayIn(QStringView text)
{
    qsizetype firstEnd = 0;
    while (firstEnd < text.size() && !isBlank(text[firstEnd]))
        ++firstEnd;
    if (const auto leading = wholeToken(text.first(firstEnd)))
        return leading;
    qsizetype lastStart = text.size();
    while (lastStart > 0 && !isBlank(text[lastStart - 1]))
        --lastStart;
    if (lastStart == 0)
        return std::nullopt;
    return wholeToken(text.sliced(lastStart));
}

} // namespace schedule
