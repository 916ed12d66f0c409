/*
 * Turns each finding of the data-file check into one Japanese sentence. checkMessage visits the
 * finding's variant and calls the sentence overload for its type; checkLine puts the data file's
 * name and the line number in front. Lines that are shown every day share the EveryDay clause, and
 * numeric limits are worded from int16 bounds through numberRange. Nth weekdays that leave their
 * month are worded by nthLeavesMonth for both monthly and yearly lines.
 */
#include "wording/check.h"

#include "schedule/calendar.h"
#include "schedule/datafolder.h"

#include "wording/files.h"

#include "files/textencoding.h"

#include <cstdint>
#include <limits>

namespace wording {

namespace {

using namespace schedule;

// Closing clause of every sentence about a line whose date field is not read and which is
// therefore shown every day.
const QString EveryDay = QStringLiteral("この行は毎日表示されます。");

QString number(qint64 n) { return QString::number(n); }

// "-32768～32767": the numbers the data file holds.
QString numberRange()
{
    // Derived from the int16 limits so the text follows the width of the stored numbers: -32768
    // and 32767, joined by a full-width tilde.
    return number(std::numeric_limits<std::int16_t>::min()) + u'～' + number(std::numeric_limits<std::int16_t>::max());
}

// The weekday is 1-based here, since WeekdayChars is indexed from weekday - 1.
QString weekdayName(int weekday) { return WeekdayChars[weekday - 1] + QStringLiteral("曜日"); }

QString monthDay(MonthDay d) { return number(d.month) + u'/' + number(d.day); }

// OutOfRange and None both leave the switch and share the range sentence after it.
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
    return QStringLiteral("日数が %1 の範囲外です").arg(numberRange());
}

// Where an nth weekday that leaves its month falls; scope names the month
// ("毎月の"). Empty for one that stays within it.
QString nthLeavesMonth(const QString &scope, int n, int weekday, NthReach reach)
{
    // %3 appears several times in each template; arg fills every occurrence of the same marker
    // with the weekday name.
    const QString w = weekdayName(weekday);
    switch (reach) {
    case NthReach::WithinMonth:
        break;
    case NthReach::LastOfMonthBefore:
        return QStringLiteral("%1第 %2 %3は、前の月の最後の%3になります。").arg(scope, number(n), w);
    case NthReach::FirstOfNextWhenFour:
        return QStringLiteral("%1第 %2 %3は、%3が 4 回しかない月には翌月の第 1 %3になります。")
            .arg(scope, number(n), w);
    case NthReach::AfterMonth:
        return QStringLiteral("%1第 %2 %3は月の中に収まらず、翌月以降の日付になります。").arg(scope, number(n), w);
    }
    // WithinMonth breaks out of the switch to here, so callers append an empty string for an nth
    // weekday that stays in its month.
    return {};
}

QString sentence(const DamagedHeader &f)
{
    return QStringLiteral("告知日数設定が破損しています（%1）。各予定は既定の %2 日前から %3 日後まで表示されます。")
        .arg(headerFaultReason(f.fault), number(f.inForce.before), number(f.inForce.after));
}

QString sentence(const NotCharacters &f)
{
    return QStringLiteral("%1 の文字ではないバイトがあり、「\uFFFD」と表示されます。").arg(encodingName(f.encoding));
}

QString sentence(const BlankNotASpace &f)
{
    return QStringLiteral("「%1」の後の区切りが%2のため日付として読まれず、%3区切りは半角空白です。")
        .arg(f.dateText, f.blank == u'\t' ? QStringLiteral("タブ") : QStringLiteral("全角空白"), EveryDay);
}

QString sentence(const SlashesOnly &) { return QStringLiteral("日付が「/」だけのため、この行は表示されません。"); }

QString sentence(const DateWithoutSpace &f)
{
    return QStringLiteral("「%1」の後に半角空白がないため日付として読まれず、%2").arg(f.date, EveryDay);
}

QString sentence(const WideCharacters &f)
{
    return QStringLiteral("「%1」に全角の数字か「／」があるため日付として読まれず、%2").arg(f.dateText, EveryDay);
}

QString sentence(const NotADate &f)
{
    const QString &x = f.field;
    switch (f.reason) {
    case AlwaysShownReason::NotADay:
        return QStringLiteral("「%1」は 1～31 の日ではないため、%2").arg(x, EveryDay);
    case AlwaysShownReason::NotAnNthWeekday:
        // x[1] is the second UTF-16 unit of the field; for "3水曜" that is "水", named as the
        // character that is not a digit.
        return QStringLiteral("「%1」の 2 文字目「%2」が数字ではないため、%3").arg(x, x[1], EveryDay);
    case AlwaysShownReason::NotADateField:
        return QStringLiteral("「%1」は日・曜日・第 n 曜日のどの形でもないため、%2").arg(x, EveryDay);
    case AlwaysShownReason::NotANumber:
        return QStringLiteral("「%1」が数ではないため、%2").arg(x, EveryDay);
    // These reasons fall through to the range sentence below, which is the wording for a field
    // outside int16.
    case AlwaysShownReason::OutOfRange:
    case AlwaysShownReason::None:
    case AlwaysShownReason::NoDateField:
        break;
    }
    return QStringLiteral("「%1」が %2 の範囲外のため、%3").arg(x, numberRange(), EveryDay);
}

QString sentence(const TokenOutOfRange &f)
{
    return QStringLiteral("日数指定「%1」が %2 の範囲外のため、%3").arg(f.token, numberRange(), EveryDay);
}

QString sentence(const OutsideYears &f)
{
    return QStringLiteral("「%1」は %2 年～%3 年の範囲外のため、表示されません。")
        .arg(f.dateText, number(FirstYear), number(LastYear));
}

QString sentence(const OneOffRolls &f)
{
    // The rolled date is written zero-padded as yyyy/MM/dd, so "2001/13/1" becomes "2002/01/01".
    return QStringLiteral("「%1」は %2 として扱われます。")
        .arg(f.dateText, QString::asprintf("%04d/%02d/%02d", f.rollsTo.year(), f.rollsTo.month(), f.rollsTo.day()));
}

QString sentence(const MonthlyDayRolls &f)
{
    // The 30-day-month part is added only when the day rolls there too: for day 31 it reads "翌月 1
    // 日", while day 29 and day 30 have none.
    QString r = QStringLiteral("毎月 %1 日は、").arg(f.day);
    if (f.inThirtyDayMonth)
        r += QStringLiteral("30 日までの月には翌月 %1 日、").arg(f.inThirtyDayMonth->day);
    // With no leap-year date the day stays in a leap February, so only common years are named: day
    // 29 gives "うるう年以外の 2 月には 3/1".
    if (f.inLeapFebruary)
        r += QStringLiteral("2 月には %1（うるう年は %2）").arg(monthDay(f.inFebruary), monthDay(*f.inLeapFebruary));
    else
        r += QStringLiteral("うるう年以外の 2 月には %1 ").arg(monthDay(f.inFebruary));
    return r + QStringLiteral("になります。");
}

QString sentence(const MonthlyNthLeaves &f)
{
    return nthLeavesMonth(QStringLiteral("毎月の"), f.nth, f.weekday, f.reach);
}

QString sentence(const YearlyNthMoves &f)
{
    QString r;
    // The written month is mentioned only when it is taken as another: 13 is used as 1 and 0 as
    // 12.
    if (f.monthUsed != f.monthWritten)
        r += QStringLiteral("%1 月は %2 月として扱われます。").arg(number(f.monthWritten), number(f.monthUsed));
    // A field whose first character is not an ASCII digit was read as n = 0; the sentence quotes
    // it before the nth-weekday sentence that follows.
    if (f.misreadField)
        r += QStringLiteral("「%1」の 1 文字目が半角の数字ではないため、第 %2 %3と読まれます。")
                 .arg(*f.misreadField, number(f.nth), weekdayName(f.weekday));
    return r + nthLeavesMonth(QStringLiteral("毎年 %1 月の").arg(f.monthUsed), f.nth, f.weekday, f.reach);
}

QString sentence(const YearlyDateRolls &f)
{
    const QString written = monthDay(f.written);
    // The same date in both kinds of year gives one result, as with 0/5 becoming 12/5; a leap year
    // that keeps the written date gives the common-year text only, as with 2/29; otherwise both
    // dates are given, as with 2/30 becoming 3/2, or 3/1 in a leap year.
    if (f.inCommonYear == f.inLeapYear)
        return QStringLiteral("毎年の %1 は %2 として扱われます。").arg(written, monthDay(f.inCommonYear));
    if (f.inLeapYear == f.written)
        return QStringLiteral("毎年の %1 は、うるう年以外には %2 になります。").arg(written, monthDay(f.inCommonYear));
    return QStringLiteral("毎年の %1 は %2（うるう年は %3）になります。")
        .arg(written, monthDay(f.inCommonYear), monthDay(f.inLeapYear));
}

QString sentence(const TokenReadAsText &f)
{
    // Any fault other than NoSpace is worded as too long, with the length counted in UTF-16 units:
    // "+1-2-3-4-5" has 10, against a maximum of 8.
    if (f.fault == TokenFault::NoSpace)
        return QStringLiteral("「%1」の後に空白と本文がないため日数指定にならず、本文として表示されます。").arg(f.word);
    return QStringLiteral("「%1」は %2 文字あり %3 文字を超えるため日数指定にならず、本文として表示されます。")
        .arg(f.word, number(f.word.size()), number(f.maxLength));
}

QString sentence(const TokenNotCleaned &f)
{
    return QStringLiteral(
               "日数指定「%1」は %2 文字あり、整理では読まれません。整理では後の日数を既定の %3 日とします。")
        .arg(f.token, number(f.token.size()), number(f.cleanAfter));
}

QString sentence(const TimeNotRead &f)
{
    return QStringLiteral(
               "「%1」は時刻として読めないため、カレンダーへの書き出し（ics、vdir）では終日の予定になります。"
               "時刻は 0:00～23:59、15時、15時半、午後3時 のように書き、範囲の終わりは 24:00 まで書けます。")
        .arg(f.written);
}

QString sentence(const Archived &)
{
    return QStringLiteral("日付と後の日数が過ぎた一度きりの予定のため、整理すると %1 に移されます。")
        .arg(ArchiveFileName);
}

} // namespace

// std::visit needs a sentence overload for every alternative of the finding's variant; one with
// none does not compile.
QString checkMessage(const schedule::Finding &finding)
{
    return std::visit([](const auto &found) { return sentence(found); }, finding.found);
}

QString checkLine(const schedule::Finding &finding)
{
    // Formatted as "file:line: message", like a compiler diagnostic, e.g. "KOLVEN.DAT:2: …".
    return QStringLiteral("%1:%2: %3").arg(schedule::DataFileName, number(finding.line), checkMessage(finding));
}

} // namespace wording
