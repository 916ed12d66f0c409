/*
 * Feeds data-file lines through the schedule code into cli::reminderFor, as kolven-cli notify
 * does, and checks the reminder's lines and summary for each row. reminderOf encodes the lines
 * under a fixed header, decodes them, builds the view for today and tomorrow, and asks for the
 * reminder; expectRow compares that reminder with the row. Further tables check cli::withNote,
 * which adds a folder note after the entries, and cli::notificationBody, which joins lines for the
 * notification service and escapes markup when asked.
 */
#include "notify.h"

#include "schedule/datafile.h"
#include "schedule/scheduletext.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct ReminderCase {
    const char *name;
    QStringList lines; // the data file after its header "@10,2"
    QDate today;
    QStringList expected; // the body's lines; empty: no reminder
    const char *summary = "";
    QString note = {}; // what the folder adds to it (see withNote)
};

// The row's name, not its bytes, in the test's name.
void PrintTo(const ReminderCase &c, std::ostream *os) { *os << c.name; }

// The reminder of a data file as kolven-cli notify builds it.
std::optional<cli::Reminder> reminderOf(const QStringList &lines, QDate today)
{
    // The header "@10,2" is put in front so that each row lists only its entries; the bytes from
    // encodeLines are then decoded as a data file would be.
    const QByteArray bytes = schedule::encodeLines(QStringList{QStringLiteral("@10,2")} + lines).bytes;
    // The view is built for today with default notice days over the range from today to tomorrow.
    const schedule::ShowResult shown = schedule::viewOfDays(schedule::decodeDataFile(bytes), today,
                                                            schedule::NoticeDays{}, today, today.addDays(1));
    return cli::reminderFor(shown.items, today);
}

// The reminder is the row's: none when it expects no lines.
void expectRow(const std::optional<cli::Reminder> &reminder, const ReminderCase &c)
{
    if (c.expected.isEmpty()) {
        // The streamed message is built only when the check fails, that is when a reminder exists,
        // so dereferencing it there is sound.
        EXPECT_FALSE(reminder) << reminder->lines.join(u'|').toStdString();
        return;
    }
    // ASSERT rather than EXPECT, so a missing reminder ends the test before it is dereferenced.
    ASSERT_TRUE(reminder);
    EXPECT_EQ(reminder->lines, c.expected);
    EXPECT_EQ(reminder->summary, QString::fromUtf8(c.summary));
}

class ReminderLines : public testing::TestWithParam<ReminderCase> {};

TEST_P(ReminderLines, AreTodaysThenTomorrowsViewLines)
{
    expectRow(reminderOf(GetParam().lines, GetParam().today), GetParam());
}

// 1 August 2001; in the rows a bare number such as "1" or "2" is a day of the month, so "1 zzz"
// falls today and "2 aaa" tomorrow.
const QDate Wednesday(2001, 8, 1);

// The ten-entries row lists eight of today's and two of tomorrow's twelve items before the count
// of the rest, while its summary still counts all twelve. In the control-character row the
// characters below space and DEL are removed, but the printable "[1m" after the escape stays.
INSTANTIATE_TEST_SUITE_P(
    NotifyReminder, ReminderLines,
    testing::Values(
        ReminderCase{"today_before_tomorrow_whatever_the_text",
                     {"2 aaa", "1 zzz"},
                     Wednesday,
                     {u"今日"_s, u"・zzz"_s, u"明日"_s, u"・aaa"_s},
                     "今日 1 件・明日 1 件"},
        ReminderCase{"every_item_of_the_day_in_view_order",
                     {"1 b", "2001/8/1 a", "8/2 c"},
                     Wednesday,
                     {u"今日"_s, u"・a"_s, u"・b"_s, u"明日"_s, u"・c"_s},
                     "今日 2 件・明日 1 件"},
        ReminderCase{"yesterday_and_ten_days_ahead_are_left_out",
                     {"7/31 yesterday", "8/11 ten", "8/3 two", "1 today"},
                     Wednesday,
                     {u"今日"_s, u"・today"_s},
                     "今日 1 件"},
        // Its count is cut to "001 ", which must not pass for tomorrow.
        ReminderCase{"a_date_1001_days_ahead_is_not_tomorrow", {"2004/4/28 +1001 far"}, Wednesday, {}},
        ReminderCase{
            "an_entry_announced_only_on_its_day_is_not_sent_the_day_before", {"2 +0 on the day"}, Wednesday, {}},
        ReminderCase{
            "a_line_shown_every_day_that_looks_dated_is_not_sent", {" 08/01(水)  0 memo", "memo"}, Wednesday, {}},
        ReminderCase{"a_comment_is_not_sent", {";8/1 comment"}, Wednesday, {}},
        ReminderCase{"tomorrow_in_the_next_year",
                     {"1/1 new year"},
                     QDate(2001, 12, 31),
                     {u"明日"_s, u"・new year"_s},
                     "明日 1 件"},
        ReminderCase{"a_year_before_1000", {"1 rent"}, QDate(999, 6, 1), {u"今日"_s, u"・rent"_s}, "今日 1 件"},
        ReminderCase{"control_characters_are_removed",
                     {u"1 a\u0001b\u001b[1mc\u007f"_s},
                     Wednesday,
                     {u"今日"_s, u"・ab[1mc"_s},
                     "今日 1 件"},
        ReminderCase{"ten_entries_then_how_many_more",
                     {"1 t1", "1 t2", "1 t3", "1 t4", "1 t5", "1 t6", "1 t7", "1 t8", "2 m1", "2 m2", "2 m3", "2 m4"},
                     Wednesday,
                     {u"今日"_s, u"・t1"_s, u"・t2"_s, u"・t3"_s, u"・t4"_s, u"・t5"_s, u"・t6"_s, u"・t7"_s, u"・t8"_s,
                      u"明日"_s, u"・m1"_s, u"・m2"_s, u"ほか 2 件"_s},
                     "今日 8 件・明日 4 件"}),
    [](const testing::TestParamInfo<ReminderCase> &info) { return std::string(info.param.name); });

