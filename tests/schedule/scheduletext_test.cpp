/*
 * Tests how a data file becomes a view text (dated items and always-shown lines) or an edit text
 * (the raw lines in key order), and several faster forms of the view. The faster forms are a
 * partial sort, a text capped by lines or characters, printed UTF-8 bytes (whole or streamed to a
 * sink) and the items of a day range. A header line "@ahead,back" sets how many days ahead and
 * back dated items appear; a header that can't be read falls back to the notice passed in and sets
 * headerDamaged. Each view item starts with five characters the window drops: the year and slash
 * of a dated item, or five spaces for an always-shown one. Helpers rebuild the view the plain way,
 * sorting every item at once, so each faster form can be checked against it line for line. The
 * window text joins lines with CR LF and ends with a line of one space; capped and printed text
 * use LF instead.
 */
#include "schedule/calendar.h"
#include "schedule/occurrences.h"
#include "schedule/scheduletext.h"
#include "schedule/sortedlist.h"

#include "datafiles.h"

#include <QByteArrayList>

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;
using namespace schedule;
using testfiles::fileOf;

namespace {

// The window's text: the lines joined by CR LF, as the text box holds them.
QString windowText(const ShowResult &r) { return r.lines.join(u"\r\n"_s); }

// Builds expected texts with the same CR LF joining as windowText, so both sides of each
// comparison end lines the same way.
QString joined(const QStringList &lines) { return lines.join(QStringLiteral("\r\n")); }

// A header, a day-of-month entry, a weekly entry, a dated entry with its own offset, a line with
// no date and a comment starting with ";".
const QStringList ExampleFile{
    u"@10,2"_s, u"5 花火大会"_s, u"水 ゴミ出し"_s, u"7/30 -3 旅行から帰宅"_s, u"メモ"_s, u";8/15 お盆"_s,
};

// Counts are right-aligned in three characters and followed by a space. A wider count keeps only
// its last three digits and loses its sign: 1234 gives "234 " and -123 gives "123 ".
TEST(DayCount, RightAlignedInFourCharacters)
{
    const std::pair<qint64, const char *> cases[] = {
        {4, "  4 "}, {0, "  0 "}, {-2, " -2 "}, {12, " 12 "}, {123, "123 "}, {1234, "234 "}, {-123, "123 "},
    };
    // The day count is streamed after the check, so a failure names its case.
    for (const auto &[days, text] : cases)
        EXPECT_EQ(dayCount(days), QString::fromLatin1(text)) << days;
}

TEST(DataShowText, ExampleViewAndEditText)
{
    // Under "@10,2" items show from 2 days back to 10 ahead. The weekly line gives 08/01 and
    // 08/08, day 5 gives 08/05 (4 ahead) and 7/30 shows at -2.
    const QDate t(2001, 8, 1);
    // The empty NoticeDays is used only if the header can't be read, which it can here.
    const ShowResult view = DataShow(fileOf(ExampleFile), ShowMode::View, t, {});
    EXPECT_EQ(windowText(view),
              joined({u" メモ"_s, u" 07/30(月) -2 旅行から帰宅"_s, u" 08/01(水)  0 ゴミ出し"_s,
                      u" 08/05(日)  4 花火大会"_s, u" 08/08(水)  7 ゴミ出し"_s, u" "_s}));
    EXPECT_FALSE(view.headerDamaged);
    // Five items: the undated line and four dated ones. The closing " " line belongs to the window
    // text, not to the items.
    EXPECT_EQ(view.items.size(), 5);

    // The edit text lists every line with the header first and the rest in key order, keeps the
    // ";" comment and ends with an empty line.
    const ShowResult edit = DataShow(fileOf(ExampleFile), ShowMode::Edit, t, {});
    EXPECT_EQ(windowText(edit),
              joined({u"@10,2"_s, u";8/15 お盆"_s, u"7/30 -3 旅行から帰宅"_s, u"5 花火大会"_s, u"メモ"_s,
                      u"水 ゴミ出し"_s, QString()}));
    EXPECT_EQ(edit.items.first(), u"@10,2"_s);
    // An edit item carries its sort key before the line text; the header item carries none.
    EXPECT_EQ(edit.items[1], u"97 ;8/15 お盆"_s);
}

TEST(DataShowText, HeaderSetsNoticeDays)
{
    const QDate t(2001, 8, 1);
    // "@3,0" reaches 3 days ahead and none back, so 08/05 (4 ahead) and 07/31 (1 back) both drop
    // out and only the closing line is left.
    const ShowResult r = DataShow(fileOf({u"@3,0"_s, u"2001/8/5 x"_s, u"2001/7/31 y"_s}), ShowMode::View, t, {});
    EXPECT_EQ(r.notice, (NoticeDays{3, 0}));
    EXPECT_EQ(windowText(r), u" "_s);

    // "@20,5" takes in both days, earlier date first.
    const ShowResult wide = DataShow(fileOf({u"@20,5"_s, u"2001/8/5 x"_s, u"2001/7/31 y"_s}), ShowMode::View, t, {});
    EXPECT_EQ(windowText(wide), joined({u" 07/31(火) -1 y"_s, u" 08/05(日)  4 x"_s, u" "_s}));
}

TEST(DataShowText, DamagedHeaderKeepsNoticeDaysInForce)
{
    const QDate t(2001, 8, 1);
    const NoticeDays inForce{20, 0};
    // "@,2" lacks its first number, so the header counts as damaged and the passed-in 20 days
    // ahead apply; 08/15 is 14 days ahead and shows.
    const ShowResult r = DataShow(fileOf({u"@,2"_s, u"2001/8/15 x"_s}), ShowMode::View, t, inForce);
    EXPECT_TRUE(r.headerDamaged);
    EXPECT_EQ(r.notice, inForce);
    EXPECT_EQ(windowText(r), joined({u" 08/15(水) 14 x"_s, u" "_s}));
}

// "5 x" would read as a day-of-month entry and the other two are near-headers with a space in
// them. None may be read as an entry, all stay first and whole in the edit text, and none marks
// the header damaged.
TEST(DataShowText, FirstLineNeverAnEntryAndKeptWholeForEditing)
{
    const QDate t(2001, 8, 1);
    const struct {
        const char *name;
        QString firstLine;
    } cases[] = {
        {"not a header", u"5 x"_s},
        {"header with a space", u"@ 7,3"_s},
        {"header-like line with a space", u"@10, 2 メモ"_s},
    };
    for (const auto &c : cases) {
        const DataFile file = fileOf({c.firstLine, u"水 ゴミ出し"_s});
        const ShowResult view = DataShow(file, ShowMode::View, t, {});
        // Only "5 x" could put " x" in the view; the other first lines are checked by the edit
        // text below.
        EXPECT_FALSE(windowText(view).contains(u" x"_s)) << c.name;
        const ShowResult edit = DataShow(file, ShowMode::Edit, t, {});
        EXPECT_EQ(windowText(edit), joined({c.firstLine, u"水 ゴミ出し"_s, QString()})) << c.name;
        EXPECT_FALSE(edit.headerDamaged) << c.name;
    }
}

TEST(DataShowText, SmallAndOddFiles)
{
    const QDate t(2001, 8, 1);
    const ShowResult headerOnlyView = DataShow(fileOf({u"@10,2"_s}), ShowMode::View, t, {});
    EXPECT_EQ(windowText(headerOnlyView), u" "_s);
    // A header alone still ends its edit text with an empty line, giving "@10,2" followed by CR
    // LF.
    EXPECT_EQ(windowText(DataShow(fileOf({u"@10,2"_s}), ShowMode::Edit, t, {})), u"@10,2\r\n"_s);

    // An empty file has no header line, so it counts as damaged; its edit text is empty, without
    // even the trailing line.
    const ShowResult empty = DataShow(fileOf({}), ShowMode::View, t, {});
    EXPECT_EQ(windowText(empty), u" "_s);
    EXPECT_TRUE(empty.headerDamaged);
    EXPECT_EQ(windowText(DataShow(fileOf({}), ShowMode::Edit, t, {})), QString());

    // Empty lines vanish; comments show only for editing; slash-only date fields are ignored.
    const DataFile mixed = fileOf({u"@10,2"_s, QString(), u";note"_s, u"/// x"_s, QString(), u"32 x"_s});
    // "32 x" names no day of a month and shows as an always-shown line; the comment and "/// x"
    // appear only in the edit text.
    EXPECT_EQ(windowText(DataShow(mixed, ShowMode::View, t, {})), joined({u" 32 x"_s, u" "_s}));
    EXPECT_EQ(windowText(DataShow(mixed, ShowMode::Edit, t, {})),
              joined({u"@10,2"_s, u"/// x"_s, u";note"_s, u"32 x"_s, QString()}));
}

TEST(DataShowText, OrderOfTheList)
{
    const QDate t(2001, 8, 1);
    // Always-shown lines first, then dates in order; equal dates by text.
    const DataFile file = fileOf(
        {u"@10,2"_s, u"8/5 b"_s, u"5 a"_s, u"2001/8/3 x"_s, u"Zeta"_s, u"alpha"_s, u" spaced"_s, u"@note"_s});
    // Always-shown lines sort by the list's collation: the leading space first, then "@note", then
    // "alpha" before "Zeta" whatever their case. The two 08/05 items sort by text, "a" before "b",
    // whatever their file order.
    EXPECT_EQ(windowText(DataShow(file, ShowMode::View, t, {})),
              joined({u"  spaced"_s, u" @note"_s, u" alpha"_s, u" Zeta"_s, u" 08/03(金)  2 x"_s, u" 08/05(日)  4 a"_s,
                      u" 08/05(日)  4 b"_s, u" "_s}));

    // Keys order the edit text; a one-off entry 1234 days ahead shows its last three digits.
    const DataFile far = fileOf({u"@10,2"_s, u"2004/12/17 +2000 x"_s});
    // 2004/12/17 is 1234 days past 2001/8/1; the count shows as "234 ", so no space is left
    // between the date and the count.
    EXPECT_EQ(windowText(DataShow(far, ShowMode::View, t, {})), joined({u" 12/17(金)234 x"_s, u" "_s}));
}

TEST(DataShowText, EditTextKeepsHeaderFirstWhateverTheKeys)
{
    // By the comment its key is -21, lower than any other key in the file, yet the header still
    // leads the edit text.
    const QString longField = QString(120, u'a') + u"/x y"_s; // key -21
    const DataFile file = fileOf({u"@10,2"_s, u"水 x"_s, longField, u"2001/8/5 x"_s, u"8/5 x"_s});
    // Edit mode ignores today, so this date is only a required argument.
    EXPECT_EQ(windowText(DataShow(file, ShowMode::Edit, QDate(2001, 8, 1), {})),
              joined({u"@10,2"_s, longField, u"2001/8/5 x"_s, u"8/5 x"_s, u"水 x"_s, QString()}));
}

// The view's items made the plain way: every item in full, all of them
// sorted together by the list's collation.
QStringList itemsByFullSort(const QStringList &lines, QDate today, NoticeDays notice)
{
    const NoticeDays inForce = readHeader(lines[0]).value_or(notice);
    QStringList items;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const ViewLine parsed = parseViewLine(lines[i], inForce);
        // Always-shown items get five spaces where a dated item has "yyyy/", which keeps both
        // kinds the same width for textOf.
        if (parsed.kind == LineKind::AlwaysShown)
            items.append(u"     "_s + lines[i]);
        // Comments, empty lines and any other kind that is not an entry add nothing.
        if (parsed.kind != LineKind::Entry)
            continue;
        // One item per occurrence in the notice window. QDate::dayOfWeek runs 1 to 7 with Sunday
        // as 7, so "% 7" puts Sunday at index 0 of WeekdayChars.
        for (const QDate &date : occurrences(parsed.date, parsed.before, parsed.after, today)) {
            const QChar weekday = WeekdayChars[date.dayOfWeek() % 7];
            items.append(date.toString(u"yyyy/MM/dd("_s) + weekday + u')' + dayCount(today.daysTo(date)) + parsed.text);
        }
    }
    // sortedOrder gives indices into items in collation order; the full sort is the reference the
    // faster paths must match.
    QStringList sorted;
    for (qsizetype i : sortedOrder(items))
        sorted.append(items[i]);
    return sorted;
}

