/*
 * Tests the iCalendar export of a schedule data file. toICalendar renders the whole calendar as
 * CRLF-ended text, writeICalendar hands the same bytes to a sink piece by piece, eachEventCalendar
 * wraps each event in a calendar of its own, and exportRefusal judges a date range before anything
 * is written. A recurring entry becomes one event with an RRULE only where the rule gives exactly
 * the program's dates; otherwise each of its dates in the range is an event of its own, and
 * one-off dates are exported whatever the range. The crlf and values helpers let expectations be
 * written as logical lines and read property values back with folding undone. Line folding and
 * text escaping are tested at the end.
 */
#include "schedule/icalendar.h"

#include "datafiles.h"
#include "files.h"
#include "told.h"

#include <QByteArrayList>
#include <QLocale>
#include <QTimeZone>

#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace schedule;
using testfiles::fileOf;

namespace {

// A fixed UTC instant, so every DTSTAMP is the same from run to run; most tests pass it as the
// export's stamp.
const QDateTime Stamp(QDate(2001, 7, 31), QTime(12, 34, 56), Qt::UTC);

// The separator goes between lines and one more CRLF closes the last, as in the export: {"A", "B"}
// gives "A\r\nB\r\n".
QByteArray crlf(const QByteArrayList &lines) { return lines.join("\r\n") + "\r\n"; }

// The values of every property `name` in the calendar, folds undone.
QStringList values(const QByteArray &calendar, const QByteArray &name)
{
    QStringList found;
    // A fold is a CRLF followed by one space, so deleting that triple joins the physical lines
    // again; the copy is taken because replace changes the array in place.
    const QByteArray unfolded = QByteArray(calendar).replace("\r\n ", "");
    // Splitting on '\n' leaves each line's '\r' at its end, which chopped(1) below removes.
    for (const QByteArray &line : unfolded.split('\n')) {
        // The whole name and a colon must match, so "DTSTART" does not pick up
        // "DTSTART;VALUE=DATE:" lines; any parameters must be given as part of the name.
        if (line.startsWith(name + ':'))
            found << QString::fromUtf8(line.sliced(name.size() + 1).chopped(1));
    }
    return found;
}

// Covers which lines are exported: the ';' comment line, the undated memo and the line numbered 32
// give no event, while the weekly entry, the monthly 31st, both equal one-off lines and the
// one-off before the range do.
TEST(IcsExport, GoldenCalendar)
{
    // The commas and semicolon must come out escaped, and the text is long enough in UTF-8 to make
    // SUMMARY and DESCRIPTION fold.
    const QString fireworks = u"花火大会, 夜7時から;雨天の場合は翌日に順延, 詳しくは町内会の掲示板で"_s;
    const DataFile file = fileOf({
        u"@10,2"_s,
        u";8/15 comments are not exported"_s,
        u"memo"_s,
        u"水 週の予定"_s,
        u"31 +0 月末の予定"_s,
        u"32 always shown"_s,
        u"2001/8/5 +3-0 "_s + fireworks,
        u"2001/8/5 +3-0 "_s + fireworks,
        u"1999/1/1 before the range, exported all the same"_s,
    });
    // The same instant as Stamp, given in Japan's time.
    const QDateTime stamp(QDate(2001, 7, 31), QTime(21, 34, 56), QTimeZone(9 * 3600));
    // Both equal fireworks lines share this body and differ only in the UID ordinal, -1 and -2.
    // The all-day alarm rings at 9:00 on the day itself despite the entry's +3 before-days, and
    // DTSTAMP is the stamp in UTC: 21:34:56 at +09:00 is 12:34:56Z.
    const QByteArrayList fireworksEvent = {
        "DTSTAMP:20010731T123456Z",
        "DTSTART;VALUE=DATE:20010805",
        "SUMMARY:花火大会\\, 夜7時から\\;雨天の場合は翌日に順延\\, ",
        " 詳しくは町内会の掲示板で",
        "BEGIN:VALARM",
        "ACTION:DISPLAY",
        "DESCRIPTION:花火大会\\, 夜7時から\\;雨天の場合は翌日に順延",
        " \\, 詳しくは町内会の掲示板で",
        "TRIGGER;RELATED=START:PT9H",
        "END:VALARM",
        "END:VEVENT",
    };
    // The weekly entry starts on 1 August 2001, the first Wednesday of the range. The monthly 31st
    // has no rule, so it is listed as 31 August, 1 October (September's 31st carried on a day) and
    // 31 October, each with its date in the UID.
    QByteArrayList expected = {
        "BEGIN:VCALENDAR",
        "VERSION:2.0",
        "PRODID:-//Kolven//Kolven//JA",
        "CALSCALE:GREGORIAN",
        "BEGIN:VEVENT",
        "UID:809a1fb5d79e139a4ddf04bd22ae00d150b77d4d-1@kolven",
        "DTSTAMP:20010731T123456Z",
        "DTSTART;VALUE=DATE:20010801",
        "RRULE:FREQ=WEEKLY;BYDAY=WE",
        "SUMMARY:週の予定",
        "BEGIN:VALARM",
        "ACTION:DISPLAY",
        "DESCRIPTION:週の予定",
        "TRIGGER;RELATED=START:PT9H",
        "END:VALARM",
        "END:VEVENT",
        "BEGIN:VEVENT",
        "UID:d04be1be897471f9c585f2cd0bd0f1b083d876ef-1-20010831@kolven",
        "DTSTAMP:20010731T123456Z",
        "DTSTART;VALUE=DATE:20010831",
        "SUMMARY:月末の予定",
        "BEGIN:VALARM",
        "ACTION:DISPLAY",
        "DESCRIPTION:月末の予定",
        "TRIGGER;RELATED=START:PT9H",
        "END:VALARM",
        "END:VEVENT",
        "BEGIN:VEVENT",
        "UID:d04be1be897471f9c585f2cd0bd0f1b083d876ef-1-20011001@kolven",
        "DTSTAMP:20010731T123456Z",
        "DTSTART;VALUE=DATE:20011001",
        "SUMMARY:月末の予定",
        "BEGIN:VALARM",
        "ACTION:DISPLAY",
        "DESCRIPTION:月末の予定",
        "TRIGGER;RELATED=START:PT9H",
        "END:VALARM",
        "END:VEVENT",
        "BEGIN:VEVENT",
        "UID:d04be1be897471f9c585f2cd0bd0f1b083d876ef-1-20011031@kolven",
        "DTSTAMP:20010731T123456Z",
        "DTSTART;VALUE=DATE:20011031",
        "SUMMARY:月末の予定",
        "BEGIN:VALARM",
        "ACTION:DISPLAY",
        "DESCRIPTION:月末の予定",
        "TRIGGER;RELATED=START:PT9H",
        "END:VALARM",
        "END:VEVENT",
        "BEGIN:VEVENT",
        "UID:ead14cc7538008f7e189f3e760bab1586c2aabeb-1@kolven",
    };
    // Event order follows the order of the lines in the file.
    expected << fireworksEvent << "BEGIN:VEVENT"
             << "UID:ead14cc7538008f7e189f3e760bab1586c2aabeb-2@kolven" << fireworksEvent << "BEGIN:VEVENT"
             << "UID:d2a2c7d3dbde6daed0ff72acbe1ea697d5a93222-1@kolven"
             << "DTSTAMP:20010731T123456Z"
             << "DTSTART;VALUE=DATE:19990101"
             << "SUMMARY:before the range\\, exported all the same"
             << "BEGIN:VALARM"
             << "ACTION:DISPLAY"
             << "DESCRIPTION:before the range\\, exported all the same"
             << "TRIGGER;RELATED=START:PT9H"
             << "END:VALARM"
             << "END:VEVENT"
             << "END:VCALENDAR";
    // The comparison is byte for byte, so it also checks folding, escaping and CRLF line ends.
    EXPECT_EQ(toICalendar(file, QDate(2001, 8, 1), QDate(2001, 10, 31), stamp), crlf(expected));
}

// Days 1 to 28 and the first to fourth weekday exist in every month, so a rule gives the program's
// dates. The 29th to 31st, a fifth or zeroth weekday, 2/29 and impossible dates such as 4/31 or
// 13/1 are carried into other days by the program, and no rule reproduces that, so their dates are
// listed.
TEST(IcsExport, RuleOnlyWhereItGivesTheProgramsDates)
{
    const struct {
        const char16_t *dateText;
        const char *rule; // "" when the dates are listed instead
    } cases[] = {
        {u"水", "FREQ=WEEKLY;BYDAY=WE"},
        {u"1", "FREQ=MONTHLY;BYMONTHDAY=1"},
        {u"28", "FREQ=MONTHLY;BYMONTHDAY=28"},
        {u"29", ""},
        {u"31", ""},
        {u"1日", "FREQ=MONTHLY;BYDAY=1SU"},
        {u"4土", "FREQ=MONTHLY;BYDAY=4SA"},
        {u"5土", ""},
        {u"0土", ""},
        {u"12/31", "FREQ=YEARLY;BYMONTH=12;BYMONTHDAY=31"},
        {u"2/28", "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=28"},
        {u"2/29", ""},
        {u"4/30", "FREQ=YEARLY;BYMONTH=4;BYMONTHDAY=30"},
        {u"4/31", ""},
        {u"13/1", ""},
        {u"1/0", ""},
        {u"5/2日", "FREQ=YEARLY;BYMONTH=5;BYDAY=2SU"},
        {u"11/4木", "FREQ=YEARLY;BYMONTH=11;BYDAY=4TH"},
        {u"11/5木", ""},
        {u"13/2日", ""},
        {u"2001/8/5", ""},
    };
    for (const auto &c : cases) {
        // Every entry gets the summary "x", so summaries can be counted as events.
        const QString line = QString::fromUtf16(c.dateText) + u" x"_s;
        // Three years make every listed entry give more than one date.
        const QByteArray calendar = toICalendar(fileOf({u"@10,2"_s, line}), QDate(2001, 1, 1), QDate(2003, 12, 31),
                                                Stamp);
        const QStringList rules = values(calendar, "RRULE");
        EXPECT_EQ(rules, c.rule[0] ? QStringList{QString::fromLatin1(c.rule)} : QStringList{}) << c.rule;
        // Listed dates are never written as RDATE values; each becomes an event of its own.
        EXPECT_EQ(values(calendar, "RDATE;VALUE=DATE"), QStringList{}) << line.toStdString();
        // Without a rule each date is an event of its own, with its own UID;
        // a one-off date is one event.
        const QStringList summaries = values(calendar, "SUMMARY");
        const QStringList uids = values(calendar, "UID");
        EXPECT_EQ(summaries, QStringList(summaries.size(), u"x"_s)) << line.toStdString();
        // UIDs must be distinct: a set built from them is as large as the list.
        EXPECT_EQ(QSet<QString>(uids.cbegin(), uids.cend()).size(), uids.size()) << line.toStdString();
        // A date with two slashes is a one-off, which stays a single event. For "2/29" there is no
        // rule and only one slash, so it is listed, one event for each year from 2001 to 2003.
        const bool listed = rules.isEmpty() && line.count(u'/') != 2;
        EXPECT_EQ(summaries.size() > 1, listed) << line.toStdString();
    }
}

// The range limits only the recurring entries' dates; one-off dates are exported whatever the
// range.
TEST(IcsExport, RangeBoundsTheRecurringDatesOnly)
{
    const DataFile file = fileOf({u"@10,2"_s, u"31 月末"_s, u"2001/8/5 once"_s, u"水 weekly"_s});
    const QByteArray calendar = toICalendar(file, QDate(2001, 4, 1), QDate(2001, 7, 1), Stamp);
    // April has no 31st: its date is 1 May; 1 July is the last day in range.
    // The one-off date lies after the range and is exported all the same.
    EXPECT_EQ(values(calendar, "DTSTART;VALUE=DATE"),
              (QStringList{u"20010501"_s, u"20010531"_s, u"20010701"_s, u"20010805"_s, u"20010404"_s}));
    // The weekly entry is a single rule event starting on 4 April, the first Wednesday in the
    // range, and comes last because its line is last.
    EXPECT_EQ(values(calendar, "SUMMARY"), (QStringList{u"月末"_s, u"月末"_s, u"月末"_s, u"once"_s, u"weekly"_s}));

    // 2 July 2001 is a Monday: neither recurring entry falls in that range.
    const QByteArray oneDay = toICalendar(file, QDate(2001, 7, 2), QDate(2001, 7, 2), Stamp);
    // Only the one-off date is exported, although it lies outside the range.
    EXPECT_EQ(values(oneDay, "SUMMARY"), QStringList{u"once"_s});

    // No date of the monthly 31st falls on 2 July and the far-future one-off gives no event, so
    // only the calendar's opening and closing lines are written.
    const QByteArray none = toICalendar(fileOf({u"@10,2"_s, u"31 月末"_s, u"3000000/1/1 never"_s}), QDate(2001, 7, 2),
                                        QDate(2001, 7, 2), Stamp);
    EXPECT_EQ(none,
              crlf({"BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//Kolven//Kolven//JA", "CALSCALE:GREGORIAN",
                    "END:VCALENDAR"}));
}

// The refusal counts the dates that listed entries would produce over the range and compares them
// with MaxListedDates.
TEST(IcsExport, RangeWhoseEventsListTooManyDatesIsRefused)
{
    // Over every day the program lists, a monthly 31st has a date a month,
    // each an event of its own.
    const QDate first(100, 1, 1);
    const QDate last(9999, 12, 31);
    // 9,900 years of 12 months: 118,800 events for each monthly 31st line.
    const qint64 datesOfA31st = (9999 - 100 + 1) * 12;
    const auto fileOfLines = [](const QString &line, int count) {
        // The path is set because the refusal message quotes it.
        DataFile file = fileOf(QStringList{u"@10,2"_s} + QStringList(count, line));
        file.path = u"/data/KOLVEN.DAT"_s;
        return file;
    };
    // The integer division gives the most 31st lines whose dates stay within MaxListedDates; one
    // line more is refused, and the message reports that line count times 118,800.
    const qint64 listedByEnough = (MaxListedDates / datesOfA31st + 1) * datesOfA31st;
    const struct {
        const char *name;
        DataFile file;
        QString refusal; // empty: exported
    } cases[] = {
        {"as many 31sts as fit", fileOfLines(u"31 x"_s, int(MaxListedDates / datesOfA31st)), QString()},
        {"one 31st more", fileOfLines(u"31 x"_s, int(MaxListedDates / datesOfA31st + 1)),
         u"データファイル /data/KOLVEN.DAT の予定を 0100-01-01 から 9999-12-31 まで書き出すと、規則で表せない予定の日付が "_s
             + QLocale(QLocale::Japanese, QLocale::Japan).toString(listedByEnough)
             + u" 個になり、一度に書き出せる数（5,000,000 個）を超えます。--from と --to の間を狭めてください。"_s},
        {"weekly entries, which a rule gives", fileOfLines(u"水 x"_s, 1000), QString()},
        {"one-off entries, which list no more dates", fileOfLines(u"2001/8/5 x"_s, 1000), QString()},
    };
    // A case that is exported has no refusal, which is compared as an empty string.
    for (const auto &c : cases)
        EXPECT_EQ(told(exportRefusal(c.file, first, last)), c.refusal) << c.name;
}

// Long entries listed on many dates stay within the date limit and would
// still write gigabytes; the refusal counts the bytes the export would write.
TEST(IcsExport, RangeWhoseEventsTakeTooManyBytesIsRefused)
{
    // Three characters of date and space plus 9,997 more make a 10,000-character line.
    const QString line = u"31 "_s + QString(9997, u'x');
    DataFile file = fileOf(QStringList{u"@10,2"_s} + QStringList(10, line));
    file.path = u"/data/KOLVEN.DAT"_s;
    const QDate first(100, 1, 1);
    const QDate last(9999, 12, 31);
    // Every event of the line takes as many bytes as the one of January 2001.
    const qsizetype empty = toICalendar(fileOf({u"@10,2"_s}), first, first, Stamp).size();
    // January 2001 holds exactly one 31st, so the difference is the size of one event of the line.
    const qsizetype oneEvent
        = toICalendar(fileOf({u"@10,2"_s, line}), QDate(2001, 1, 1), QDate(2001, 1, 31), Stamp).size() - empty;
    // 118,800 dates for each of the ten lines.
    const qint64 dates = (9999 - 100 + 1) * 12;
    const std::optional<Error> refusal = exportRefusal(file, first, last);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->what, Failure::ExportTooLarge);
    // The tenth of the equal lines has a UID one digit longer.
    EXPECT_EQ(refusal->count, empty + 10 * dates * oneEvent + dates);
    EXPECT_EQ(told(refusal),
              u"データファイル /data/KOLVEN.DAT の予定を 0100-01-01 から 9999-12-31 まで書き出すと "_s
                  + QLocale(QLocale::Japanese, QLocale::Japan).toString(refusal->count)
                  + u" バイトになり、一度に書き出せる大きさ（2,147,483,648 バイト）を超えます。"
                    "--from と --to の間を狭めてください。"_s);
    // Ten years of them are written.
    EXPECT_EQ(exportRefusal(file, QDate(2020, 1, 1), QDate(2029, 12, 31)), std::nullopt);
}

