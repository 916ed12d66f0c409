#include "schedule/check.h"

#include "schedule/calendar.h"
#include "schedule/cleanup.h"
#include "schedule/datafolder.h"
#include "schedule/grammar.h"
#include "files/numeric.h"

#include <optional>

namespace schedule {

namespace {

constexpr QChar WideSlash = u'／';
constexpr QChar IdeographicSpace = u'\u3000';

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isWideDigit(QChar c)
{
    return c >= u'０' && c <= u'９';
}

QString number(qint64 n)
{
    return QString::number(n);
}

QString weekdayName(int weekday)
{
    return WeekdayChars[weekday - 1] + QStringLiteral("曜日");
}

// 1 to 12 for any month number, as the month carries into the year.
int calendarMonth(int month)
{
    return ((month - 1) % 12 + 12) % 12 + 1;
}

// Whether a date field was most likely meant as a date: it holds a digit, a slash
// or a weekday character, in half or full width.
bool looksLikeDate(QStringView dateText)
{
    for (QChar c : dateText) {
        if (isAsciiDigit(c) || isWideDigit(c) || c == u'/' || c == WideSlash || weekdayNumber(c))
            return true;
    }
    return false;
}

QString halfWidth(QStringView dateText)
{
    QString r = dateText.toString();
    for (QChar &c : r) {
        if (isWideDigit(c))
            c = QChar(u'0' + (c.unicode() - u'０'));
        else if (c == WideSlash)
            c = u'/';
    }
    return r;
}

QString headerFaultReason(HeaderFault fault)
{
    switch (fault) {
    case HeaderFault::EmptyFile:
        return QStringLiteral("ファイルが空です");
    case HeaderFault::NoAtSign:
        return QStringLiteral("1 行目が「@」で始まっていません");
    case HeaderFault::NoComma:
        return QStringLiteral("「,」がありません");
    case HeaderFault::NoDays:
        return QStringLiteral("「@」と「,」の間に日数がありません");
    case HeaderFault::OutOfRange:
    case HeaderFault::None:
        break;
    }
    return QStringLiteral("日数が -32768～32767 の範囲外です");
}

QString damagedHeader(HeaderFault fault)
{
    const NoticeDays defaults;
    return QStringLiteral("告知日数設定が破損しています（%1）。各予定は既定の %2 日前から %3 日後まで表示されます。")
        .arg(headerFaultReason(fault), number(defaults.before), number(defaults.after));
}

// Why a line that looks like an entry is shown every day, or never; nothing
// for lines that do not look like entries.
std::optional<QString> notReadAsEntry(const QString &line, const ViewLine &parsed, NoticeDays notice)
{
    const QString everyDay = QStringLiteral("この行は毎日表示されます。");

    // A full-width space or a tab typed where the date field should end.
    qsizetype gap = 0;
    while (gap < line.size() && line[gap] != u' ' && line[gap] != IdeographicSpace && line[gap] != u'\t')
        ++gap;
    if (gap >= 1 && gap < line.size() && line[gap] != u' ') {
        QString mended = line;
        mended[gap] = u' ';
        if (parseViewLine(mended, notice).kind == LineKind::Entry)
            return QStringLiteral("「%1」の後の区切りが%2のため日付として読まれず、%3区切りは半角空白です。")
                .arg(line.first(gap), line[gap] == u'\t' ? QStringLiteral("タブ") : QStringLiteral("全角空白"), everyDay);
    }

    if (parsed.kind == LineKind::Ignored)
        return QStringLiteral("日付が「/」だけのため、この行は表示されません。");
    if (parsed.reason == AlwaysShownReason::NoDateField) {
        // A date with slashes run into its text, or standing alone; a digit
        // alone ("3時に電話") starts many a note and is left alone.
        qsizetype end = 0;
        while (end < line.size() && (isAsciiDigit(line[end]) || line[end] == u'/'))
            ++end;
        const QString date = line.first(end);
        if (date.contains(u'/') && parseViewLine(date + u' ' + line.sliced(end), notice).kind == LineKind::Entry)
            return QStringLiteral("「%1」の後に半角空白がないため日付として読まれず、%2").arg(date, everyDay);
        return std::nullopt;
    }
    if (!looksLikeDate(parsed.dateText))
        return std::nullopt;

    const QString half = halfWidth(parsed.dateText);
    if (half != parsed.dateText && parseViewLine(half + line.sliced(parsed.dateText.size()), notice).kind == LineKind::Entry)
        return QStringLiteral("「%1」に全角の数字か「／」があるため日付として読まれず、%2").arg(parsed.dateText, everyDay);

    const QString &x = parsed.field;
    switch (parsed.reason) {
    case AlwaysShownReason::NotADay:
        return QStringLiteral("「%1」は 1～31 の日ではないため、%2").arg(x, everyDay);
    case AlwaysShownReason::NotAnNthWeekday:
        return QStringLiteral("「%1」の 2 文字目「%2」が数字ではないため、%3").arg(x, x[1], everyDay);
    case AlwaysShownReason::NotADateField:
        return QStringLiteral("「%1」は日・曜日・第 n 曜日のどの形でもないため、%2").arg(x, everyDay);
    case AlwaysShownReason::NotANumber:
        return QStringLiteral("「%1」が数ではないため、%2").arg(x, everyDay);
    case AlwaysShownReason::OutOfRange:
        if (!x.isEmpty())
            return QStringLiteral("「%1」が -32768～32767 の範囲外のため、%2").arg(x, everyDay);
        return QStringLiteral("日数指定「%1」が -32768～32767 の範囲外のため、%2").arg(parsed.token, everyDay);
    case AlwaysShownReason::None:
    case AlwaysShownReason::NoDateField:
        break;
    }
    return std::nullopt;
}

// What an nth weekday n = 0 or 5 to 9 becomes; nothing for 1 to 4, which
// always stay within their month. scope names the month ("毎月の").
std::optional<QString> nthLeavesMonth(const QString &scope, int n, int weekday)
{
    const QString w = weekdayName(weekday);
    if (n == 0)
        return QStringLiteral("%1第 0 %2は、前の月の最後の%2になります。").arg(scope, w);
    if (n == 5)
        return QStringLiteral("%1第 5 %2は、%2が 4 回しかない月には翌月の第 1 %2になります。").arg(scope, w);
    if (n > 5)
        return QStringLiteral("%1第 %2 %3は月の中に収まらず、翌月以降の日付になります。").arg(scope, number(n), w);
    return std::nullopt;
}

// Month and day that the yearly date (month, day) falls on in a year whose
// February, after the month's carry, has 28 or, when leap, 29 days.
QString yearlyMonthDay(int month, int day, bool leap)
{
    const int carry = (month - calendarMonth(month)) / 12;
    const QDate date = *toDate(dayFromParts((leap ? 2004 : 2001) - carry, month, day));
    return number(date.month()) + u'/' + number(date.day());
}

// The date a date field is moved to by the calendar rules, in words; nothing when
// every date of the entry stands as written.
std::optional<QString> movedDate(const ViewLine &parsed)
{
    const DateField &d = parsed.date;
    switch (d.kind) {
    case DateKind::OneOff: {
        const auto date = toDate(MakeDate(d.year, d.month, d.day));
        if (!date)
            return QStringLiteral("「%1」は 100 年～9999 年の範囲外のため、表示されません。").arg(parsed.dateText);
        const auto first = toDate(MakeDate(d.year, d.month, 1));
        if (d.month >= 1 && d.month <= 12 && d.day >= 1 && first && d.day <= first->daysInMonth())
            return std::nullopt;
        return QStringLiteral("「%1」は %2 として扱われます。")
            .arg(parsed.dateText, QString::asprintf("%04d/%02d/%02d", date->year(), date->month(), date->day()));
    }
    case DateKind::MonthlyDay:
        switch (d.day) {
        case 29:
            return QStringLiteral("毎月 29 日は、うるう年以外の 2 月には 3/1 になります。");
        case 30:
            return QStringLiteral("毎月 30 日は、2 月には 3/2（うるう年は 3/1）になります。");
        case 31:
            return QStringLiteral("毎月 31 日は、30 日までの月には翌月 1 日、2 月には 3/3（うるう年は 3/2）になります。");
        default:
            return std::nullopt;
        }
    case DateKind::MonthlyNthWeekday:
        return nthLeavesMonth(QStringLiteral("毎月の"), d.nth, d.weekday);
    case DateKind::YearlyNthWeekday: {
        QString message;
        const int month = calendarMonth(d.month);
        if (month != d.month)
            message += QStringLiteral("%1 月は %2 月として扱われます。").arg(number(d.month), number(month));
        const QString x = DataSplit(parsed.dateText, u'/', MaxFields).fields[2];
        if (!isAsciiDigit(x[0]))
            message += QStringLiteral("「%1」の 1 文字目が半角の数字ではないため、第 0 %2と読まれます。")
                           .arg(x, weekdayName(d.weekday));
        if (const auto leaves = nthLeavesMonth(QStringLiteral("毎年 %1 月の").arg(month), d.nth, d.weekday))
            message += *leaves;
        if (message.isEmpty())
            return std::nullopt;
        return message;
    }
    case DateKind::YearlyDate: {
        const QString written = number(d.month) + u'/' + number(d.day);
        const QString common = yearlyMonthDay(d.month, d.day, false);
        const QString leap = yearlyMonthDay(d.month, d.day, true);
        if (common == written && leap == written)
            return std::nullopt;
        if (common == leap)
            return QStringLiteral("毎年の %1 は %2 として扱われます。").arg(written, common);
        if (leap == written)
            return QStringLiteral("毎年の %1 は、うるう年以外には %2 になります。").arg(written, common);
        return QStringLiteral("毎年の %1 は %2（うるう年は %3）になります。").arg(written, common, leap);
    }
    case DateKind::Weekly:
        return std::nullopt;
    }
    return std::nullopt;
}

// A word of signs and digits, most likely meant as an option token.
bool looksLikeToken(QStringView word)
{
    bool digit = false;
    for (QChar c : word) {
        if (isAsciiDigit(c))
            digit = true;
        else if (c != u'+' && c != u'-' && c != u'.')
            return false;
    }
    return digit;
}

// An option-like token that the view reads as text, or that clean-up reads
// otherwise than the view; nothing when the entry's token is read alike.
std::optional<QString> tokenProblem(const QString &line, const ViewLine &parsed, NoticeDays notice)
{
    const QStringView rest = QStringView(line).sliced(parsed.dateText.size() + 1);
    if (parsed.token.isEmpty()) {
        const TokenFault fault = optionTokenFault(rest, ViewTokenMax);
        if (fault == TokenFault::NoSign)
            return std::nullopt;
        // Up to the first space; the whole rest when there is none.
        const QStringView word = rest.left(rest.indexOf(u' '));
        if (!looksLikeToken(word))
            return std::nullopt;
        if (fault == TokenFault::NoSpace)
            return QStringLiteral("「%1」の後に空白と本文がないため日数指定にならず、本文として表示されます。").arg(word);
        return QStringLiteral("「%1」は %2 文字あり %3 文字を超えるため日数指定にならず、本文として表示されます。")
            .arg(word, number(word.size()), number(ViewTokenMax));
    }
    if (parsed.date.kind == DateKind::OneOff && cleanupTakesAsOneOff(parsed.dateText) && cleanupToken(rest) != parsed.token)
        return QStringLiteral("日数指定「%1」は %2 文字あり、整理では読まれません。整理では後の日数を既定の %3 日とします。")
            .arg(parsed.token, number(parsed.token.size()), number(notice.after));
    return std::nullopt;
}

} // namespace

std::vector<Finding> checkDataFile(const DataFile &file, QDate today)
{
    std::vector<Finding> findings;
    const HeaderReading header = headerOf(file.lines);
    if (header.damaged())
        findings.push_back({1, damagedHeader(header.fault)});
    const NoticeDays notice = header.notice;

    for (qsizetype i = 1; i < file.lines.size(); ++i) {
        const QString &line = file.lines[i];
        const auto report = [&](const std::optional<QString> &message) {
            if (message)
                findings.push_back({static_cast<int>(i + 1), *message});
        };
        if (line.contains(QChar(QChar::ReplacementCharacter)))
            report(QStringLiteral("%1 の文字ではないバイトがあり、「\uFFFD」と表示されます。").arg(encodingName(file.encoding)));
        const ViewLine parsed = parseViewLine(line, notice);
        switch (parsed.kind) {
        case LineKind::Empty:
        case LineKind::Comment:
            continue;
        case LineKind::AlwaysShown:
        case LineKind::Ignored:
            report(notReadAsEntry(line, parsed, notice));
            break;
        case LineKind::Entry:
            report(movedDate(parsed));
            report(tokenProblem(line, parsed, notice));
            break;
        }
        if (isArchivedOn(line, today, notice.after))
            report(QStringLiteral("日付と後の日数が過ぎた一度きりの予定のため、整理すると %1 に移されます。")
                       .arg(ArchiveFileName));
    }
    return findings;
}

} // namespace schedule