// The window text of a list: one line per item, a space and the item
// without its first five characters, then a line of one space.
QString textOf(const QStringList &items)
{
    QStringList lines;
    for (const QString &item : items)
        lines.append(u' ' + item.mid(5));
    lines.append(u" "_s);
    return joined(lines);
}

// The same with LF between the lines, as the window's view text has them.
QString boxText(const QStringList &items) { return textOf(items).replace(u"\r\n"_s, u"\n"_s); }

// Many items on the same days, with texts that differ in case, width, kana,
// marks and symbols, and always-shown lines that differ the same ways.
const QStringList CollationFile{
    u"@40,40"_s,         u"水 ゴミ出し"_s,  u"水 ごみ出し"_s, u"水 ゴミ出し"_s, u"水 a"_s,
    u"水 A"_s,           u"水 b"_s,         u"水 B"_s,        u"水 ア"_s,       u"水 あ"_s,
    u"水 ｱ"_s,           u"水 ー"_s,        u"水 ーあ"_s,     u"水 "_s,         u"水 +1-1 x"_s,
    u"水  two spaces"_s, u"5 x"_s,          u"5 X"_s,         u"5 Ｘ"_s,        u"5 ｘ"_s,
    u"5 か\u3099"_s,     u"5 が"_s,         u"5 \u3099x"_s,   u"5 @"_s,         u"5 !"_s,
    u"5 #1"_s,           u"5 1"_s,          u"5 10"_s,        u"5 9"_s,         u"5 x"_s,
    u"8/5 x"_s,          u"8/2日 母の日"_s, u"3水 会議"_s,    u"2001/8/5 x"_s,  u"2001/8/5 x y"_s,
    u"2001/8/5 +1 ｘ"_s, u"金 ゴミ出し"_s,  u"金 Meeting"_s,  u"金 meeting"_s,  u"月 x"_s,
    u"Zeta"_s,           u"alpha"_s,        u"Alpha"_s,       u" spaced"_s,     u"@note"_s,
    u"メモ"_s,           u"めも"_s,         u"ｍｅｍｏ"_s,    u"ーx"_s,         u"1x abc"_s,
    u"32 x"_s,           u"ａ"_s,           u"A"_s,           u"alpha"_s,       u";5 comment"_s,
    QString(),           u"/// x"_s,
};

