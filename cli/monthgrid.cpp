/*
 * Lays out a month as terminal text: a centred title, weekday headings, then four-column day cells
 * filled from Sunday. A new line starts every seven cells, and trailing blanks are trimmed.
 */
#include "monthgrid.h"

#include "schedule/calendar.h"

namespace cli {

namespace {

constexpr int CellColumns = 4;

// Terminal columns of text whose characters outside ASCII are full-width.
int columns(QStringView text)
{
    int n = 0;
    for (const QChar c : text)
        n += c.unicode() < 0x80 ? 1 : 2;
    return n;
}

QString cell(const schedule::MonthMarks &marks, int day)
{
    // Day 5, marked, gives "  5*".
    return QString::number(day).rightJustified(CellColumns - 1) + (marks.marked(day) ? u'*' : u' ');
}

} // namespace

QStringList monthGrid(const schedule::MonthMarks &marks)
{
    const QString title = schedule::monthTitle(marks.first);
    const int width = 7 * CellColumns;
    // A title 10 columns wide gets (28 - 10) / 2 = 9 leading blanks.
    QStringList lines{QString((width - columns(title)) / 2, u' ') + title};

    QString headings;
    for (const QChar weekday : schedule::WeekdayChars)
        headings += u' ' + QString(weekday) + u' ';
    lines.append(headings);

    // Sunday is 7 in QDate and the first column here.
    QString week(marks.first.dayOfWeek() % 7 * CellColumns, u' ');
    // The first week already holds blank cells for the days before the 1st: a Wednesday start (3)
    // gives 12 blanks.
    for (int day = 1; day <= marks.first.daysInMonth(); ++day) {
        week += cell(marks, day);
        if (week.size() == width) {
            lines.append(week);
            week.clear();
        }
    }
    if (!week.isEmpty())
        lines.append(week);
    for (QString &line : lines) {
        while (line.endsWith(u' '))
            line.chop(1);
    }
    return lines;
}

} // namespace cli
