#include "schedule/month.h"

#include "schedule/calendar.h"
#include "schedule/occurrences.h"

namespace schedule {

MonthMarks monthMarks(const DataFile &file, NoticeDays notice, QDate day)
{
    MonthMarks marks{QDate(day.year(), day.month(), 1), {}};
    const DayNumber first = dayNumber(marks.first);
    // The month's last day number: for February 2026, first + 28 - 1 = first + 27.
    const DayNumber last = first + day.daysInMonth() - 1;
    const NoticeDays inForce = headerOf(file.lines, notice).notice;
    for (qsizetype i = 1; i < file.lines.size(); ++i) {
        const ViewLine entry = parseViewLine(file.lines[i], inForce);
        if (entry.kind != LineKind::Entry)
            continue;
        const OccurrenceRun run = ownDayRun(entry.date, entry.before, entry.after, first, last);
        for (qint64 n = 0; n < run.size(); ++n)
            marks.days.set(size_t(run.at(n) - first));
    }
    return marks;
}

QString monthTitle(QDate day) { return QStringLiteral("%1年%2月").arg(day.year()).arg(day.month()); }

} // namespace schedule