// The list's order of a few of many texts, short or long, is the start of
// the order of them all, equal texts in the order they were given.
TEST(ListOrder, FirstTextsAreTheStartOfTheWholeOrder)
{
    // Forty equal leading characters make the comparison look past a long common start.
    QStringList longTexts;
    for (const QString &text : CollationFile)
        longTexts.append(QString(40, u'長') + text);
    for (const QStringList &texts : {CollationFile, longTexts}) {
        const QList<qsizetype> whole = sortedOrder(texts);
        const qsizetype count = texts.size();
        // first runs from none through small counts to one less than, equal to and one more than
        // the count. Equal texts keep their input order, so the prefix the partial sort must
        // return is well defined.
        for (const qsizetype first :
             {qsizetype(0), qsizetype(1), qsizetype(2), qsizetype(3), qsizetype(10), count - 1, count, count + 1}) {
            SCOPED_TRACE(first);
            // sorted takes the item count, an accessor that gives a view of item i, and how many
            // leading positions are wanted.
            const std::vector<qsizetype> order = ListOrder().sorted(
                count, [&](qsizetype i) { return QStringView(texts[i]); }, first);
            // The clamp covers first = count + 1, where only count positions exist.
            const QList<qsizetype> expected = whole.first(std::min(first, count));
            EXPECT_EQ(QList<qsizetype>(order.begin(), order.end()), expected);
        }
    }
}