// The export is handed over in pieces as it is made, the same bytes as the
// whole calendar; a sink that takes no more ends it.
TEST(IcsExport, WrittenInPiecesAsItIsMade)
{
    // 2,000 three-byte characters make each monthly event several kilobytes, and the fifth
    // Wednesday gives listed dates, so over ten years the output must be sent in several pieces.
    const DataFile file = fileOf({u"@10,2"_s, u"31 "_s + QString(2000, u'字'), u"5水 x"_s, u"水 weekly"_s});
    const QDate from(2001, 1, 1);
    const QDate to(2010, 12, 31);
    QByteArrayList pieces;
    EXPECT_TRUE(writeICalendar(file, from, to, Stamp, [&pieces](QByteArrayView bytes) {
        pieces.append(bytes.toByteArray());
        return true;
    }));
    // Joined in the order received, the pieces equal the whole calendar.
    EXPECT_EQ(pieces.join(), toICalendar(file, from, to, Stamp));
    EXPECT_GT(pieces.size(), 3);
    for (const QByteArray &piece : pieces)
        EXPECT_LT(piece.size(), 128 * 1024);

    int calls = 0;
    // The sink returns false on its first call, since 1 > 1 is false; writeICalendar then reports
    // failure and does not call the sink again.
    EXPECT_FALSE(writeICalendar(file, from, to, Stamp, [&calls](QByteArrayView) { return ++calls > 1; }));
    EXPECT_EQ(calls, 1);
}

