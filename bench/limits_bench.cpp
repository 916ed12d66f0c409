// Runs every kolven-cli command on data files at the limits of what it
// reads and on files beyond them, which it refuses. Each run must end in
// seconds and well under a gigabyte: the time is the command's from start
// to exit, peakMB the command's own peak resident memory as GNU time
// (/usr/bin/time) reports it, status its exit status, or minus the signal
// that ended it (-6 for an abort, as when memory runs out). notify finds no
// session bus, so it ends with status 1 once it has made the reminder.

#include "limitfiles.h"
#include "once.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

extern char **environ;

namespace {

constexpr const char *GnuTime = "/usr/bin/time";

struct CommandRun {
    int status = -1;
    double peakMB = 0;
};

// kolven-cli with arguments, its output thrown away. A process started from
// this one counts this one's memory in its own peak, so GNU time, small
// when it starts kolven-cli, reads the peak instead.
CommandRun runCli(const std::vector<std::string> &arguments, const QString &report)
{
    std::vector<std::string> words{GnuTime, "-f", "%x %M", "-o", report.toStdString(), KOLVEN_CLI};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    // No notification may reach a desktop the benchmark runs on.
    std::vector<std::string> variables{"DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent"};
    for (char **e = environ; *e; ++e) {
        if (std::string(*e).rfind("DBUS_SESSION_BUS_ADDRESS=", 0) != 0)
            variables.emplace_back(*e);
    }
    std::vector<char *> envp;
    for (std::string &v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, GnuTime, &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid)
        return {};
    // The report's last line holds the exit status and the peak in
    // kilobytes; a line before it names the signal that ended the command.
    QFile f(report);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = f.readAll().trimmed();
    const QList<QByteArray> fields = text.split('\n').last().split(' ');
    if (fields.size() != 2)
        return {};
    constexpr QByteArrayView Killed = "terminated by signal ";
    const qsizetype killed = text.indexOf(Killed);
    const int exitStatus = killed < 0 ? fields[0].toInt()
                                      : -text.sliced(killed + Killed.size()).split('\n').first().toInt();
    return {exitStatus, fields[1].toDouble() / 1024};
}

// A command and the options it is run with besides --date.
struct Command {
    std::string name;
    std::vector<std::string> options;
};

void cliCommand(benchmark::State &state, const benchfiles::DataCase &c, const Command &command)
{
    QTemporaryDir dir;
    const QByteArray bytes = c.bytes();
    CommandRun run;
    for (auto _ : state) {
        state.PauseTiming();
        // clean rewrites the file.
        if (!benchfiles::writeDataFile(dir.path(), bytes)) {
            state.SkipWithError("cannot write the data file");
            return;
        }
        state.ResumeTiming();
        std::vector<std::string> arguments{command.options.front(), "--date", "2026-12-16"};
        arguments.insert(arguments.end(), command.options.begin() + 1, command.options.end());
        arguments.push_back(dir.path().toStdString());
        run = runCli(arguments, dir.filePath(QStringLiteral("time")));
    }
    state.counters["peakMB"] = run.peakMB;
    state.counters["status"] = run.status;
    state.counters["fileMB"] = double(bytes.size()) / (1024 * 1024);
}

} // namespace

int main(int argc, char **argv)
{
    if (!QFile::exists(QString::fromLatin1(GnuTime))) {
        std::fprintf(stderr, "limits_bench needs GNU time at %s (Debian: time).\n", GnuTime);
        return 1;
    }
    // ics also over ten years and over the widest range it accepts for a
    // file of monthly lines.
    const std::vector<Command> commands{
        {"show", {"show"}},
        {"edit", {"edit"}},
        {"clean", {"clean"}},
        {"check", {"check"}},
        {"ics", {"ics"}},
        {"ics_2020_to_2029", {"ics", "--from", "2020-01-01", "--to", "2029-12-31"}},
        {"ics_to_2495", {"ics", "--to", "2495-12-31"}},
        {"notify", {"notify"}},
    };
    for (const benchfiles::DataCase &c : benchfiles::limitCases()) {
        for (const Command &command : commands)
            registerOnce(command.name + '/' + c.name, cliCommand, c, command);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
