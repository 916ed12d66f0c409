/*
 * Finds one entry's dates in a range of day numbers without listing them. Each date kind maps to
 * numbered periods: weeks from a base date, months from year 0, or years. The first period and the
 * one just past the range are found by searching outward from a period near the range, and at()
 * maps an index back to a date.
 */
#include "schedule/occurrences.h"

#include <algorithm>

namespace schedule {

DayNumber firstListedDay()
{
    static const DayNumber day = dayNumber(QDate(FirstYear, 1, 1));
    return day;
}

DayNumber lastListedDay()
{
    static const DayNumber day = dayNumber(QDate(LastYear, 12, 31));
    return day;
}

OccurrenceRun::OccurrenceRun(const DateField &field, int before, int after, QDate today)
    : OccurrenceRun(field, dayNumber(today) - after, dayNumber(today) + before, today)
{
}

OccurrenceRun::OccurrenceRun(const DateField &field, DayNumber from, DayNumber to, QDate near) : m_date(field)
{
    // Clipped to years 100 to 9999; a range wholly outside them, or from after to, leaves a run of
    // size 0.
    from = std::max(from, firstListedDay());
    to = std::min(to, lastListedDay());
    if (from > to)
        return;

    // Each kind's period of near: the search for the run starts there.
    qint64 nearPeriod = 0;
    switch (field.kind) {
    case DateKind::OneOff:
        // A one-off entry has a single date, counted directly and never searched for.
        m_base = MakeDate(field.year, field.month, field.day);
        m_count = m_base >= from && m_base <= to ? 1 : 0;
        return;
    case DateKind::Weekly: {
        const DayNumber n = dayNumber(near);
        // The entry's weekday in near's week; period p is that date plus p weeks, negative p going
        // back.
        m_base = n - WeekdayOf(n) + field.weekday;
        break;
    }
    case DateKind::MonthlyDay:
    case DateKind::MonthlyNthWeekday:
        // Months since January of year 0: May 2026 is 2026 * 12 + 4 = 24316, and dayOfPeriod turns
        // month 24317 back into May 2026.
        nearPeriod = qint64(near.year()) * 12 + (near.month() - 1);
        break;
    case DateKind::YearlyDate:
    case DateKind::YearlyNthWeekday:
        nearPeriod = near.year();
        break;
    }
    m_first = firstPeriodFrom(from, nearPeriod);
    // Counts the periods before the first one dated past to: with dates on days 102, 109 and 116
    // and to = 113, the count is 2.
    m_count = firstPeriodFrom(to + 1, m_first) - m_first;
}

DayNumber OccurrenceRun::dayOfPeriod(qint64 p) const
{
    // Months are counted from January of year 0; the month carries into the year.
    switch (m_date.kind) {
    case DateKind::OneOff:
        return m_base;
    case DateKind::Weekly:
        return m_base + 7 * p;
    case DateKind::MonthlyDay:
        return dayFromParts(0, p + 1, m_date.day);
    case DateKind::MonthlyNthWeekday:
        return NthWeekday(0, p + 1, m_date.nth, m_date.weekday);
    case DateKind::YearlyDate:
        return dayFromParts(p, m_date.month, m_date.day);
    case DateKind::YearlyNthWeekday:
        return NthWeekday(p, m_date.month, m_date.nth, m_date.weekday);
    }
    return m_base;
}

qint64 OccurrenceRun::firstPeriodFrom(DayNumber day, qint64 near) const
{
    // Dates rise by at least a day a period, so steps doubling away from
    // near soon give low and high with dayOfPeriod(low) < day <= dayOfPeriod(high).
    qint64 low = near;
    qint64 high = near;
    qint64 step = 1;
    // Steps go back from near while its date already reaches day, else forward. Bisection then
    // keeps dayOfPeriod(low) < day <= dayOfPeriod(high) until the two periods are adjacent.
    if (dayOfPeriod(near) >= day) {
        do {
            high = low;
            low = near - step;
            step *= 2;
        } while (dayOfPeriod(low) >= day);
    } else {
        do {
            low = high;
            high = near + step;
            step *= 2;
        } while (dayOfPeriod(high) < day);
    }
    while (high - low > 1) {
        const qint64 middle = low + (high - low) / 2;
        (dayOfPeriod(middle) >= day ? high : low) = middle;
    }
    return high;
}

OccurrenceRun ownDayRun(const DateField &field, int before, int after, DayNumber from, DayNumber to)
{
    // near is clamped so that toDate yields a date even for a range beyond the listed years.
    const QDate near = *toDate(std::clamp(from, firstListedDay(), lastListedDay()));
    if (before < 0 || after < 0)
        return OccurrenceRun(field, DayNumber(1), DayNumber(0), near);
    return OccurrenceRun(field, from, to, near);
}

std::vector<QDate> occurrences(const DateField &field, int before, int after, QDate today)
{
    const OccurrenceRun run(field, before, after, today);
    std::vector<QDate> dates;
    dates.reserve(static_cast<size_t>(run.size()));
    for (qint64 n = 0; n < run.size(); ++n)
        dates.push_back(*toDate(run.at(n)));
    return dates;
}

} // namespace schedule
