#include "occurrences.h"

#include "calendar.h"

#include <functional>

namespace schedule {

namespace {

// Walks the periods of a recurring entry. occurrenceIn(i) rebuilds the
// occurrence of period i from the period alone and is strictly ascending
// in i, so both loops end whatever before and after are.
std::vector<QDate> walkPeriods(const std::function<DayNumber(std::int64_t)> &occurrenceIn,
                               std::int64_t currentPeriod, int before, int after, DayNumber today)
{
    // Back search: the latest earlier period whose occurrence is past.
    std::int64_t period = currentPeriod - 1;
    while (occurrenceIn(period) + after >= today)
        --period;

    std::vector<QDate> dates;
    for (++period;; ++period) {
        const DayNumber day = occurrenceIn(period);
        if (day - before > today)
            break;
        if (today - day <= after) {
            if (const auto date = toDate(day))
                dates.push_back(*date);
        }
    }
    return dates;
}

std::int64_t monthIndex(std::int64_t year, int month)
{
    return year * 12 + (month - 1);
}

std::int64_t yearOfIndex(std::int64_t index)
{
    return index >= 0 ? index / 12 : -((-index + 11) / 12);
}

int monthOfIndex(std::int64_t index)
{
    return static_cast<int>(index - yearOfIndex(index) * 12) + 1;
}

} // namespace

std::vector<QDate> occurrences(const DateSpec &spec, int before, int after, QDate today)
{
    const DayNumber t = dayNumber(today);
    switch (spec.kind) {
    case SpecKind::OneOff: {
        const DayNumber day = MakeDate(spec.year, spec.month, spec.day);
        if (day - t > before || t - day > after)
            return {};
        if (const auto date = toDate(day))
            return {*date};
        return {};
    }
    case SpecKind::MonthlyDay:
        return walkPeriods(
            [&](std::int64_t i) { return dayFromParts(yearOfIndex(i), monthOfIndex(i), spec.day); },
            monthIndex(today.year(), today.month()), before, after, t);
    case SpecKind::MonthlyNthWeekday:
        return walkPeriods(
            [&](std::int64_t i) { return NthWeekday(yearOfIndex(i), monthOfIndex(i), spec.nth, spec.weekday); },
            monthIndex(today.year(), today.month()), before, after, t);
    case SpecKind::YearlyDate:
        return walkPeriods([&](std::int64_t y) { return dayFromParts(y, spec.month, spec.day); },
                           today.year(), before, after, t);
    case SpecKind::YearlyNthWeekday:
        return walkPeriods([&](std::int64_t y) { return NthWeekday(y, spec.month, spec.nth, spec.weekday); },
                           today.year(), before, after, t);
    case SpecKind::Weekly: {
        const DayNumber sameWeek = t - WeekdayOf(t) + spec.weekday;
        return walkPeriods([&](std::int64_t i) { return sameWeek + 7 * i; }, 0, before, after, t);
    }
    }
    return {};
}

} // namespace schedule
