/*
 * Turns the holidays that schedule::holidaysBetween gives into printable lines: holidayList writes
 * the ISO date and name for any span, and monthHolidays writes the day, weekday and name for one
 * month.
 */
#include "holidaylist.h"

#include "schedule/calendar.h"
#include "schedule/holidays.h"

namespace cli {

QStringList holidayList(QDate from, QDate to)
{
    QStringList lines;
    for (const schedule::Holiday &holiday : schedule::holidaysBetween(from, to))
        lines.append(holiday.date.toString(Qt::ISODate) + u' ' + holiday.name);
    return lines;
}

QStringList monthHolidays(QDate first)
{
    QStringList lines;
    // The month ends the day before the next month's first, so 2026-02-01 runs to 2026-02-28.
    for (const schedule::Holiday &holiday : schedule::holidaysBetween(first, first.addMonths(1).addDays(-1))) {
        // QDate numbers Sunday 7; WeekdayChars starts with Sunday.
        const QChar weekday = schedule::WeekdayChars[holiday.date.dayOfWeek() % 7];
        lines.append(QStringLiteral("%1日（%2） %3").arg(QString::number(holiday.date.day()), weekday, holiday.name));
    }
    return lines;
}

} // namespace cli
