#include "schedule/check.h"

#include "schedule/calendar.h"
#include "schedule/cleanup.h"
#include "schedule/grammar.h"
#include "schedule/timeofday.h"

#include <optional>

namespace schedule {

namespace {

constexpr QChar WideSlash = u'／';
constexpr QChar IdeographicSpace = u'\u3000';

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool isWideDigit(QChar c) { return c >= u'０' && c <= u'９'; }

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

// Why a line that looks like an entry is shown every day, or never; nothing
// for lines that do not look like entries.
std::optional<Found> notReadAsEntry(const QString &line, const ViewLine &parsed, NoticeDays notice)
{
    // A full-width space or a tab typed where the date field should end.
    qsizetype gap = 0;
    while (gap < line.size() && line[gap] != u' ' && line[gap] != IdeographicSpace && line[gap] != u'\t')
        ++gap;
    if (gap >= 1 && gap < line.size() && line[gap] != u' ') {
        QString mended = line;
        mended[gap] = u' ';
        if (parseViewLine(mended, notice).kind == LineKind::Entry)
            return BlankNotASpace{line.first(gap), line[gap]};
    }

    if (parsed.kind == LineKind::Ignored)
        return SlashesOnly{};
    if (parsed.reason == AlwaysShownReason::NoDateField) {
        // A date with slashes run into its text, or standing alone; a digit
        // alone ("3時に電話") starts many a note and is left alone.
        qsizetype end = 0;
        while (end < line.size() && (isAsciiDigit(line[end]) || line[end] == u'/'))
            ++end;
        const QString date = line.first(end);
        if (date.contains(u'/') && parseViewLine(date + u' ' + line.sliced(end), notice).kind == LineKind::Entry)
            return DateWithoutSpace{date};
        return std::nullopt;
    }
    if (!looksLikeDate(parsed.dateText))
        return std::nullopt;

    const QString half = halfWidth(parsed.dateText);
    if (half != parsed.dateText
        && parseViewLine(half + line.sliced(parsed.dateText.size()), notice).kind == LineKind::Entry)
        return WideCharacters{parsed.dateText};

    if (parsed.reason == AlwaysShownReason::OutOfRange && parsed.field.isEmpty())
        return TokenOutOfRange{parsed.token};
    return NotADate{parsed.reason, parsed.field};
}

// How the calendar moves the dates of an entry away from its date field as
// written; nothing when every date of the entry stands as written.
std::optional<Found> movedDate(const ViewLine &parsed)
{
    const DateField &d = parsed.date;
    switch (d.kind) {
    case DateKind::OneOff: {
        const auto date = toDate(MakeDate(d.year, d.month, d.day));
        if (!date)
            return OutsideYears{parsed.dateText};
        if (isCalendarDay(fullYear(d.year), d.month, d.day))
            return std::nullopt;
        return OneOffRolls{parsed.dateText, *date};
    }
    case DateKind::MonthlyDay: {
        // April stands for every 30-day month.
        const auto movedFrom = [&d](MonthDay day, int month) -> std::optional<MonthDay> {
            if (day == MonthDay{month, d.day})
                return std::nullopt;
            return day;
        };
        const MonthDay february = monthDayIn(2, d.day, false);
        if (february == MonthDay{2, d.day})
            return std::nullopt;
        return MonthlyDayRolls{d.day, movedFrom(monthDayIn(4, d.day, false), 4), february,
                               movedFrom(monthDayIn(2, d.day, true), 2)};
    }
    case DateKind::MonthlyNthWeekday:
        if (nthReach(d.nth) == NthReach::WithinMonth)
            return std::nullopt;
        return MonthlyNthLeaves{d.nth, d.weekday, nthReach(d.nth)};
    case DateKind::YearlyNthWeekday: {
        const YearlyNthMoves moves{d.month,
                                   carryMonth(0, d.month).month,
                                   parsed.nthAsWritten ? std::nullopt : std::optional(parsed.nthField),
                                   d.nth,
                                   d.weekday,
                                   nthReach(d.nth)};
        if (moves.monthUsed == moves.monthWritten && !moves.misreadField && moves.reach == NthReach::WithinMonth)
            return std::nullopt;
        return moves;
    }
    case DateKind::YearlyDate: {
        const YearlyDateRolls rolls{
            {d.month, d.day}, monthDayIn(d.month, d.day, false), monthDayIn(d.month, d.day, true)};
        if (rolls.inCommonYear == rolls.written && rolls.inLeapYear == rolls.written)
            return std::nullopt;
        return rolls;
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
std::optional<Found> tokenProblem(const QString &line, const ViewLine &parsed, NoticeDays notice)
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
        return TokenReadAsText{word.toString(), fault, ViewTokenMax};
    }
    if (parsed.date.kind == DateKind::OneOff && cleanupTakesAsOneOff(parsed.dateText)
        && cleanupToken(rest) != parsed.token)
        return TokenNotCleaned{parsed.token, notice.after};
    return std::nullopt;
}

} // namespace

std::vector<Finding> checkDataFile(const DataFile &file, QDate today)
{
    std::vector<Finding> findings;
    const HeaderReading header = headerOf(file.lines);
    if (header.damaged())
        findings.push_back({1, DamagedHeader{header.fault, header.notice}});
    const NoticeDays notice = header.notice;

    for (qsizetype i = 1; i < file.lines.size(); ++i) {
        const QString &line = file.lines[i];
        const auto report = [&](const std::optional<Found> &found) {
            if (found)
                findings.push_back({static_cast<int>(i + 1), *found});
        };
        if (line.contains(QChar(QChar::ReplacementCharacter)))
            report(NotCharacters{file.encoding});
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
            if (const std::optional<QString> time = unreadTimeIn(parsed.text))
                report(TimeNotRead{*time});
            break;
        }
        if (isArchivedOn(line, today, notice.after))
            report(Archived{});
    }
    return findings;
}

} // namespace schedule
