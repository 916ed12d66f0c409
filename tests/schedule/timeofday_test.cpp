/*
 * Tests how a time of day is read from an entry's text and when a time-like word is reported as
 * unread. timeOfDayIn accepts a time or a range only as the first or last blank-separated word.
 * The time may be written with a colon, with 時/分 or 半, with 午前/午後, or in full width. It gives the
 * start and the length in minutes, 60 when no end is written. unreadTimeIn names a word at either
 * end that is shaped like a time but fails the reading rules.
 */
#include "schedule/timeofday.h"

#include <gtest/gtest.h>

#include <optional>

using schedule::TimeOfDay;
using schedule::timeOfDayIn;

namespace {

// nullopt where no time may be read from the text.
struct TimeCase {
    const char16_t *text;
    std::optional<TimeOfDay> time;
};

// "会議 15:00 から 16:00" reads only the last word, 16:00. An end at or before the start wraps to the
// next day, so 22:00-6:00 is 480 minutes and 9:00-9:00 is 1440. Only exactly 24:00 may be an end
// beyond 23:59. An end without 午前 or 午後 takes its start's, so 午後11時-1時 ends at 1:00 the next day,
// 120 minutes on.
const TimeCase TimeCases[] = {
    // Where the time stands: first or last, set off by a blank.
    {u"15:00 歯医者", TimeOfDay{QTime(15, 0), 60}},
    {u"歯医者 15:00", TimeOfDay{QTime(15, 0), 60}},
    {u"歯医者\u300015:00", TimeOfDay{QTime(15, 0), 60}},
    {u"15:00", TimeOfDay{QTime(15, 0), 60}},
    {u"会議 15:00 から", std::nullopt},
    {u"歯医者15:00", std::nullopt},
    {u"15:00歯医者", std::nullopt},
    {u"", std::nullopt},
    // The forms of a time.
    {u"9:30 朝礼", TimeOfDay{QTime(9, 30), 60}},
    {u"09:05 朝礼", TimeOfDay{QTime(9, 5), 60}},
    {u"15時 歯医者", TimeOfDay{QTime(15, 0), 60}},
    {u"15時30分 歯医者", TimeOfDay{QTime(15, 30), 60}},
    {u"歯医者 9時5分", TimeOfDay{QTime(9, 5), 60}},
    {u"１５：００ 歯医者", TimeOfDay{QTime(15, 0), 60}},
    {u"0:00 日付が変わる", TimeOfDay{QTime(0, 0), 60}},
    {u"23:30 終電", TimeOfDay{QTime(23, 30), 60}},
    {u"15時半 歯医者", TimeOfDay{QTime(15, 30), 60}},
    {u"歯医者 9時半", TimeOfDay{QTime(9, 30), 60}},
    {u"午後3時 歯医者", TimeOfDay{QTime(15, 0), 60}},
    {u"午後3:30 歯医者", TimeOfDay{QTime(15, 30), 60}},
    {u"午前9時半 朝礼", TimeOfDay{QTime(9, 30), 60}},
    {u"午後0時 昼休み", TimeOfDay{QTime(12, 0), 60}},
    {u"午前0時 日付が変わる", TimeOfDay{QTime(0, 0), 60}},
    {u"会議 午後１時", TimeOfDay{QTime(13, 0), 60}},
    // Not a time: out of range, the wrong number of digits, half written.
    {u"24:00 x", std::nullopt},
    {u"24時 x", std::nullopt},
    {u"25:00 x", std::nullopt},
    {u"午後12時 x", std::nullopt},
    {u"午前13時 x", std::nullopt},
    {u"午後 3時 x", std::nullopt},
    {u"15時半分 x", std::nullopt},
    {u"15:60 x", std::nullopt},
    {u"15:5 x", std::nullopt},
    {u"15:000 x", std::nullopt},
    {u"115:00 x", std::nullopt},
    {u"15時60分 x", std::nullopt},
    {u"15時30 x", std::nullopt},
    {u":30 x", std::nullopt},
    {u"2026/12/20 x", std::nullopt},
    {u"x 3/4", std::nullopt},
    // Ranges; an end at or before the start is on the next day.
    {u"15:00-16:30 会議", TimeOfDay{QTime(15, 0), 90}},
    {u"会議 15時〜17時", TimeOfDay{QTime(15, 0), 120}},
    {u"会議 15時～16時15分", TimeOfDay{QTime(15, 0), 75}},
    {u"１０：００－１１：００ 会議", TimeOfDay{QTime(10, 0), 60}},
    {u"22:00-6:00 夜勤", TimeOfDay{QTime(22, 0), 480}},
    {u"9:00-9:00 x", TimeOfDay{QTime(9, 0), 1440}},
    // An end may be 24:00; blanks may stand round the dash.
    {u"22:00-24:00 夜の部", TimeOfDay{QTime(22, 0), 120}},
    {u"夜の部 22時〜24時", TimeOfDay{QTime(22, 0), 120}},
    {u"22:00-24:30 x", std::nullopt},
    {u"15:00 - 16:30 会議", TimeOfDay{QTime(15, 0), 90}},
    {u"会議 15:00 - 16:30", TimeOfDay{QTime(15, 0), 90}},
    {u"会議 15:00 -16:30", TimeOfDay{QTime(15, 0), 90}},
    {u"会議　15時半　～　16時半", TimeOfDay{QTime(15, 30), 60}},
    {u"15:00~16:00 会議", TimeOfDay{QTime(15, 0), 60}},
    {u"会議 15:00 から 16:00", TimeOfDay{QTime(16, 0), 60}},
    // An end without 午前 or 午後 follows its start's.
    {u"午後3時-5時 会議", TimeOfDay{QTime(15, 0), 120}},
    {u"午前11時-1時 会議", TimeOfDay{QTime(11, 0), 120}},
    {u"午後11時-1時 夜勤", TimeOfDay{QTime(23, 0), 120}},
    {u"午後3時-17時 会議", TimeOfDay{QTime(15, 0), 120}},
    {u"午前9時-午後5時 勤務", TimeOfDay{QTime(9, 0), 480}},
    {u"15:00- x", std::nullopt},
    {u"15:00-16 x", std::nullopt},
    {u"15:00-16:00-17:00 x", std::nullopt},
};

TEST(TimeOfDayIn, ReadsATimeAtEitherEndOfTheText)
{
    for (const TimeCase &c : TimeCases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        const std::optional<TimeOfDay> got = timeOfDayIn(text);
        // ASSERT ends the test at the first case whose presence differs, so both optionals hold
        // values when their fields are compared.
        ASSERT_EQ(got.has_value(), c.time.has_value());
        if (got) {
            EXPECT_EQ(got->start, c.time->start);
            EXPECT_EQ(got->minutes, c.time->minutes);
        }
    }
}

TEST(UnreadTimeIn, NamesAWordWrittenLikeATimeThatIsNotRead)
{
    // Each case pairs a text with the word expected to be reported, or none.
    const struct {
        const char *name;
        const char16_t *text;
        const char16_t *word; // nullptr for none
    } cases[] = {
        {"hour 25", u"25:00 会議", u"25:00"},
        {"minute 60 at the end", u"会議 9:60", u"9:60"},
        {"70 minutes", u"15時70分 歯医者", u"15時70分"},
        {"three-digit hour", u"115:00 x", u"115:00"},
        {"noon or midnight", u"午後12時 x", u"午後12時"},
        {"a range past the day", u"x 22:00-25:00", u"22:00-25:00"},
        {"a time that is read", u"歯医者 15:00", nullptr},
        {"a ratio, not a time", u"画面 16:9", nullptr},
        {"a time inside the text", u"会議 25:00 から", nullptr},
        {"no time at all", u"燃えるゴミ", nullptr},
        {"empty", u"", nullptr},
    };
    // A bad time inside the text, a ratio such as 16:9, a time that is read, and text with no time
    // all report nothing.
    for (const auto &c : cases) {
        const std::optional<QString> got = schedule::unreadTimeIn(QString::fromUtf16(c.text));
        // The expected side becomes an optional word or nullopt, so the comparison also fails when
        // one side is missing.
        EXPECT_EQ(got, c.word ? std::optional(QString::fromUtf16(c.word)) : std::nullopt) << c.name;
    }
}

} // namespace
