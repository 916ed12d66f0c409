#pragma once

#include "schedule/calendar.h"
#include "schedule/datafile.h"
#include "schedule/grammar.h"

#include "files/textencoding.h"

#include <QDate>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace schedule {

// What check finds on a line, each with what the grammar and the calendar
// decided of it; the programs put it into words.

// Line 1 is no valid header (why), so the notice days in force are others.
struct DamagedHeader {
    HeaderFault fault = HeaderFault::None;
    NoticeDays inForce;
    friend bool operator==(const DamagedHeader &, const DamagedHeader &) = default;
};

// The line holds bytes that are no character in the file's encoding.
struct NotCharacters {
    files::TextEncoding encoding = files::TextEncoding::CodePage932;
    friend bool operator==(const NotCharacters &, const NotCharacters &) = default;
};

// A tab or a full-width space (blank) ends the date field where a space
// would make the line an entry.
struct BlankNotASpace {
    QString dateText;
    QChar blank;
    friend bool operator==(const BlankNotASpace &, const BlankNotASpace &) = default;
};

// A date field of slashes only: the line is never shown.
struct SlashesOnly {
    friend bool operator==(const SlashesOnly &, const SlashesOnly &) = default;
};

// A date with slashes that runs into its text or stands alone, so the line
// is shown every day.
struct DateWithoutSpace {
    QString date;
    friend bool operator==(const DateWithoutSpace &, const DateWithoutSpace &) = default;
};

// A date field that would be read in half-width digits and slashes, so the
// line is shown every day.
struct WideCharacters {
    QString dateText;
    friend bool operator==(const WideCharacters &, const WideCharacters &) = default;
};

// The field that makes the line one shown every day, and why.
struct NotADate {
    AlwaysShownReason reason = AlwaysShownReason::None;
    QString field;
    friend bool operator==(const NotADate &, const NotADate &) = default;
};

// The option token's days lie outside the 16-bit range, so the line is
// shown every day.
struct TokenOutOfRange {
    QString token;
    friend bool operator==(const TokenOutOfRange &, const TokenOutOfRange &) = default;
};

// A one-off date outside years FirstYear to LastYear: never shown.
struct OutsideYears {
    QString dateText;
    friend bool operator==(const OutsideYears &, const OutsideYears &) = default;
};

// A one-off date that is no calendar day as written, and the day it is.
struct OneOffRolls {
    QString dateText;
    QDate rollsTo;
    friend bool operator==(const OneOffRolls &, const OneOffRolls &) = default;
};

// A monthly day that some months lack, and where it falls instead: in a
// 30-day month (nothing when it stays there), in a common February, and in
// a leap February (nothing when it stays there).
struct MonthlyDayRolls {
    int day = 0;
    std::optional<MonthDay> inThirtyDayMonth;
    MonthDay inFebruary;
    std::optional<MonthDay> inLeapFebruary;
    friend bool operator==(const MonthlyDayRolls &, const MonthlyDayRolls &) = default;
};

// An nth weekday of every month that leaves its month.
struct MonthlyNthLeaves {
    int nth = 0;
    int weekday = 0;
    NthReach reach = NthReach::WithinMonth;
    friend bool operator==(const MonthlyNthLeaves &, const MonthlyNthLeaves &) = default;
};

// A yearly nth weekday read otherwise than it looks: its month as written
// and as used after the carry, its nth field when n was not read as
// written, and where the nth as read falls.
struct YearlyNthMoves {
    int monthWritten = 0;
    int monthUsed = 0;
    std::optional<QString> misreadField;
    int nth = 0;
    int weekday = 0;
    NthReach reach = NthReach::WithinMonth;
    friend bool operator==(const YearlyNthMoves &, const YearlyNthMoves &) = default;
};

// A yearly date as written and the days it falls on in a common and in a
// leap year, when either differs from it.
struct YearlyDateRolls {
    MonthDay written;
    MonthDay inCommonYear;
    MonthDay inLeapYear;
    friend bool operator==(const YearlyDateRolls &, const YearlyDateRolls &) = default;
};

// A word of signs and digits where an option token stands that the view
// reads as text: no space follows it (TokenFault::NoSpace) or it is longer
// than maxLength (TokenFault::TooLong).
struct TokenReadAsText {
    QString word;
    TokenFault fault = TokenFault::None;
    int maxLength = 0;
    friend bool operator==(const TokenReadAsText &, const TokenReadAsText &) = default;
};

// A one-off entry's option token that clean-up does not read, so that
// clean-up keeps it for cleanAfter days after its date instead.
struct TokenNotCleaned {
    QString token;
    int cleanAfter = 0;
    friend bool operator==(const TokenNotCleaned &, const TokenNotCleaned &) = default;
};

// A word at the start or end of an entry's text written like a time of day
// that is none (see unreadTimeIn), so that calendars show the entry all day.
struct TimeNotRead {
    QString written;
    friend bool operator==(const TimeNotRead &, const TimeNotRead &) = default;
};

// A one-off entry whose date and after-days have passed: clean-up moves it
// to the archive.
struct Archived {
    friend bool operator==(const Archived &, const Archived &) = default;
};

using Found = std::variant<DamagedHeader, NotCharacters, BlankNotASpace, SlashesOnly, DateWithoutSpace, WideCharacters,
                           NotADate, TokenOutOfRange, OutsideYears, OneOffRolls, MonthlyDayRolls, MonthlyNthLeaves,
                           YearlyNthMoves, YearlyDateRolls, TokenReadAsText, TokenNotCleaned, TimeNotRead, Archived>;

// A line that the program will not read as its writer most likely meant.
struct Finding {
    int line = 0; // from 1
    Found found;
    friend bool operator==(const Finding &, const Finding &) = default;
};

// Reads the file as a freshly started view and clean-up on today do, and
// reports in line order: a damaged header; bytes that are no character in
// the file's encoding; lines that look like entries
// (their date field holds a digit, "/" or a weekday character) but are shown every
// day or never; dates the calendar rules move; option tokens read as text or
// read otherwise by clean-up; times of day not read as such; one-off
// entries clean-up would archive.
// Empty when the file holds none of these.
[[nodiscard]] std::vector<Finding> checkDataFile(const DataFile &file, QDate today);

} // namespace schedule