TEST(IcsExport, TimeOfDayMakesATimedEventWithItsAlarm)
{
    const DataFile file = fileOf({u"@10,2"_s, u"2001/8/5 +3 歯医者 15:00"_s, u"金 10:00-11:30 会議"_s});
    // minutesBefore sets the alarm of timed entries to 15 minutes before their start.
    const QByteArray calendar = toICalendar(file, QDate(2001, 8, 1), QDate(2001, 8, 31), Stamp, {.minutesBefore = 15});
    // A timed entry's DTSTART is a date and time with no VALUE=DATE parameter.
    EXPECT_EQ(values(calendar, "DTSTART"), (QStringList{u"20010805T150000"_s, u"20010803T100000"_s}));
    EXPECT_EQ(values(calendar, "DTSTART;VALUE=DATE"), QStringList());
    // A single time gives an hour-long event, and a time span gives its own length: 10:00 to 11:30
    // is PT1H30M.
    EXPECT_EQ(values(calendar, "DURATION"), (QStringList{u"PT1H"_s, u"PT1H30M"_s}));
    // A timed entry's alarm is set in minutes before its time, not its before-days.
    EXPECT_EQ(values(calendar, "TRIGGER"), (QStringList{u"-PT15M"_s, u"-PT15M"_s}));
    // A time on a weekly entry still lets it be written as a rule.
    EXPECT_EQ(values(calendar, "RRULE"), QStringList{u"FREQ=WEEKLY;BYDAY=FR"_s});
    // The 31st of August is the only date in the range; the night shift runs
    // into the next day.
    const QByteArray night = toICalendar(fileOf({u"@10,2"_s, u"31 22時-6時 夜勤"_s}), QDate(2001, 8, 1),
                                         QDate(2001, 8, 31), Stamp);
    EXPECT_EQ(values(night, "DTSTART"), QStringList{u"20010831T220000"_s});
    // From 22:00 to 6:00 is two hours before midnight and six after: PT8H.
    EXPECT_EQ(values(night, "DURATION"), QStringList{u"PT8H"_s});
    // With default options a timed entry's alarm is ten minutes before its start.
    EXPECT_EQ(values(night, "TRIGGER"), QStringList{u"-PT10M"_s});
}

