/*
 * Reads schedule data lines: the '@before,after' header of notice days, and entry lines made of a
 * date field, an optional sign token and text. parseViewLine splits off the date field, cuts it at
 * '/' with splitViews and passes one, two or three fields to readOneField, readTwoFields or
 * readThreeFields. Their FieldReading holds either the date or the fault and the field at fault. A
 * line whose date or notice days cannot be read is kept as always shown, with its reason.
 */
#include "schedule/grammar.h"

#include "files/numeric.h"
#include "schedule/calendar.h"

#include <QVarLengthArray>

namespace schedule {

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// A field the integer conversion must read: its value, or why it has none.
struct FieldValue {
    int value = 0;
    AlwaysShownReason problem = AlwaysShownReason::None;
};

// A field that files::isNumberField refuses gives NotANumber, and one that files::fieldToInteger
// cannot convert gives OutOfRange; the value is 0 on either fault.
FieldValue readField(QStringView field)
{
    if (!files::isNumberField(field))
        return {0, AlwaysShownReason::NotANumber};
    const auto value = files::fieldToInteger(field);
    if (!value)
        return {0, AlwaysShownReason::OutOfRange};
    return {*value, AlwaysShownReason::None};
}

// The date field's kind and values, or the reason it is no date field and the
// field at fault.
struct FieldReading {
    DateField date;
    AlwaysShownReason problem = AlwaysShownReason::None;
    QString field;
    QString nthField;
    bool nthAsWritten = true;
};

FieldReading fault(AlwaysShownReason problem, QStringView field) { return {{}, problem, field.toString(), {}, true}; }

FieldReading readTwoFields(QStringView monthField, QStringView x)
{
    FieldReading r;
    const FieldValue month = readField(monthField);
    if (month.problem != AlwaysShownReason::None)
        return fault(month.problem, monthField);
    // Two characters ending in a weekday make an nth weekday. The count is files::readNumber of
    // the first character, and nthAsWritten is false when that character is no digit.
    if (x.size() == 2) {
        if (const auto weekday = weekdayNumber(x[1])) {
            r.date.kind = DateKind::YearlyNthWeekday;
            r.date.month = month.value;
            r.date.nth = static_cast<int>(files::readNumber(QStringView(x).first(1)));
            r.date.weekday = *weekday;
            r.nthField = x.toString();
            r.nthAsWritten = isDigit(x[0]);
            return r;
        }
    }
    const FieldValue day = readField(x);
    if (day.problem != AlwaysShownReason::None)
        return fault(day.problem, x);
    r.date.kind = DateKind::YearlyDate;
    r.date.month = month.value;
    r.date.day = day.value;
    return r;
}

FieldReading readOneField(QStringView x)
{
    FieldReading r;
    // A day needs one character or a digit second, and files::readNumber between 1 and 31. x is
    // never empty, since splitViews keeps no empty field.
    const bool dayForm = x.size() == 1 || isDigit(x[1]);
    const double number = files::readNumber(x);
    if (dayForm && number > 0 && number <= 31) {
        const FieldValue day = readField(x);
        if (day.problem != AlwaysShownReason::None)
            return fault(day.problem, x);
        r.date.kind = DateKind::MonthlyDay;
        r.date.day = day.value;
        return r;
    }
    if (x.size() == 1) {
        if (const auto weekday = weekdayNumber(x[0])) {
            r.date.kind = DateKind::Weekly;
            r.date.weekday = *weekday;
            return r;
        }
    }
    if (x.size() == 2 && isDigit(x[0])) {
        if (const auto weekday = weekdayNumber(x[1])) {
            r.date.kind = DateKind::MonthlyNthWeekday;
            r.date.nth = x[0].unicode() - u'0';
            r.date.weekday = *weekday;
            return r;
        }
    }
    // No rule took the field, so its look picks the fault: day form first, then a leading digit.
    if (dayForm)
        return fault(AlwaysShownReason::NotADay, x);
    if (isDigit(x[0]))
        return fault(AlwaysShownReason::NotAnNthWeekday, x);
    return fault(AlwaysShownReason::NotADateField, x);
}

// DataSplit's fields as views of text, without a string for each: every
// line the view reads is split.
using FieldViews = QVarLengthArray<QStringView, MaxFields>;

FieldReading readThreeFields(const FieldViews &fields)
{
    FieldReading r;
    r.date.kind = DateKind::OneOff;
    // Year, month and day are read in order, and the first one that fails is the fault. Fields
    // past the third are ignored, and the date is not checked here.
    int *targets[] = {&r.date.year, &r.date.month, &r.date.day};
    for (int i = 0; i < 3; ++i) {
        const FieldValue v = readField(fields[i]);
        if (v.problem != AlwaysShownReason::None)
            return fault(v.problem, fields[i]);
        *targets[i] = v.value;
    }
    return r;
}

// DataSplit's fields, at most maxFields.
FieldViews splitViews(QStringView text, QChar delimiter, int maxFields)
{
    FieldViews fields;
    QStringView rest = text;
    qsizetype pos = 1;
    // A delimiter at the start of rest is dropped alone, so empty fields vanish. Reading stops at
    // maxFields or when no delimiter is left: '2024//5/' gives '2024' and '5'.
    while (fields.size() < maxFields && pos > 0) {
        pos = rest.indexOf(delimiter) + 1;
        if (pos == 0) {
            if (!rest.isEmpty())
                fields.append(rest);
        } else if (pos == 1) {
            rest = rest.sliced(1);
        } else {
            fields.append(rest.first(pos - 1));
            rest = rest.sliced(pos);
        }
    }
    return fields;
}

} // namespace

