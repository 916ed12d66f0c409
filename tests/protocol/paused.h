#pragma once

// A writer stopped at one of its steps by pause_at.c (PAUSE_AT names the
// shim), the way a computer that sleeps or loses the network for a while
// leaves it: the test acts meanwhile, then lets it go on or ends it.
#include "writers.h"

#include <QTemporaryDir>

#include <csignal>
#include <ctime>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

namespace writers {

// Where a writer stops: at its first change to a file of this name (a
// write to it, a rename to or from it, its removal), just before the
// change or just after it.
struct PausePoint {
    const char *file;
    bool after = false;
};

// One of the process's state letters in /proc ('T' stopped); 0 when gone.
inline char processState(qint64 pid)
{
    const QByteArray stat = testfiles::contentOf(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype end = stat.lastIndexOf(") ");
    return end < 0 || end + 2 >= stat.size() ? 0 : stat.at(end + 2);
}

class PausedWriter {
public:
    // Starts kolven-cli with args, to stop at the point; by way of the
    // command through (unshare, faketime) when there is one, which gets
    // kolven-cli and args after its own arguments.
    PausedWriter(const QStringList &args, const PausePoint &at, const QStringList &through = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LD_PRELOAD", QStringLiteral(PAUSE_AT));
        env.insert("KOLVEN_PAUSED_FILE", m_marker.filePath("paused"));
        env.insert("KOLVEN_PAUSE_FILE", QString::fromLatin1(at.file));
        if (at.after)
            env.insert("KOLVEN_PAUSE_AFTER", "1");
        env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
        const QStringList command = through + QStringList{QStringLiteral(KOLVEN_CLI)} + args;
        m_process = start(command.first(), command.mid(1), env);
    }
    PausedWriter(const PausedWriter &) = delete;
    PausedWriter &operator=(const PausedWriter &) = delete;

    // A test that gives up on the writer ends it (QProcess kills it).
    ~PausedWriter() { delete m_process; }

    // Waits until the writer has stopped at its point; false when it ended
    // first (its output then tells why) or never got there.
    [[nodiscard]] bool stopped()
    {
        for (int wait = 0; wait < 600; ++wait) {
            m_pid = testfiles::contentOf(m_marker.filePath("paused")).trimmed().toLongLong();
            if (m_pid > 0 && processState(m_pid) == 'T')
                return true;
            if (m_process->waitForFinished(50))
                return false;
        }
        return false;
    }

    [[nodiscard]] qint64 pid() const { return m_pid; }

    // Lets the writer go on from where it stopped, and waits for its end.
    Finished goOn()
    {
        if (m_pid > 0)
            ::kill(pid_t(m_pid), SIGCONT);
        return finish(std::exchange(m_process, nullptr));
    }

    // Ends the writer where it stopped, as kill -9 or a power cut would.
    Finished end()
    {
        if (m_pid > 0)
            ::kill(pid_t(m_pid), SIGKILL);
        return finish(std::exchange(m_process, nullptr));
    }

private:
    QTemporaryDir m_marker;
    QProcess *m_process = nullptr;
    qint64 m_pid = 0;
};

// Sets the modification time of path itself (not of what a link names), in
// seconds since 1970; true when done.
inline bool setTouched(const QString &path, qint64 seconds)
{
    const struct timespec times[2] = {{time_t(seconds), 0}, {time_t(seconds), 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace writers
