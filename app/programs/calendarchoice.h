#pragma once

#include <QString>

// Which calendar 暦 opens: Kolven's own month calendar, or the program the
// calendar command starts.
namespace calendarchoice {

#ifdef Q_OS_WIN
inline constexpr bool OnWindows = true;
#else
inline constexpr bool OnWindows = false;
#endif

// True when 暦 opens the month calendar: the command is empty, or it is the
// default, which opens the date settings of Windows only, on another system.
// Case and blanks are as Windows reads them: "control  timedate.cpl" is the
// default too.
[[nodiscard]] bool opensMonthCalendar(const QString &command, bool onWindows = OnWindows);

// The sentence that tells the user which of the two 暦 opens.
[[nodiscard]] QString whatItOpens(const QString &command, bool onWindows = OnWindows);

} // namespace calendarchoice
