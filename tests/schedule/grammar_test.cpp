/*
 * Table-driven tests for the schedule text grammar. They cover number reading and integer
 * conversion from files/numeric.h, splitting a field on slashes, the "@before,after" header and
 * the sign token that overrides notice days. They also cover parsing whole view lines into dated
 * entries, or into lines always shown with a reason. Each test walks an array of cases and tags
 * every failing expectation with the case name or text, so a failure points at its row. The
 * view-line cases all use notice days of 10 before and 2 after, so an entry without a token
 * reports exactly those.
 */
#include "files/numeric.h"
#include "schedule/grammar.h"

#include <gtest/gtest.h>

using namespace schedule;

namespace {

// One row for readNumber: a label printed on failure, the UTF-16 input and the double expected
// back.
struct NumberCase {
    const char *name;
    const char16_t *text;
    double value;
};

// readNumber takes the number at the start of the text and stops at the first character that
// cannot continue it. Blanks, tabs and line feeds are skipped even between digits, and text with
// no number reads as 0.
TEST(NumericText, ReadsTheNumberAtTheStart)
{
    // For example "1E2x" reads 1, E and 2, then stops at x, giving 100. "7E" has no exponent
    // digits, so the E is left unread and the value is 7. "1E-400" is below the smallest double
    // and reads as 0.
    const NumberCase cases[] = {
        {"comma ends the number", u"10,", 10},
        {"leading blank", u" 2", 2},
        {"minus after digits ends it", u"3-", 3},
        {"blanks inside are skipped", u"1 0", 10},
        {"no number", u"x", 0},
        {"empty", u"", 0},
        {"tab and line feed skipped", u"\t1\n5", 15},
        {"sign and fraction", u"-2.5", -2.5},
        {"exponent", u"1E2x", 100},
        {"exponent without digits stops before E", u"7E", 7},
        {"lone sign", u"-", 0},
        {"point without digits stops", u"5.x", 5},
        {"plus sign", u"+4.5", 4.5},
        {"magnitude too small reads as zero", u"1E-400", 0},
        {"many digits with a small exponent", u"0.000123E-2", 0.00000123},
        {"leading zeros", u"007", 7},
        {"minus and digits", u"-12", -12},
        {"fifteen digits, exact in a double", u"123456789012345", 123456789012345.0},
        {"more digits than a double holds", u"12345678901234567891", 12345678901234567891.0},
    };
    // EXPECT_DOUBLE_EQ allows a difference of up to four units in the last place, so the
    // twenty-digit row passes as long as the result lands next to the nearest double.
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(files::readNumber(QStringView(c.text)), c.value) << c.name;
}

// toInteger rounds to the nearest integer with halves going to the even neighbour. It gives no
// value when the rounded result leaves the range -32768 to 32767.
TEST(NumericText, IntegerConversionRoundsHalvesToEven)
{
    // 32767.5 rounds to the even 32768 and is rejected, while -32768.5 rounds to the even -32768
    // and is kept, so the two ends of the range behave differently.
    const std::pair<double, std::optional<int>> cases[] = {
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {0.4, 0},
        {32767.0, 32767},
        {-32768.0, -32768},
        {32767.5, std::nullopt},
        {-32768.5, -32768},
        {40000.0, std::nullopt},
        {1e300, std::nullopt},
    };
    for (const auto &[value, expected] : cases) {
        const auto got = files::toInteger(value);
        // got is rewrapped as std::optional<int> so it compares with the expected value whatever
        // integer type it holds.
        EXPECT_EQ(got ? std::optional<int>(*got) : std::nullopt, expected) << value;
    }
}

// fieldToInteger accepts a field only when all of it, apart from surrounding blanks, is one
// number, and then rounds it as toInteger does.
TEST(NumericText, WholeFieldMustBeANumber)
{
    // Unlike readNumber, a trailing point ("5.") or trailing letters reject the field. 15.5 rounds
    // to 16, and 99999 and 1E400 fall out of range and give no value. Any exponent far enough
    // below zero gives 0, even with a thirty-digit mantissa.
    const std::pair<const char16_t *, std::optional<int>> cases[] = {
        {u"8", 8},
        {u"+5", 5},
        {u"15.5", 16},
        {u" 7 ", 7},
        {u"1E1", 10},
        {u"1e1", 10},
        {u"12abc", std::nullopt},
        {u"aa", std::nullopt},
        {u"日", std::nullopt},
        {u"", std::nullopt},
        {u"99999", std::nullopt},
        {u"5.", std::nullopt},
        {u"-", std::nullopt},
        {u"1E400", std::nullopt},
        {u"-1E400", std::nullopt},
        {u"1E-400", 0},
        {u"1E-99999999999999999999", 0},
        {u"100000000000000000000000000000E-400", 0},
    };
    for (const auto &[text, expected] : cases) {
        const auto got = files::fieldToInteger(QStringView(text));
        // The UTF-16 text is converted to a std::string because gtest streams narrow text into its
        // failure message.
        EXPECT_EQ(got ? std::optional<int>(*got) : std::nullopt, expected) << QString::fromUtf16(text).toStdString();
    }
}

// DataSplit splits on the given separator, skips empty pieces and keeps no more than MaxFields
// pieces.
TEST(DataSplitTest, SplitsIntoAtMostMaxFields)
{
    struct Case {
        const char *text;
        QStringList fields;
    };
    // The rows expect at most three pieces, so "2001/8/5/9" drops the 9; they match a MaxFields of
    // 3.
    const Case cases[] = {
        {"2001/8/5", {"2001", "8", "5"}},
        {"2001/8/5/9", {"2001", "8", "5"}},
        {"2001//8/5", {"2001", "8", "5"}},
        {"/8/5", {"8", "5"}},
        {"///", {}},
        {"8/", {"8"}},
        {"水", {"水"}},
        {"", {}},
    };
    for (const auto &c : cases) {
        // fields has MaxFields + 1 slots. Slot 0 keeps the whole input, slots 1 to MaxFields hold
        // the pieces in order, and count says how many were filled.
        const SplitFields split = DataSplit(QString::fromUtf8(c.text), u'/', MaxFields);
        // ASSERT ends this case before the loop below can index past a shorter list.
        ASSERT_EQ(split.fields.size(), MaxFields + 1) << c.text;
        EXPECT_EQ(split.fields[0], QString::fromUtf8(c.text));
        EXPECT_EQ(split.count, c.fields.size()) << c.text;
        // Slots past count must equal a default QString, so unused slots never keep text from the
        // input.
        for (int i = 0; i < MaxFields; ++i)
            EXPECT_EQ(split.fields[i + 1], i < c.fields.size() ? c.fields[i] : QString())
                << c.text << " field " << i + 1;
    }
}

// readHeader wants an at sign and then a comma. The numbers on each side are read like readNumber,
// so "@x,y" gives 0 and 0. They are then rounded like toInteger, so 2.5 becomes 2 and 3.5 becomes
// 4.
TEST(Header, ValidityAndNoticeDays)
{
    // A comma straight after the at sign, a missing comma, or a value outside the integer range
    // gives no result.
    const std::pair<const char16_t *, std::optional<NoticeDays>> cases[] = {
        {u"@10,2", NoticeDays{10, 2}}, {u"@5,0", NoticeDays{5, 0}},     {u"@ 7,3", NoticeDays{7, 3}},
        {u"@,2", std::nullopt},        {u"10,2", std::nullopt},         {u"@10", std::nullopt},
        {u"@x,y", NoticeDays{0, 0}},   {u"@2.5,3.5", NoticeDays{2, 4}}, {u"@99999,2", std::nullopt},
        {u"", std::nullopt},
    };
    for (const auto &[line, expected] : cases)
        EXPECT_EQ(readHeader(QString::fromUtf16(line)), expected) << QString::fromUtf16(line).toStdString();
}

// headerOf reads the first line of the list and reports the kind of damage as well as the notice
// days to use.
TEST(Header, SaysWhyItIsDamaged)
{
    const struct {
        const char *name;
        QStringList lines;
        HeaderFault fault;
    } cases[] = {
        {"valid", {QStringLiteral("@10,2")}, HeaderFault::None},
        {"empty file", {}, HeaderFault::EmptyFile},
        {"empty line 1", {QString()}, HeaderFault::NoAtSign},
        {"no at sign", {QStringLiteral("10,2")}, HeaderFault::NoAtSign},
        {"no comma", {QStringLiteral("@10")}, HeaderFault::NoComma},
        {"comma right after the at sign", {QStringLiteral("@,2")}, HeaderFault::NoDays},
        {"before-days out of range", {QStringLiteral("@99999,2")}, HeaderFault::OutOfRange},
        {"after-days out of range", {QStringLiteral("@10,-40000")}, HeaderFault::OutOfRange},
    };
    // The fallback differs from the written values in both numbers, so the check below can tell
    // which one headerOf returned.
    const NoticeDays fallback{7, 1};
    const NoticeDays written{10, 2};
    for (const auto &c : cases) {
        // An empty list is EmptyFile, but an empty first line is NoAtSign, because a line exists
        // and lacks the at sign.
        const HeaderReading r = headerOf(c.lines, fallback);
        EXPECT_EQ(r.fault, c.fault) << c.name;
        EXPECT_EQ(r.damaged(), c.fault != HeaderFault::None) << c.name;
        // Any fault makes headerOf return the fallback unchanged rather than a partly read value.
        EXPECT_EQ(r.notice, c.fault == HeaderFault::None ? written : fallback) << c.name;
    }
}

// tokenDays reads a "+n" part as the before-days and a "-n" part as the after-days, in either
// order. A part that is absent keeps its value from notice.
TEST(OptionToken, BeforeAndAfterValues)
{
    const NoticeDays notice{10, 2};
    // A sign with no digits reads as 0, so "-" gives after 0. In "+-5" the plus has no digits
    // before the minus, so before is 0 and after is 5.
    const std::pair<const char16_t *, NoticeDays> cases[] = {
        {u"+3-1", {3, 1}}, {u"-1+3", {3, 1}}, {u"+5", {5, 2}},  {u"-0", {10, 0}},
        {u"+x", {0, 2}},   {u"-", {10, 0}},   {u"+-5", {0, 5}}, {u"", {10, 2}},
    };
    for (const auto &[token, expected] : cases)
        EXPECT_EQ(tokenDays(QStringView(token), notice), expected) << QString::fromUtf16(token).toStdString();
    // A value outside the integer range makes the whole token fail rather than fall back to
    // notice.
    EXPECT_EQ(tokenDays(u"+40000", notice), std::nullopt);
}

// optionToken returns the run from a leading sign up to the first space. It does so only when that
// space exists and the run is no longer than the limit; otherwise it returns an empty string.
TEST(OptionToken, LengthBounds)
{
    EXPECT_EQ(optionToken(u"+3-1 会議", ViewTokenMax), "+3-1");
    EXPECT_EQ(optionToken(u"+3-1-2-3-4 x", ViewTokenMax), "");
    // The eight-character "+1234567" fits ViewTokenMax but not CleanTokenMax, while the
    // six-character "+12345" fits CleanTokenMax.
    EXPECT_EQ(optionToken(u"+1234567 x", ViewTokenMax), "+1234567");
    EXPECT_EQ(optionToken(u"+1234567 x", CleanTokenMax), "");
    EXPECT_EQ(optionToken(u"+12345 x", CleanTokenMax), "+12345");
    EXPECT_EQ(optionToken(u"+ x", ViewTokenMax), "+");
    EXPECT_EQ(optionToken(u"会議 +3", ViewTokenMax), "");
    // Without a space after it, "+3" is not taken as a token, since no text would follow it.
    EXPECT_EQ(optionToken(u"+3", ViewTokenMax), "");
}

// optionTokenFault explains each empty result of optionToken. A run over the limit is TooLong and
// a missing space is NoSpace. Text that does not start with a sign, including empty text, is
// NoSign.
TEST(OptionToken, SaysWhyThereIsNone)
{
    const struct {
        const char *name;
        const char16_t *rest;
        int maxLength;
        TokenFault fault;
    } cases[] = {
        {"token and text", u"+3-1 会議", ViewTokenMax, TokenFault::None},
        {"sign alone", u"+ x", ViewTokenMax, TokenFault::None},
        {"8 characters for the view", u"+1234567 x", ViewTokenMax, TokenFault::None},
        {"8 characters for clean-up", u"+1234567 x", CleanTokenMax, TokenFault::TooLong},
        {"10 characters", u"+1-2-3-4-5 x", ViewTokenMax, TokenFault::TooLong},
        {"no text after", u"+3", ViewTokenMax, TokenFault::NoSpace},
        {"text first", u"会議 +3", ViewTokenMax, TokenFault::NoSign},
        {"empty rest", u"", ViewTokenMax, TokenFault::NoSign},
    };
    for (const auto &c : cases)
        EXPECT_EQ(optionTokenFault(c.rest, c.maxLength), c.fault) << c.name;
}

// Clean-up takes a date field for a one-off date by its slashes alone, and reads
// shorter tokens than the view.
TEST(CleanupReading, SlashesAloneMakeAOneOff)
{
    // Only the slashes are counted, not the pieces: exactly two slashes make a one-off, even with
    // letters or an empty first piece. A doubled slash makes three and fails, although the view
    // parser reads "2001//8/5" as a one-off.
    EXPECT_TRUE(cleanupTakesAsOneOff(u"2001/8/5"));
    EXPECT_TRUE(cleanupTakesAsOneOff(u"a/b/c"));
    EXPECT_TRUE(cleanupTakesAsOneOff(u"/8/5"));
    EXPECT_FALSE(cleanupTakesAsOneOff(u"2001//8/5"));
    EXPECT_FALSE(cleanupTakesAsOneOff(u"8/5"));
    // cleanupToken applies the clean-up limit, so the eight-character token is dropped.
    EXPECT_EQ(cleanupToken(u"+12345 x"), "+12345");
    EXPECT_EQ(cleanupToken(u"+1234567 x"), "");
}

// One row for parseViewLine. reason and field default to None and empty, so entry rows can leave
// them out.
struct LineCase {
    const char *name;
    const char16_t *line;
    LineKind kind;
    DateField date;
    int before;
    int after;
    const char16_t *text;
    AlwaysShownReason reason = AlwaysShownReason::None;
    const char16_t *field = u""; // the field at fault
};

// Each line is parsed with notice days of 10 and 2. The date aggregates list kind, year, month,
// day, nth and weekday, and their weekday numbers count 日 as 1 and 水 as 4.
TEST(ViewLineKinds, ParsesEachKindOfLine)
{
    using K = DateKind;
    // A token overrides the notice days only when a space follows it and it fits the view limit.
    // "+3-1" gives 3 and 1, and "+3" gives 3 and keeps 2. "+3-1-2-3-4" is too long, so it stays in
    // the text and the entry keeps 10 and 2.
    const LineCase cases[] = {
        {"monthly payday", u"15 給料日", LineKind::Entry, {K::MonthlyDay, 0, 0, 15, 0, 0}, 10, 2, u"給料日"},
        {"monthly 5th", u"5 x", LineKind::Entry, {K::MonthlyDay, 0, 0, 5, 0, 0}, 10, 2, u"x"},
        {"monthly fractional day", u"15.5 x", LineKind::Entry, {K::MonthlyDay, 0, 0, 16, 0, 0}, 10, 2, u"x"},
        {"weekly Wednesday", u"水 ゴミ出し", LineKind::Entry, {K::Weekly, 0, 0, 0, 0, 4}, 10, 2, u"ゴミ出し"},
        {"third Wednesday monthly",
         u"3水 会議",
         LineKind::Entry,
         {K::MonthlyNthWeekday, 0, 0, 0, 3, 4},
         10,
         2,
         u"会議"},
        {"second Sunday of May",
         u"5/2日 母の日",
         LineKind::Entry,
         {K::YearlyNthWeekday, 0, 5, 0, 2, 1},
         10,
         2,
         u"母の日"},
        {"every 15 August", u"8/15 x", LineKind::Entry, {K::YearlyDate, 0, 8, 15, 0, 0}, 10, 2, u"x"},
        {"signed yearly day", u"8/+5 x", LineKind::Entry, {K::YearlyDate, 0, 8, 5, 0, 0}, 10, 2, u"x"},
        {"one-off", u"2001/8/5 x", LineKind::Entry, {K::OneOff, 2001, 8, 5, 0, 0}, 10, 2, u"x"},
        {"doubled slash one-off", u"2001//8/5 x", LineKind::Entry, {K::OneOff, 2001, 8, 5, 0, 0}, 10, 2, u"x"},
        {"token and text with space",
         u"8/5 +3-1 会議 10:00",
         LineKind::Entry,
         {K::YearlyDate, 0, 8, 5, 0, 0},
         3,
         1,
         u"会議 10:00"},
        {"before only", u"8/5 +3 会議", LineKind::Entry, {K::YearlyDate, 0, 8, 5, 0, 0}, 3, 2, u"会議"},
        {"space too far for a token",
         u"8/5 +3-1-2-3-4 x",
         LineKind::Entry,
         {K::YearlyDate, 0, 8, 5, 0, 0},
         10,
         2,
         u"+3-1-2-3-4 x"},
        {"empty text", u"5 ", LineKind::Entry, {K::MonthlyDay, 0, 0, 5, 0, 0}, 10, 2, u""},
        {"day 32", u"32 x", LineKind::AlwaysShown, {}, 0, 0, u"", AlwaysShownReason::NotADay, u"32"},
        {"day 0", u"0 x", LineKind::AlwaysShown, {}, 0, 0, u"", AlwaysShownReason::NotADay, u"0"},
        {"negative day", u"-5 x", LineKind::AlwaysShown, {}, 0, 0, u"", AlwaysShownReason::NotADay, u"-5"},
        {"second character a letter",
         u"1x abc",
         LineKind::AlwaysShown,
         {},
         0,
         0,
         u"",
         AlwaysShownReason::NotAnNthWeekday,
         u"1x"},
        {"nth weekday with a third character",
         u"3水曜 x",
         LineKind::AlwaysShown,
         {},
         0,
         0,
         u"",
         AlwaysShownReason::NotAnNthWeekday,
         u"3水曜"},
        {"no form of a one-field date field",
         u"今日 x",
         LineKind::AlwaysShown,
         {},
         0,
         0,
         u"",
         AlwaysShownReason::NotADateField,
         u"今日"},
        {"leading space", u" memo", LineKind::AlwaysShown, {}, 0, 0, u"", AlwaysShownReason::NoDateField},
        {"no space", u"memo", LineKind::AlwaysShown, {}, 0, 0, u"", AlwaysShownReason::NoDateField},
        {"fields not numbers", u"aa/bb x", LineKind::AlwaysShown, {}, 0, 0, u"", AlwaysShownReason::NotANumber, u"aa"},
        {"monthly day with letters",
         u"12abc x",
         LineKind::AlwaysShown,
         {},
         0,
         0,
         u"",
         AlwaysShownReason::NotANumber,
         u"12abc"},
        {"weekday as a day", u"8/日 x", LineKind::AlwaysShown, {}, 0, 0, u"", AlwaysShownReason::NotANumber, u"日"},
        {"year out of range",
         u"40000/1/1 x",
         LineKind::AlwaysShown,
         {},
         0,
         0,
         u"",
         AlwaysShownReason::OutOfRange,
         u"40000"},
        {"token out of range", u"5 +40000 x", LineKind::AlwaysShown, {}, 0, 0, u"", AlwaysShownReason::OutOfRange},
        {"slashes only", u"/// x", LineKind::Ignored, {}, 0, 0, u""},
        {"comment", u";8/15 お盆", LineKind::Comment, {}, 0, 0, u""},
        {"empty", u"", LineKind::Empty, {}, 0, 0, u""},
    };
    // A line that is not an entry is always shown with a reason and, when one field is to blame,
    // that field's text. A token out of range names no field, and "///" yields no pieces and is
    // ignored.
    for (const auto &c : cases) {
        const ViewLine got = parseViewLine(QString::fromUtf16(c.line), NoticeDays{10, 2});
        EXPECT_EQ(got.kind, c.kind) << c.name;
        EXPECT_EQ(got.reason, c.reason) << c.name;
        EXPECT_EQ(got.field, QString::fromUtf16(c.field)) << c.name;
        // Date, notice days and text are compared only for entries, so other rows may leave them
        // zero.
        if (c.kind != LineKind::Entry)
            continue;
        EXPECT_EQ(got.date, c.date) << c.name;
        EXPECT_EQ(got.before, c.before) << c.name;
        EXPECT_EQ(got.after, c.after) << c.name;
        EXPECT_EQ(got.text, QString::fromUtf16(c.text)) << c.name;
    }
}

// A yearly nth weekday keeps the field its n was read from, and whether n is
// that field's first character as written.
TEST(ViewLineKinds, YearlyNthAsWrittenAndAsRead)
{
    // A full-width digit or a letter in the nth position reads as 0 and is flagged as not written,
    // while the field text is kept as given. A monthly nth weekday keeps no field and counts as
    // written.
    const struct {
        const char *name;
        const char16_t *line;
        const char16_t *nthField;
        bool asWritten;
        int nth;
    } cases[] = {
        {"half-width digit", u"5/2日 x", u"2日", true, 2},
        {"full-width digit", u"5/０日 x", u"０日", false, 0},
        {"letter", u"1/x月 x", u"x月", false, 0},
        {"monthly nth weekday keeps none", u"3水 x", u"", true, 3},
    };
    for (const auto &c : cases) {
        const ViewLine got = parseViewLine(QString::fromUtf16(c.line), NoticeDays{10, 2});
        EXPECT_EQ(got.kind, LineKind::Entry) << c.name;
        EXPECT_EQ(got.nthField, QString::fromUtf16(c.nthField)) << c.name;
        EXPECT_EQ(got.nthAsWritten, c.asWritten) << c.name;
        EXPECT_EQ(got.date.nth, c.nth) << c.name;
    }
}

// keyedItem puts an order key and a space in front of the line. The two yearly dates get different
// keys, so the key depends on more than the kind of date; a commented-out one-off is keyed too.
TEST(OrderKeyTest, KeyedItems)
{
    const std::pair<const char16_t *, const char16_t *> cases[] = {
        {u"2001/8/5 x", u"95 2001/8/5 x"},
        {u"8/5 x", u"98 8/5 x"},
        {u"12/25 x", u"97 12/25 x"},
        {u"水 x", u"999 水 x"},
        {u";2001/8/5 old", u"94 ;2001/8/5 old"},
        {u"/x", u"99 /x"},
    };
    for (const auto &[line, keyed] : cases)
        EXPECT_EQ(keyedItem(QString::fromUtf16(line)), QString::fromUtf16(keyed));
    // OrderKey gives -3 for a 103-character line whose only slash comes last.
    EXPECT_EQ(OrderKey(QString(102, u'a') + u'/'), -3);
}

} // namespace