// An all-day entry rings on its own day at the time chosen, whatever its
// before-days: they say how early the window lists it, not when to ring.
TEST(IcsExport, AllDayAlarmRingsOnTheDayAtItsTime)
{
    // Each allDayAt time becomes an offset from the start of the day; nullopt writes no all-day
    // alarm at all.
    const struct {
        const char *name;
        std::optional<QTime> at;
        QStringList triggers;
    } cases[] = {
        {"nine in the morning by default", QTime(9, 0), {u"PT9H"_s}},
        {"hours and minutes", QTime(7, 30), {u"PT7H30M"_s}},
        {"midnight at the start of the day", QTime(0, 0), {u"PT0S"_s}},
        {"a minute before the day ends", QTime(23, 59), {u"PT23H59M"_s}},
        {"none", std::nullopt, {}},
    };
    // The +3 before-days must not move the trigger.
    const DataFile file = fileOf({u"@10,2"_s, u"水 +3 燃えるゴミ"_s});
    for (const auto &c : cases) {
        const QByteArray calendar = toICalendar(file, QDate(2001, 8, 1), QDate(2001, 8, 31), Stamp, {.allDayAt = c.at});
        EXPECT_EQ(values(calendar, "TRIGGER;RELATED=START"), c.triggers) << c.name;
        // An all-day alarm always carries RELATED=START, so no plain TRIGGER line may appear.
        EXPECT_EQ(values(calendar, "TRIGGER"), QStringList()) << c.name;
    }
    // A timed entry keeps its minutes before, also with no all-day alarm.
    const QByteArray timed = toICalendar(fileOf({u"@10,2"_s, u"水 +3 9:00 朝礼"_s}), QDate(2001, 8, 1),
                                         QDate(2001, 8, 31), Stamp, {.allDayAt = std::nullopt});
    // Switching all-day alarms off leaves the alarms of timed entries in place.
    EXPECT_EQ(values(timed, "TRIGGER"), QStringList{u"-PT10M"_s});
}

