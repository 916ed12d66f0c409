#include "schedule/timeofday.h"

#include <gtest/gtest.h>

#include <optional>

using schedule::TimeOfDay;
using schedule::timeOfDayIn;

namespace {

struct TimeCase {
    const char16_t *text;
    std::optional<TimeOfDay> time;
};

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
    // Not a time: out of range, the wrong number of digits, half written.
    {u"24:00 x", std::nullopt},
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
        ASSERT_EQ(got.has_value(), c.time.has_value());
        if (got) {
            EXPECT_EQ(got->start, c.time->start);
            EXPECT_EQ(got->minutes, c.time->minutes);
        }
    }
}

} // namespace
