#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// kolven-cli run as a user runs it, with what it printed and its status.
struct CliRun {
    QString out;
    QString err;
    int status = -1;
};

inline CliRun cli(const QStringList &args, const QString &workingDirectory = QString())
{
    QProcess p;
    p.setWorkingDirectory(workingDirectory);
    p.start(QStringLiteral(KOLVEN_CLI), args);
    p.waitForFinished(30000);
    return {QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError()), p.exitCode()};
}