TEST(IcsExport, EachEventAsACalendarOfItsOwn)
{
    const DataFile file = fileOf({u"@10,2"_s, u"水 週の予定"_s, u"31 月末"_s, u"2001/8/5 花火"_s});
    const QDate from(2001, 7, 1);
    const QDate to(2001, 8, 31);
    QByteArray events;
    QByteArrayList uids;
    // The callback gets each event's UID and a complete calendar holding that one event.
    eachEventCalendar(file, from, to, Stamp, {}, [&](const QByteArray &uid, const QByteArray &one) {
        EXPECT_TRUE(one.startsWith("BEGIN:VCALENDAR\r\n")) << one.toStdString();
        EXPECT_TRUE(one.endsWith("END:VEVENT\r\nEND:VCALENDAR\r\n")) << one.toStdString();
        EXPECT_EQ(values(one, "UID"), QStringList{QString::fromLatin1(uid)});
        uids << uid;
        // The part from BEGIN:VEVENT up to END:VCALENDAR is the event itself, without the calendar
        // wrapped round it.
        events += one.sliced(one.indexOf("BEGIN:VEVENT"), one.indexOf("END:VCALENDAR") - one.indexOf("BEGIN:VEVENT"));
        return true;
    });
    // Together they are the export's events, in its order.
    const QByteArray whole = toICalendar(file, from, to, Stamp);
    EXPECT_EQ(
        events,
        whole.sliced(whole.indexOf("BEGIN:VEVENT"), whole.indexOf("END:VCALENDAR") - whole.indexOf("BEGIN:VEVENT")));
    // The weekly rule, three month ends (June's carried to 1 July), the one-off date.
    EXPECT_EQ(uids.size(), 5);
    int taken = 0;
    // The callback returns false on its second call, so the export stops after two events.
    eachEventCalendar(file, from, to, Stamp, {}, [&](const QByteArray &, const QByteArray &) { return ++taken < 2; });
    EXPECT_EQ(taken, 2);
}

