/*
 * Decides from the calendar command whether 暦 opens the program's own month calendar, and gives
 * the user the matching sentence.
 */
#include "app/programs/calendarchoice.h"

#include "app/appsettings.h"

namespace calendarchoice {

bool opensMonthCalendar(const QString &command, bool onWindows)
{
    // A command of blanks only counts as empty.
    const QString words = command.simplified();
    if (words.isEmpty())
        return true;
    return !onWindows && words.compare(appsettings::DefaultCalendarCommand, Qt::CaseInsensitive) == 0;
}

QString whatItOpens(const QString &command, bool onWindows)
{
    return opensMonthCalendar(command, onWindows) ? QStringLiteral("暦：Kolven の月カレンダー")
                                                  : QStringLiteral("暦：このコマンドを起動");
}

} // namespace calendarchoice
