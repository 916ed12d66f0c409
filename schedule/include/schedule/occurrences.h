#pragma once

#include "schedule/calendar.h"
#include "schedule/grammar.h"

#include <QDate>

#include <vector>

namespace schedule {

// The dates of one entry whose notice window holds today, that is
// today - after <= date <= today + before, in years 100 to 9999. They are
// the dates of consecutive periods (days, weeks, months or years), so they
// are counted and read one by one without being listed.
class OccurrenceRun {
public:
    OccurrenceRun(const DateField &field, int before, int after, QDate today);
    // The dates from `from` to `to`, both inclusive, in years 100 to 9999;
    // the search for them starts at the period of near.
    OccurrenceRun(const DateField &field, DayNumber from, DayNumber to, QDate near);

    // How many dates; 0 when none.
    [[nodiscard]] qint64 size() const { return m_count; }
    // Date n, counted from 0 in ascending order; n must be below size().
    [[nodiscard]] DayNumber at(qint64 n) const { return dayOfPeriod(m_first + n); }

private:
    // The entry's date in period p; strictly ascending in p.
    [[nodiscard]] DayNumber dayOfPeriod(qint64 p) const;
    // The first period whose date is day or later.
    [[nodiscard]] qint64 firstPeriodFrom(DayNumber day, qint64 near) const;

    DateField m_date;
    DayNumber m_base = 0; // a one-off entry's date, a weekly entry's date this week
    qint64 m_first = 0;
    qint64 m_count = 0;
};

// The first and last days the schedule lists: 0100-01-01 and 9999-12-31.
[[nodiscard]] DayNumber firstListedDay();
[[nodiscard]] DayNumber lastListedDay();

// The dates from `from` to `to`, both inclusive, that the view of each date
// itself lists: all of them when the notice window holds the entry's own
// date (before and after not negative), none otherwise.
[[nodiscard]] OccurrenceRun ownDayRun(const DateField &field, int before, int after, DayNumber from, DayNumber to);

// Every date of OccurrenceRun(field, before, after, today), in ascending
// order; empty when none.
[[nodiscard]] std::vector<QDate> occurrences(const DateField &field, int before, int after, QDate today);

} // namespace schedule