SplitFields DataSplit(const QString &text, QChar delimiter, int maxFields)
{
    SplitFields r;
    // Slot 0 holds the whole text and slots 1 to count hold the fields; later slots stay empty.
    r.fields = QStringList(maxFields + 1);
    r.fields[0] = text;
    for (const QStringView field : splitViews(text, delimiter, maxFields))
        r.fields[++r.count] = field.toString();
    return r;
}

std::optional<NoticeDays> readHeader(QStringView line)
{
    const HeaderReading r = headerOfLine(line, {});
    if (r.damaged())
        return std::nullopt;
    return r.notice;
}

TokenFault optionTokenFault(QStringView rest, int maxLength)
{
    // A token starts with a sign and ends at the first space, which may lie at most maxLength in:
    // in '+3 x' the space is at 2.
    if (rest.isEmpty() || (rest[0] != u'+' && rest[0] != u'-'))
        return TokenFault::NoSign;
    const qsizetype space = rest.indexOf(u' ');
    if (space < 0)
        return TokenFault::NoSpace;
    if (space > maxLength)
        return TokenFault::TooLong;
    return TokenFault::None;
}

QString optionToken(QStringView rest, int maxLength)
{
    if (optionTokenFault(rest, maxLength) != TokenFault::None)
        return {};
    return rest.first(rest.indexOf(u' ')).toString();
}

// Exactly two slashes: '2024/5/1' is a one-off, '5/1' is not.
bool cleanupTakesAsOneOff(QStringView dateText) { return dateText.count(u'/') == 2; }

QString cleanupToken(QStringView rest) { return optionToken(rest, CleanTokenMax); }

std::optional<NoticeDays> tokenDays(QStringView token, NoticeDays notice)
{
    // p and q are one past the '+' and the '-', 0 when absent. With both signs, the first sign's
    // number runs up to the second. A lone sign sets its side only, so '-2' keeps the notice's
    // before days, and an empty token gives the notice itself.
    const qsizetype p = token.indexOf(u'+') + 1;
    const qsizetype q = token.indexOf(u'-') + 1;
    std::optional<std::int16_t> before = static_cast<std::int16_t>(notice.before);
    std::optional<std::int16_t> after = static_cast<std::int16_t>(notice.after);
    if (p > 0 && q > p) {
        before = files::readInteger(token.sliced(p, q - p));
        after = files::readInteger(token.sliced(q));
    } else if (q > 0 && p > q) {
        before = files::readInteger(token.sliced(p));
        after = files::readInteger(token.sliced(q, p - q));
    } else if (p > 0) {
        before = files::readInteger(token.sliced(p));
    } else if (q > 0) {
        after = files::readInteger(token.sliced(q));
    }
    if (!before || !after)
        return std::nullopt;
    return NoticeDays{*before, *after};
}

