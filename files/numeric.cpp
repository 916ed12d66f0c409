#include "files/numeric.h"

#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace files {

namespace {

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; }

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Length of the number form at the start of s: sign, digits, optional
// point with digits, optional exponent. 0 when s does not start with one.
qsizetype numberPrefix(QStringView s)
{
    qsizetype i = 0;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        ++i;
    const qsizetype digitsStart = i;
    while (i < s.size() && isDigit(s[i]))
        ++i;
    if (i == digitsStart)
        return 0;
    if (i + 1 < s.size() && s[i] == u'.' && isDigit(s[i + 1])) {
        i += 2;
        while (i < s.size() && isDigit(s[i]))
            ++i;
    }
    if (i < s.size() && (s[i] == u'E' || s[i] == u'e')) {
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
            ++j;
        const qsizetype expStart = j;
        while (j < s.size() && isDigit(s[j]))
            ++j;
        if (j > expStart)
            i = j;
    }
    return i;
}

// Roughly the power of ten of an unsigned number form: positive for a
// value that overflows, negative or zero for one that underflows.
long magnitudeExponent(const std::string &number)
{
    const std::size_t e = number.find_first_of("eE");
    const std::string mantissa = number.substr(0, e);
    const std::size_t point = mantissa.find('.');
    const std::string whole = mantissa.substr(0, point);
    const std::size_t firstNonZero = whole.find_first_not_of('0');
    long exponent = firstNonZero == std::string::npos ? 0 : long(whole.size() - firstNonZero);
    if (e != std::string::npos) {
        long written = 0;
        const char *begin = number.data() + e + 1;
        if (*begin == '+')
            ++begin;
        if (std::from_chars(begin, number.data() + number.size(), written).ec == std::errc::result_out_of_range)
            written = *begin == '-' ? -100000 : 100000;
        exponent += std::clamp(written, -100000L, 100000L);
    }
    return exponent;
}

// The value of a number form (as numberPrefix measures it), read the same
// whatever the user's locale: the decimal point is always ".". Too large a
// magnitude reads as infinity, too small as zero, as strtod has it.
double parseNumberForm(QStringView s)
{
    std::string ascii = s.toString().toStdString();
    const bool negative = ascii.front() == '-';
    if (ascii.front() == '+' || negative)
        ascii.erase(0, 1);
    double value = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (error == std::errc::result_out_of_range)
        value = magnitudeExponent(ascii) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -value : value;
}

// The value of the number form of the first length characters of s. Most
// are a few digits, whose value a double holds exactly: those are read
// without a copy.
double parsePrefix(QStringView s, qsizetype length)
{
    const bool negative = s[0] == u'-';
    const qsizetype first = s[0] == u'+' || negative ? 1 : 0;
    if (length - first <= 15) {
        qint64 whole = 0;
        qsizetype i = first;
        while (i < length && isDigit(s[i]))
            whole = whole * 10 + (s[i++].unicode() - u'0');
        if (i == length)
            return negative ? -double(whole) : double(whole);
    }
    return parseNumberForm(s.first(length));
}

} // namespace

double readNumber(QStringView text)
{
    if (std::none_of(text.begin(), text.end(), isBlank)) {
        const qsizetype length = numberPrefix(text);
        return length == 0 ? 0.0 : parsePrefix(text, length);
    }
    QString compact;
    compact.reserve(text.size());
    for (QChar c : text) {
        if (!isBlank(c))
            compact.append(c);
    }
    const qsizetype length = numberPrefix(compact);
    return length == 0 ? 0.0 : parsePrefix(compact, length);
}

std::optional<std::int16_t> toInteger(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double rounded = std::nearbyint(value); // the default mode rounds halves to even
    if (rounded < std::numeric_limits<std::int16_t>::min() || rounded > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<std::int16_t>(rounded);
}

namespace {

QStringView trimBlanks(QStringView field)
{
    qsizetype begin = 0;
    qsizetype end = field.size();
    while (begin < end && (field[begin] == u' ' || field[begin] == u'\t'))
        ++begin;
    while (end > begin && (field[end - 1] == u' ' || field[end - 1] == u'\t'))
        --end;
    return field.sliced(begin, end - begin);
}

} // namespace

bool isNumberField(QStringView field)
{
    const QStringView core = trimBlanks(field);
    const qsizetype length = numberPrefix(core);
    return length > 0 && length == core.size();
}

std::optional<std::int16_t> fieldToInteger(QStringView field)
{
    if (!isNumberField(field))
        return std::nullopt;
    const QStringView core = trimBlanks(field);
    return toInteger(parsePrefix(core, core.size()));
}

std::optional<std::int16_t> readInteger(QStringView text) { return toInteger(readNumber(text)); }

} // namespace files