// A UID depends on the line's text and its rank among equal lines, not on where the line stands,
// the header or the other lines.
TEST(IcsExport, UidFollowsTheLineAndItsPlaceAmongEqualLines)
{
    const auto uids = [](const QStringList &lines) {
        return values(toICalendar(fileOf(lines), QDate(2001, 1, 1), QDate(2001, 12, 31), Stamp), "UID");
    };
    const QStringList first = uids({u"@10,2"_s, u"水 a"_s, u"水 a"_s, u"15 b"_s});
    // The header is changed, the lines are moved and a new line is added between the equal lines,
    // yet each line must keep its UID.
    const QStringList reordered = uids({u"@5,0"_s, u"15 b"_s, u"水 a"_s, u"8/1 new"_s, u"水 a"_s});
    ASSERT_EQ(first.size(), 3);
    ASSERT_EQ(reordered.size(), 4);
    EXPECT_NE(first[0], first[1]);
    EXPECT_EQ(reordered[1], first[0]);
    // The second "水 a" is still the second of its equal lines and keeps the second UID, although a
    // new line now stands before it.
    EXPECT_EQ(reordered[3], first[1]);
    EXPECT_EQ(reordered[0], first[2]);
    // Any change to the text gives a new UID.
    EXPECT_NE(uids({u"@10,2"_s, u"水 a!"_s})[0], first[0]);
}

