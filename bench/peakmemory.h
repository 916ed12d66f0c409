#pragma once

#include <QFile>

// The process's peak resident memory from construction to peakMB(), in MB
// (Linux only; 0 elsewhere).
class PeakMemory {
public:
    PeakMemory()
    {
#ifdef Q_OS_LINUX
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5"); // resets the peak to the memory held now
#endif
    }

    [[nodiscard]] double peakMB() const
    {
#ifdef Q_OS_LINUX
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : status.readAll().split('\n')) {
                if (line.startsWith("VmHWM:"))
                    return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
            }
        }
#endif
        return 0;
    }
};
