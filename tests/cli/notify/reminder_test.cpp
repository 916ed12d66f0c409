#include "notify.h"

#include "schedule/datafile.h"
#include "schedule/scheduletext.h"

#include <gtest/gtest.h>

namespace {

struct ReminderCase {
    const char *name;
    QStringList lines; // the data file after its header "@10,2"
    QDate today;
    QStringList expected; // empty: no reminder
};

// The row's name, not its bytes, in the test's name.
void PrintTo(const ReminderCase &c, std::ostream *os)
{
    *os << c.name;
}

// The reminder of a data file as kolven-cli notify builds it.
std::optional<cli::Reminder> reminderOf(const QStringList &lines, QDate today)
{
    const QByteArray bytes = schedule::encodeLines(QStringList{QStringLiteral("@10,2")} + lines).bytes;
    const schedule::ShowResult shown = schedule::viewOfDays(schedule::decodeDataFile(bytes), today,
                                                            schedule::NoticeDays{}, today, today.addDays(1));
    return cli::reminderFor(shown.items, today);
}

class ReminderLines : public testing::TestWithParam<ReminderCase> {};

TEST_P(ReminderLines, AreTodaysThenTomorrowsViewLines)
{
    const ReminderCase &c = GetParam();
    const std::optional<cli::Reminder> reminder = reminderOf(c.lines, c.today);
    if (c.expected.isEmpty()) {
        EXPECT_FALSE(reminder) << reminder->lines.join(u'|').toStdString();
        return;
    }
    ASSERT_TRUE(reminder);
    EXPECT_EQ(reminder->lines, c.expected);
    EXPECT_EQ(reminder->summary, QStringLiteral("今日の予定（%1 件）").arg(c.expected.size()));
}

const QDate Wednesday(2001, 8, 1);

INSTANTIATE_TEST_SUITE_P(
    NotifyReminder, ReminderLines,
    testing::Values(
        ReminderCase{"today_before_tomorrow_whatever_the_text",
                     {"2 aaa", "1 zzz"},
                     Wednesday,
                     {u"08/01(水)  0 zzz"_qs, u"08/02(木)  1 aaa"_qs}},
        ReminderCase{"every_item_of_the_day_in_view_order",
                     {"1 b", "2001/8/1 a", "8/2 c"},
                     Wednesday,
                     {u"08/01(水)  0 a"_qs, u"08/01(水)  0 b"_qs, u"08/02(木)  1 c"_qs}},
        ReminderCase{"yesterday_and_ten_days_ahead_are_left_out",
                     {"7/31 yesterday", "8/11 ten", "8/3 two", "1 today"},
                     Wednesday,
                     {u"08/01(水)  0 today"_qs}},
        // Its count is cut to "001 ", which must not pass for tomorrow.
        ReminderCase{"a_date_1001_days_ahead_is_not_tomorrow",
                     {"2004/4/28 +1001 far"},
                     Wednesday,
                     {}},
        ReminderCase{"an_entry_announced_only_on_its_day_is_not_sent_the_day_before",
                     {"2 +0 on the day"},
                     Wednesday,
                     {}},
        ReminderCase{"a_line_shown_every_day_that_looks_dated_is_not_sent",
                     {" 08/01(水)  0 memo", "memo"},
                     Wednesday,
                     {}},
        ReminderCase{"a_comment_is_not_sent", {";8/1 comment"}, Wednesday, {}},
        ReminderCase{"tomorrow_in_the_next_year",
                     {"1/1 new year"},
                     QDate(2001, 12, 31),
                     {u"01/01(火)  1 new year"_qs}},
        ReminderCase{"a_year_before_1000",
                     {"1 rent"},
                     QDate(999, 6, 1),
                     {u"06/01(土)  0 rent"_qs}}),
    [](const testing::TestParamInfo<ReminderCase> &info) { return std::string(info.param.name); });

struct BodyCase {
    const char *name;
    QStringList lines;
    bool readsMarkup;
    QString expected;
};

void PrintTo(const BodyCase &c, std::ostream *os)
{
    *os << c.name;
}

class NotificationBody : public testing::TestWithParam<BodyCase> {};

TEST_P(NotificationBody, JoinsTheLinesForTheService)
{
    const BodyCase &c = GetParam();
    EXPECT_EQ(cli::notificationBody(c.lines, c.readsMarkup), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    NotifyReminder, NotificationBody,
    testing::Values(BodyCase{"plain_text_as_written", {"R&D <x>", "b"}, false, u"R&D <x>\nb"_qs},
                    BodyCase{"markup_escaped_for_a_service_that_reads_it",
                             {"R&D <b>x</b>", "&amp;"},
                             true,
                             u"R&amp;D &lt;b&gt;x&lt;/b&gt;\n&amp;amp;"_qs}),
    [](const testing::TestParamInfo<BodyCase> &info) { return std::string(info.param.name); });

} // namespace