// The same kind of rows with a note: withNote adds it as the last line, after any count of further
// items. When nothing is due it makes a reminder of the note alone, with its own summary.
class ReminderNote : public testing::TestWithParam<ReminderCase> {};

TEST_P(ReminderNote, ComesAfterTheEntries)
{
    const ReminderCase &c = GetParam();
    expectRow(cli::withNote(reminderOf(c.lines, c.today), c.note), c);
}

const QString CopyNote = u"同期ツールが残した KOLVEN.DAT の競合コピーがあります。"_s;

INSTANTIATE_TEST_SUITE_P(
    NotifyReminder, ReminderNote,
    testing::Values(ReminderCase{"nothing_due_and_no_note", {"8/11 ten"}, Wednesday, {}, "", QString()},
                    ReminderCase{"a_note_alone_when_nothing_is_due",
                                 {"8/11 ten"},
                                 Wednesday,
                                 {CopyNote},
                                 "データフォルダーに確かめることがあります",
                                 CopyNote},
                    ReminderCase{"a_note_after_the_day_s_entries",
                                 {"1 today"},
                                 Wednesday,
                                 {u"今日"_s, u"・today"_s, CopyNote},
                                 "今日 1 件",
                                 CopyNote},
                    ReminderCase{"a_note_after_how_many_more",
                                 {"1 a", "1 b", "1 c", "1 d", "1 e", "1 f", "1 g", "1 h", "1 i", "1 j", "1 k"},
                                 Wednesday,
                                 {u"今日"_s, u"・a"_s, u"・b"_s, u"・c"_s, u"・d"_s, u"・e"_s, u"・f"_s, u"・g"_s,
                                  u"・h"_s, u"・i"_s, u"・j"_s, u"ほか 1 件"_s, CopyNote},
                                 "今日 11 件",
                                 CopyNote},
                    ReminderCase{"no_note_leaves_the_reminder_as_it_is",
                                 {"1 today"},
                                 Wednesday,
                                 {u"今日"_s, u"・today"_s},
                                 "今日 1 件",
                                 QString()}),
    [](const testing::TestParamInfo<ReminderCase> &info) { return std::string(info.param.name); });

// readsMarkup says whether the service reads markup, and so whether the lines must be escaped.
struct BodyCase {
    const char *name;
    QStringList lines;
    bool readsMarkup;
    QString expected;
};

void PrintTo(const BodyCase &c, std::ostream *os) { *os << c.name; }

class NotificationBody : public testing::TestWithParam<BodyCase> {};

TEST_P(NotificationBody, JoinsTheLinesForTheService)
{
    const BodyCase &c = GetParam();
    EXPECT_EQ(cli::notificationBody(c.lines, c.readsMarkup), c.expected);
}

// Lines are joined with a newline; when markup is read, &, < and > are escaped, and an existing
// entity such as &amp; is escaped again rather than kept.
INSTANTIATE_TEST_SUITE_P(NotifyReminder, NotificationBody,
                         testing::Values(BodyCase{"plain_text_as_written", {"R&D <x>", "b"}, false, u"R&D <x>\nb"_s},
                                         BodyCase{"markup_escaped_for_a_service_that_reads_it",
                                                  {"R&D <b>x</b>", "&amp;"},
                                                  true,
                                                  u"R&amp;D &lt;b&gt;x&lt;/b&gt;\n&amp;amp;"_s}),
                         [](const testing::TestParamInfo<BodyCase> &info) { return std::string(info.param.name); });

} // namespace