HeaderReading headerOf(const QStringList &lines, NoticeDays fallback)
{
    if (lines.isEmpty())
        return {fallback, HeaderFault::EmptyFile};
    return headerOfLine(lines.first(), fallback);
}

HeaderReading headerOfLine(QStringView line, NoticeDays fallback)
{
    const auto damaged = [&fallback](HeaderFault fault) { return HeaderReading{fallback, fault}; };
    // '@3,7' gives 3 days before and 7 after; any fault returns the fallback days with the fault
    // named.
    if (!line.startsWith(u'@'))
        return damaged(HeaderFault::NoAtSign);
    const qsizetype comma = line.indexOf(u',');
    if (comma < 0)
        return damaged(HeaderFault::NoComma);
    if (comma == 1)
        return damaged(HeaderFault::NoDays);
    const auto before = files::readInteger(line.sliced(1, comma));
    const auto after = files::readInteger(line.sliced(comma + 1));
    if (!before || !after)
        return damaged(HeaderFault::OutOfRange);
    return {NoticeDays{*before, *after}, HeaderFault::None};
}

ViewLine parseViewLine(QStringView line, NoticeDays notice)
{
    ViewLine r;
    if (line.isEmpty())
        return r;
    if (line.startsWith(u';')) {
        r.kind = LineKind::Comment;
        return r;
    }
    const qsizetype space = line.indexOf(u' ');
    // No space, or a space at the very start, leaves no date field.
    if (space <= 0) {
        r.kind = LineKind::AlwaysShown;
        r.reason = AlwaysShownReason::NoDateField;
        return r;
    }
    r.dateText = line.first(space).toString();
    const QStringView rest = line.sliced(space + 1);
    r.token = optionToken(rest, ViewTokenMax);
    r.text = r.token.isEmpty() ? rest.toString() : rest.sliced(r.token.size() + 1).toString();

    const FieldViews split = splitViews(r.dateText, u'/', MaxFields);
    FieldReading reading;
    switch (split.size()) {
    // A date field of only slashes, such as '/', has no field, and the line is ignored.
    case 0:
        r.kind = LineKind::Ignored;
        return r;
    case 1:
        reading = readOneField(split[0]);
        break;
    case 2:
        reading = readTwoFields(split[0], split[1]);
        break;
    default:
        reading = readThreeFields(split);
        break;
    }
    if (reading.problem != AlwaysShownReason::None) {
        r.kind = LineKind::AlwaysShown;
        r.reason = reading.problem;
        r.field = reading.field;
        return r;
    }
    // Notice days are read last, so a date fault is reported before a bad token.
    const auto days = tokenDays(r.token, notice);
    if (!days) {
        r.kind = LineKind::AlwaysShown;
        r.reason = AlwaysShownReason::OutOfRange;
        return r;
    }
    r.kind = LineKind::Entry;
    r.date = reading.date;
    r.nthField = reading.nthField;
    r.nthAsWritten = reading.nthAsWritten;
    r.before = days->before;
    r.after = days->after;
    return r;
}

int OrderKey(QStringView line)
{
    // The further in the first '/', the lower the key: '2024/1/1' gives 100 - 5 = 95, '12/25'
    // gives 97, and no '/' gives 999.
    const qsizetype slash = line.indexOf(u'/');
    return slash >= 0 ? 100 - static_cast<int>(slash + 1) : 999;
}

// '12/25 x' becomes '97 12/25 x'.
QString keyedItem(const QString &line) { return QString::number(OrderKey(line)) + u' ' + line; }

} // namespace schedule
