#include "app/programs/calendarcommand.h"

#include <QDir>
#include <QProcess>

#include <algorithm>

namespace calendarcommand {

QString forProgram(const QString &path)
{
    QString command = QDir::toNativeSeparators(path);
    // What splitting takes for a blank or a quote, so that the path stays whole.
    const bool needsQuotes = std::any_of(command.cbegin(), command.cend(),
                                         [](QChar c) { return c.isSpace() || c == u'"'; });
    if (!needsQuotes)
        return command;
    command.replace(u'"', QStringLiteral("\"\"\""));
    return u'"' + command + u'"';
}

QStringList split(const QString &command) { return QProcess::splitCommand(command); }

} // namespace calendarcommand
