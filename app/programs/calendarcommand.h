#pragma once

#include <QString>
#include <QStringList>

// The calendar command as the setting holds it: the options dialog writes a
// chosen program into it, and 暦 splits it to start the program. The two
// agree: splitting the command written for a program gives the program back.
namespace calendarcommand {

// The command that starts the program at path, with the system's
// separators: in double quotes when the path holds a blank (a full-width
// one too) or a double quote, each double quote in it tripled.
[[nodiscard]] QString forProgram(const QString &path);

// The program and its arguments: the command split at blanks outside double
// quotes, three double quotes standing for one, as a shell splits words but
// with nothing expanded. Empty for a command of blanks only.
[[nodiscard]] QStringList split(const QString &command);

} // namespace calendarcommand
