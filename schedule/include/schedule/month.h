#pragma once

#include "schedule/datafile.h"
#include "schedule/grammar.h"

#include <QDate>
#include <QString>

#include <bitset>

namespace schedule {

// The days of one month on which an entry falls: a day is marked when the
// view with that day as today lists an item of that very date. Days on
// which an entry is only announced in advance or still shown after its
// date are not marked.
struct MonthMarks {
    QDate first;          // the month's first day
    std::bitset<31> days; // bit d - 1 stands for day d

    // False for a day number outside 1 to 31.
    [[nodiscard]] bool marked(int day) const { return day >= 1 && day <= 31 && days.test(size_t(day - 1)); }
    friend bool operator==(const MonthMarks &, const MonthMarks &) = default;
};

// The marks of the month that holds day, found in one pass over the file's
// lines. notice is what is in force before the header is read.
[[nodiscard]] MonthMarks monthMarks(const DataFile &file, NoticeDays notice, QDate day);

// The month of day as calendars title it: "2026年12月".
[[nodiscard]] QString monthTitle(QDate day);

} // namespace schedule
