#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace schedule {

// Most fields a date field is split into.
inline constexpr int MaxFields = 3;

// Days of advance notice (before) and days an entry stays shown after its
// date (after). Programs start with 10 and 2; every valid header replaces them.
struct NoticeDays {
    int before = 10;
    int after = 2;
    friend bool operator==(const NoticeDays &, const NoticeDays &) = default;
};

// Splits text at delimiter into at most maxFields non-empty fields; leading
// and doubled delimiters yield no empty field, anything past the last field
// is dropped. fields[0] is the whole text, fields[1..count] the fields.
struct SplitFields {
    int count = 0;
    QStringList fields;
};
[[nodiscard]] SplitFields DataSplit(const QString &text, QChar delimiter, int maxFields);

// The notice days of a header line "@N,M"; nothing when the line is not a
// valid header (first character "@", first comma at position 3 or later) or
// when N or M does not fit a 16-bit integer.
[[nodiscard]] std::optional<NoticeDays> readHeader(QStringView line);

// Why line 1 of a file is no valid header.
enum class HeaderFault {
    None,
    EmptyFile,  // there is no line 1
    NoAtSign,   // the first character is not "@"
    NoComma,    // no "," follows the "@"
    NoDays,     // the "," comes right after the "@"
    OutOfRange, // N or M outside -32768 to 32767
};

// What line 1 of a file sets: its notice days, or fallback when the file is
// empty or line 1 is no valid header (damaged, and why).
struct HeaderReading {
    NoticeDays notice;
    HeaderFault fault = HeaderFault::None;
    [[nodiscard]] bool damaged() const { return fault != HeaderFault::None; }
};
[[nodiscard]] HeaderReading headerOf(const QStringList &lines, NoticeDays fallback = {});
// The same for a file whose line 1 is line.
[[nodiscard]] HeaderReading headerOfLine(QStringView line, NoticeDays fallback = {});

enum class DateKind {
    OneOff,            // Y/M/D
    YearlyDate,        // M/D
    YearlyNthWeekday,  // M/n + weekday character
    MonthlyDay,        // D
    MonthlyNthWeekday, // n + weekday character
    Weekly,            // weekday character
};

struct DateField {
    DateKind kind = DateKind::OneOff;
    int year = 0;
    int month = 0;
    int day = 0;
    int nth = 0;
    int weekday = 0; // 1 = Sunday ... 7 = Saturday
    friend bool operator==(const DateField &, const DateField &) = default;
};

// How the view reads a line after the header.
enum class LineKind {
    Empty,       // ""
    Comment,     // first character ";"
    AlwaysShown, // shown whole every day
    Ignored,     // a date field of slashes only
    Entry,       // a dated entry
};

// Why an entry-like line is shown every day instead of as an entry.
enum class AlwaysShownReason {
    None,            // not an always-shown line
    NoDateField,     // no space, or the first space at position 1
    NotADay,         // one field of a day's form ("0", "32", "-5") outside 1 to 31
    NotAnNthWeekday, // one field of a digit and a second character that is
                     // neither a digit nor, alone, a weekday ("3水曜", "1x")
    NotADateField,   // one field in none of the forms of a day, weekday or nth weekday
    NotANumber,      // a field the integer conversion cannot read
    OutOfRange,      // a number outside -32768 to 32767
};

struct ViewLine {
    LineKind kind = LineKind::Empty;
    AlwaysShownReason reason = AlwaysShownReason::None;
    QString dateText; // the characters before the first space
    QString token;    // the option token; empty when there is none
    // The date field at fault for every reason but NoDateField: for NotANumber
    // and OutOfRange the one the integer conversion cannot read, empty when
    // the token's days are out of range instead.
    QString field;
    QString text; // what the view shows after the date
    DateField date;
    // For a yearly nth weekday, the field n and the weekday were read from
    // ("2月", "０日"), and whether n is its first character as written: a
    // character other than 0 to 9 is read as n = 0.
    QString nthField;
    bool nthAsWritten = true;
    int before = 0;
    int after = 0;
};

// Reads one line after the header as the view does, with the notice days in
// force for entries without their own.
[[nodiscard]] ViewLine parseViewLine(QStringView line, NoticeDays notice);

// Option token bounds: the view accepts tokens of 1 to 8 characters,
// clean-up 1 to 6.
inline constexpr int ViewTokenMax = 8;
inline constexpr int CleanTokenMax = 6;

// The option token that starts rest R, when R begins with "+" or "-" and its
// first space leaves a token of 1 to maxLength characters; empty otherwise.
[[nodiscard]] QString optionToken(QStringView rest, int maxLength);

// Why rest R starts with no option token of at most maxLength characters.
enum class TokenFault {
    None,    // it starts with one
    NoSign,  // R does not begin with "+" or "-"
    NoSpace, // no space ends the would-be token, so no text follows it
    TooLong, // the first space comes after maxLength characters
};
[[nodiscard]] TokenFault optionTokenFault(QStringView rest, int maxLength);

// Clean-up reads an entry by rules of its own: a date field is a one-off date by
// its count of exactly two "/" alone, whatever its fields, and the option
// token that starts the rest after the date field is at most CleanTokenMax long.
[[nodiscard]] bool cleanupTakesAsOneOff(QStringView dateText);
[[nodiscard]] QString cleanupToken(QStringView rest);

// The before and after days a token sets, defaults taken from notice;
// nothing when a value does not fit a 16-bit integer.
[[nodiscard]] std::optional<NoticeDays> tokenDays(QStringView token, NoticeDays notice);

// The key that orders raw lines: 100 - position of the first "/", or 999
// when the line has no "/".
[[nodiscard]] int OrderKey(QStringView line);

// OrderKey + " " + line.
[[nodiscard]] QString keyedItem(const QString &line);

} // namespace schedule
