#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace schedule {

// One of Japan's national holidays: a 国民の祝日, a 振替休日, a 国民の休日 or a
// day the law made a holiday once.
struct Holiday {
    QDate date;
    QString name; // as Japanese calendars print it: "元日", "振替休日", "国民の休日", ...
    friend bool operator==(const Holiday &, const Holiday &) = default;
};

// Japan's national holidays from `from` to `to` inclusive, in date order.
// Empty when `from` is after `to`; days outside the known years have none.
[[nodiscard]] QList<Holiday> holidaysBetween(QDate from, QDate to);

// The name of the holiday on day, or an empty string on an ordinary day.
[[nodiscard]] QString holidayName(QDate day);

// The years whose holidays are known: the law's first year 1948 (from 20 July 1948) to the last year the equinox
// formula holds.
inline constexpr int FirstHolidayYear = 1948, LastHolidayYear = 2099;

} // namespace schedule