TEST(IcsFolding, FoldsAt75OctetsBetweenWholeCharacters)
{
    const QByteArray a75(75, 'a');
    // A line of exactly 75 octets is left as it is.
    EXPECT_EQ(foldLine(a75), a75);
    EXPECT_EQ(foldLine(a75 + "b"), a75 + "\r\n b");
    // A continuation line holds 74 octets after its leading space, so every physical line is 75
    // octets: 75 + 74 + 1 octets fold twice.
    EXPECT_EQ(foldLine(QByteArray(75 + 74 + 1, 'a')), a75 + "\r\n " + QByteArray(74, 'a') + "\r\n a");

    // 1 + 25 x 3 = 76 octets: the 25th character would end at octet 76.
    const QByteArray kana = QString(25, u'あ').toUtf8();
    // The fold comes after 24 kana, leaving the first physical line at 73 octets, and the 25th
    // kana starts the continuation.
    EXPECT_EQ(foldLine("a" + kana), "a" + kana.first(72) + "\r\n " + kana.sliced(72));

    // Three-byte characters and a four-byte emoji test cuts at every UTF-8 length.
    const QByteArray text = (u"予定"_s + QString(100, u'字') + u"😀終わり"_s).toUtf8();
    const QByteArray folded = foldLine(text);
    for (const QByteArray &line : folded.split('\n')) {
        const QByteArray physical = line.endsWith('\r') ? line.chopped(1) : line;
        EXPECT_LE(physical.size(), 75);
        // A line cut inside a character would not decode and encode back to the same bytes.
        EXPECT_TRUE(QString::fromUtf8(physical).toUtf8() == physical) << "cut inside a character";
    }
    // Removing the folds gives back the original bytes.
    EXPECT_EQ(QByteArray(folded).replace("\r\n ", ""), text);
}

TEST(IcsFolding, TextEscaping)
{
    // Comma, semicolon and backslash each get a backslash; a tab stays; a carriage return, other
    // control characters and DEL each become a space; empty text stays empty.
    const std::pair<const char16_t *, const char16_t *> cases[] = {
        {u"会議, 10時; 場所\\未定", u"会議\\, 10時\\; 場所\\\\未定"},
        {u"tab\tstays", u"tab\tstays"},
        {u"a\rb\u0001c\u007Fd", u"a b c d"},
        {u"", u""},
    };
    for (const auto &[text, escaped] : cases)
        EXPECT_EQ(escapeText(QString::fromUtf16(text)), QString::fromUtf16(escaped));
}

} // namespace