// Weekly lines under a header that reaches 32767 days both ways: 14 lines
// give about 131,000 items.
QStringList farReachingFile()
{
    // Each weekly line recurs every 7 days over 65,535 days, about 9,362 items; 14 lines give
    // about 131,000.
    QStringList lines{u"@32767,32767"_s};
    for (const QChar weekday : WeekdayChars) {
        lines.append(QString(weekday) + u" 予定"_s);
        lines.append(QString(weekday) + u" memo"_s);
    }
    return lines;
}

// A table row: a data file and the day it is viewed on.
struct FileOnADay {
    const char *name;
    QStringList lines;
    QDate today;
};

TEST(DataShowOrder, SameOrderAsSortingEveryItemByTheCollation)
{
    const FileOnADay cases[] = {
        {"mixed texts, summer", CollationFile, QDate(2001, 8, 1)},
        {"mixed texts, across the year end", CollationFile, QDate(2001, 12, 30)},
        {"header that reaches far", farReachingFile(), QDate(2026, 12, 13)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // These files have readable headers, so the empty fallback notice is never used.
        const QStringList expected = itemsByFullSort(c.lines, c.today, {});
        const ShowResult view = DataShow(fileOf(c.lines), ShowMode::View, c.today, {});
        EXPECT_EQ(view.items, expected);
        EXPECT_EQ(windowText(view), textOf(expected));
    }
}

TEST(CappedView, FirstLinesOfTheWholeViewAndACountOfTheRest)
{
    const FileOnADay files[] = {
        {"mixed texts", CollationFile, QDate(2001, 8, 1)},
        {"header that reaches far", farReachingFile(), QDate(2026, 12, 13)},
    };
    for (const auto &f : files) {
        const DataFile file = fileOf(f.lines);
        const ShowResult whole = DataShow(file, ShowMode::View, f.today, {});
        const qsizetype total = whole.items.size();
        // Always-shown items lead the view, so their count places the limits below just inside, at
        // and just past the end of that group.
        const qsizetype alwaysShown = std::count_if(whole.items.begin(), whole.items.end(),
                                                    [](const QString &item) { return item.startsWith(u"     "_s); });
        const std::pair<const char *, qsizetype> limits[] = {
            {"nothing", 0},
            {"one line", 1},
            {"within the always-shown lines", std::max<qsizetype>(alwaysShown - 1, 0)},
            {"the always-shown lines exactly", alwaysShown},
            {"one dated line", alwaysShown + 1},
            {"all but one", total - 1},
            {"all", total},
            {"more than all", total + 1},
        };
        for (const auto &[name, limit] : limits) {
            SCOPED_TRACE(std::string(f.name) + ", " + name);
            // The character limit is set to its maximum, so only the line limit cuts the view.
            const ViewText capped = cappedViewText(file, f.today, {}, {limit, std::numeric_limits<qint64>::max()});
            QStringList expected = whole.items.first(std::min(limit, total));
            // The line counting the rest is added only when something is cut; at "all" and "more
            // than all" the text is the whole view.
            if (limit < total)
                expected.append(u"     "_s + itemsLeftOut(total - limit));
            // No first-lines limit is passed, so the text is made in full up to its cap and whole
            // stays true.
            EXPECT_TRUE(capped.whole);
            EXPECT_EQ(capped.text, boxText(expected));
            EXPECT_EQ(capped.notice, whole.notice);
            EXPECT_EQ(capped.headerDamaged, whole.headerDamaged);
        }
    }
}

TEST(CappedView, WindowShowsAHundredThousandLinesOfAHugeView)
{
    // 1,000 weekly lines: over nine million items in the whole view.
    QStringList lines{u"@32767,32767"_s};
    for (int i = 0; i < 1000; ++i)
        lines.append(QString(WeekdayChars[i % 7]) + u" 予定 "_s + QString::number(i));
    const QDate today(2026, 12, 13);
    // The header reaches 32767 days both ways, so occurrences run from first to last inclusive.
    const QDate first = today.addDays(-32767);
    const QDate last = today.addDays(32767);
    qint64 total = 0;
    for (int k = 0; k < 7; ++k) {
        // Lines on weekday k are those with i % 7 == k; the count is the ceiling of (1000 - k) /
        // 7, for example 143 for k = 0 and 142 for k = 6.
        const qint64 linesOnWeekday = (1000 - k + 6) / 7;
        QDate day = first;
        // Moves to the first day in range that falls on weekday k; each later occurrence is 7 days
        // on.
        while (WeekdayChars[day.dayOfWeek() % 7] != WeekdayChars[k])
            day = day.addDays(1);
        // Occurrences from that day through last, one every 7 days, times the lines on that
        // weekday.
        total += linesOnWeekday * (day.daysTo(last) / 7 + 1);
    }

    const qsizetype shown = WindowViewLimit.lines;
    const QStringList capped = cappedViewText(fileOf(lines), today, {}).text.split(u'\n');
    // The capped text holds the shown lines, then the line counting the rest, then the closing "
    // ", hence two more than the limit.
    ASSERT_EQ(capped.size(), shown + 2);
    EXPECT_EQ(capped.first(), u" 03/28(日)767 予定 0"_s);
    EXPECT_EQ(capped[shown], u' ' + itemsLeftOut(total - shown));
    EXPECT_EQ(capped.last(), u" "_s);
}

// Lines of 9,000 characters under a far-reaching header: the window stops
// at its characters long before its lines.
TEST(CappedView, WindowShowsAtMostItsCharactersOfLongLines)
{
    const QString text(9000, u'長');
    const DataFile file = fileOf({u"@32767,32767"_s, u"水 "_s + text, u"木 "_s + text});
    const QDate today(2026, 12, 13);
    qint64 total = 0;
    for (const int weekday : {4, 5})
        total += OccurrenceRun(DateField{DateKind::Weekly, 0, 0, 0, 0, weekday}, 32767, 32767, today).size();

    // Its lines, then the line that counts the rest and the closing line.
    const QStringList capped = cappedViewText(file, today, {}).text.split(u'\n');
    // Drops the line counting the rest and the closing line to get the lines actually shown.
    const qsizetype shown = capped.size() - 2;
    // The same view with one line more and no limit on characters.
    const QStringList more
        = cappedViewText(file, today, {}, {shown + 1, std::numeric_limits<qint64>::max()}).text.split(u'\n');
    qint64 characters = 0;
    for (const QString &line : capped.first(shown))
        characters += line.size();
    EXPECT_LE(characters, WindowViewLimit.characters);
    // The shown lines fit within the window's characters, and adding the next line would not, so
    // the cut falls at the first line that doesn't fit.
    EXPECT_GT(characters + more[shown].size(), WindowViewLimit.characters);
    EXPECT_EQ(capped.first(shown), more.first(shown));
    EXPECT_EQ(capped[shown], u' ' + itemsLeftOut(total - shown));
}

// Characters are counted on the lines as shown, without their separators, while the line limit of
// 10 is never reached.
TEST(CappedView, CharactersCountTheLinesAsShown)
{
    // " メモ" and " 08/05(日)  4 x" take 3 and 14 characters.
    const DataFile file = fileOf({u"@10,2"_s, u"メモ"_s, u"5 x"_s});
    const QDate today(2001, 8, 1);
    const struct {
        const char *name;
        qint64 characters;
        QStringList items;
    } cases[] = {
        {"room for both", 17, {u"     メモ"_s, u"2001/08/05(日)  4 x"_s}},
        {"one character short of both", 16, {u"     メモ"_s, u"     "_s + itemsLeftOut(1)}},
        {"room for the first", 3, {u"     メモ"_s, u"     "_s + itemsLeftOut(1)}},
        {"no room", 2, {u"     "_s + itemsLeftOut(2)}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cappedViewText(file, today, {}, {10, c.characters}).text, boxText(c.items)) << c.name;
}

// Dated lines whose first items fall on many days, several lines to a day,
// in file orders unlike their text orders; weekly lines have several items.
QStringList manyDatedLines()
{
    QStringList lines{u"@60,5"_s};
    const QString texts[] = {u"b"_s, u"A"_s, u"ア"_s, u"a"_s, u"1"_s, u"あ"_s, u"B"_s};
    // Texts cycle every 7 and numbers every 11, so equal texts recur on many days in orders unlike
    // the file's. Every 13th line is weekly, every 17th otherwise undated, and the rest fall on
    // days 1 to 28 of months 1 or 12.
    for (int i = 0; i < 300; ++i) {
        const QString text = texts[i % 7] + QString::number(i % 11);
        if (i % 13 == 0)
            lines.append(QString(WeekdayChars[i % 7]) + u' ' + text);
        else if (i % 17 == 0)
            lines.append(u"メモ "_s + text);
        else
            lines.append(u"%1/%2 %3"_s.arg(i % 2 ? 1 : 12).arg(i % 28 + 1).arg(text));
    }
    return lines;
}

// The window's first lines are those of its whole text, whatever limits it.
TEST(CappedViewText, FirstLinesAreTheStartOfTheWholeText)
{
    constexpr qint64 AnyCharacters = std::numeric_limits<qint64>::max();
    constexpr qsizetype All = std::numeric_limits<qsizetype>::max();
    const FileOnADay files[] = {
        {"mixed texts", CollationFile, QDate(2001, 8, 1)},
        {"header that reaches far", farReachingFile(), QDate(2026, 12, 13)},
        {"many days", manyDatedLines(), QDate(2026, 12, 13)},
    };
    const std::pair<const char *, ViewLimit> limits[] = {
        {"the window's", WindowViewLimit},
        {"five lines", {5, AnyCharacters}},
        {"sixty characters", {All, 60}},
    };
    const ViewLimit firsts[] = {
        {0, AnyCharacters},
        {1, AnyCharacters},
        {6, AnyCharacters},
        {7, AnyCharacters},
        {30, AnyCharacters},
        {100, AnyCharacters},
        {250, AnyCharacters},
        {1000, AnyCharacters},
        {All, 1},
        {All, 50},
        {All, 700},
        {6, 50},
    };
    for (const auto &f : files) {
        const DataFile file = fileOf(f.lines);
        for (const auto &[limitName, limit] : limits) {
            SCOPED_TRACE(std::string(f.name) + ", " + limitName);
            // The text made with no first-lines limit is the reference for each partial text.
            const ViewText whole = cappedViewText(file, f.today, {}, limit);
            const QStringList lines = whole.text.split(u'\n');
            for (const ViewLimit first : firsts) {
                SCOPED_TRACE(std::to_string(first.lines) + " lines, " + std::to_string(first.characters)
                             + " characters");
                const ViewText start = cappedViewText(file, f.today, {}, limit, first);
                EXPECT_EQ(start.notice, whole.notice);
                EXPECT_EQ(start.headerDamaged, whole.headerDamaged);
                // When the partial text turns out whole it must equal the reference; otherwise it
                // must be a strict start of the reference.
                if (start.whole) {
                    EXPECT_EQ(start.text, whole.text);
                } else {
                    // A partial text has no trailing newline, so its line count is the newline
                    // count plus one, or zero when it is empty.
                    const qsizetype made = start.text.isEmpty() ? 0 : start.text.count(u'\n') + 1;
                    EXPECT_LE(made, first.lines);
                    // The reference must have at least two lines more than the partial text made,
                    // since the partial one is not whole.
                    EXPECT_GT(lines.size(), made + 1);
                    EXPECT_EQ(start.text, lines.first(made).join(u'\n'));
                }
            }
        }
    }
    // A long view is made only up to the lines asked for, or the characters.
    const DataFile many = fileOf(manyDatedLines());
    EXPECT_FALSE(cappedViewText(many, QDate(2026, 12, 13), {}, WindowViewLimit, {30, AnyCharacters}).whole);
    const ViewText fewCharacters = cappedViewText(many, QDate(2026, 12, 13), {}, WindowViewLimit, {All, 50});
    EXPECT_FALSE(fewCharacters.whole);
    // Fifty characters hold only a few lines, so the text stops well before the line limit.
    EXPECT_LT(fewCharacters.text.count(u'\n'), 10);
}

TEST(CappedView, LeftOutLineCountsWithSeparators)
{
    // The count is grouped with commas: 12345 shows as "12,345", while 1 stays "1".
    EXPECT_EQ(itemsLeftOut(12345), u"ほかに 12,345 行あります。kolven-cli show ではさらに多くを表示できます。"_s);
    EXPECT_EQ(itemsLeftOut(1), u"ほかに 1 行あります。kolven-cli show ではさらに多くを表示できます。"_s);
}

TEST(ViewTextUtf8, SameLinesAsTheWindowTextEachEndedByLineFeed)
{
    const struct {
        const char *name;
        QStringList lines;
    } cases[] = {
        {"mixed texts", CollationFile},
        {"header only", {u"@10,2"_s}},
        {"empty file", {}},
        {"damaged header", {u"@,2"_s, u"2001/8/15 x"_s}},
    };
    const QDate today(2001, 8, 1);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The notice {20, 0} matters only for the damaged-header case, where it replaces the
        // header.
        const ShowResult view = DataShow(fileOf(c.lines), ShowMode::View, today, {20, 0});
        const ViewBytes bytes = viewTextUtf8(fileOf(c.lines), today, {20, 0});
        QString expected = windowText(view);
        expected.replace(u"\r\n"_s, u"\n"_s);
        // The printed text ends its closing " " line with a line feed as well, unlike the window
        // text.
        EXPECT_EQ(QString::fromUtf8(bytes.utf8), expected + u'\n');
        EXPECT_EQ(bytes.notice, view.notice);
        EXPECT_EQ(bytes.headerDamaged, view.headerDamaged);
    }
}

// The byte limit covers the item lines only, not the line counting the rest or the closing " \n":
// 25 fits both lines, 24 cuts the second and 7 fits none.
TEST(ViewTextUtf8, CutAtItsBytesWithACountOfTheLinesLeftOut)
{
    // " メモ\n" takes 8 bytes and " 08/05(日)  4 x\n" 17.
    const DataFile file = fileOf({u"@10,2"_s, u"メモ"_s, u"5 x"_s});
    const struct {
        const char *name;
        qint64 maxBytes;
        QString text;
    } cases[] = {
        {"room for both", 25, u" メモ\n 08/05(日)  4 x\n \n"_s},
        {"a byte short of both", 24, u" メモ\n "_s + linesNotPrinted(1, 24) + u"\n \n"_s},
        {"no room", 7, u" "_s + linesNotPrinted(2, 7) + u"\n \n"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QString::fromUtf8(viewTextUtf8(file, QDate(2001, 8, 1), {}, c.maxBytes).utf8), c.text) << c.name;
    EXPECT_EQ(linesNotPrinted(12345, MaxPrintedViewBytes), u"ほかに 12,345 行あります。表示は 128 MB までです。"_s);
}

// The printed view is handed over in pieces as it is made, the same bytes
// as when it is made whole, cut where it is cut; a sink that takes no more
// ends it.
TEST(ViewTextUtf8, WrittenInPiecesAsItIsMade)
{
    // About a megabyte of view.
    QStringList lines{u"@400,400"_s, u"メモ"_s};
    for (int i = 0; i < 300; ++i)
        lines << u"水 毎週の予定 %1"_s.arg(i);
    const DataFile file = fileOf(lines);
    const QDate today(2001, 8, 1);
    // The full limit, a mid-size cut and a cut before the first line must all give the same bytes
    // streamed or made whole.
    for (const qint64 maxBytes : {MaxPrintedViewBytes, qint64(100000), qint64(5)}) {
        SCOPED_TRACE(maxBytes);
        QByteArrayList pieces;
        // The sink gets each piece as a byte view and returns whether to go on; the bytes are
        // copied because the view may not outlive the call.
        const ViewBytes written = writeViewTextUtf8(
            file, today, {},
            [&pieces](QByteArrayView bytes) {
                pieces.append(bytes.toByteArray());
                return true;
            },
            maxBytes);
        const ViewBytes whole = viewTextUtf8(file, today, {}, maxBytes);
        EXPECT_EQ(pieces.join(), whole.utf8);
        // The written bytes went to the sink, so the returned utf8 is empty.
        EXPECT_EQ(written.utf8, QByteArray());
        EXPECT_EQ(written.notice, whole.notice);
        for (const QByteArray &piece : pieces)
            EXPECT_LT(piece.size(), 128 * 1024);
        if (maxBytes == MaxPrintedViewBytes) {
            EXPECT_GT(pieces.size(), 3);
        }
    }
    int calls = 0;
    (void)writeViewTextUtf8(file, today, {}, [&calls](QByteArrayView) { return ++calls > 1; });
    EXPECT_EQ(calls, 1);
}

TEST(ViewOfDays, TheDatedItemsOfTheWholeViewOnThoseDays)
{
    const struct {
        const char *name;
        QStringList lines;
        QDate today;
        QDate first;
        QDate last;
    } cases[] = {
        {"today", CollationFile, QDate(2001, 8, 1), QDate(2001, 8, 1), QDate(2001, 8, 1)},
        {"today and tomorrow", CollationFile, QDate(2001, 8, 1), QDate(2001, 8, 1), QDate(2001, 8, 2)},
        {"days before today", CollationFile, QDate(2001, 8, 10), QDate(2001, 8, 1), QDate(2001, 8, 5)},
        {"header that reaches far", farReachingFile(), QDate(2026, 12, 13), QDate(2026, 12, 13), QDate(2026, 12, 14)},
        {"days beyond every notice window", ExampleFile, QDate(2001, 8, 1), QDate(2001, 9, 1), QDate(2001, 9, 30)},
        {"damaged header",
         {u"@,2"_s, u"2001/8/15 x"_s, u"5 y"_s},
         QDate(2001, 8, 1),
         QDate(2001, 8, 5),
         QDate(2001, 8, 15)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const NoticeDays inForce{20, 0};
        const ShowResult whole = DataShow(fileOf(c.lines), ShowMode::View, c.today, inForce);
        QStringList items;
        for (const QString &item : whole.items) {
            // Only items whose first ten characters read as a date in the range are kept;
            // always-shown items start with spaces.
            const QDate date = QDate::fromString(item.left(10), u"yyyy/MM/dd"_s);
            if (date >= c.first && date <= c.last)
                items.append(item);
        }
        // viewOfDays must give the same items as filtering the whole view, including days outside
        // every notice window, where none are kept.
        const ShowResult days = viewOfDays(fileOf(c.lines), c.today, inForce, c.first, c.last);
        EXPECT_EQ(days.items, items);
        QStringList lines;
        for (const QString &item : items)
            lines.append(u' ' + item.mid(5));
        EXPECT_EQ(days.lines, lines);
        EXPECT_EQ(days.notice, whole.notice);
        EXPECT_EQ(days.headerDamaged, whole.headerDamaged);
    }
}

} // namespace
