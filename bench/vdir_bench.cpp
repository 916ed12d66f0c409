// Times kolven-cli vdir's mirror: a first run that writes every event into
// an empty folder, and a run over a folder that already holds them all. A
// mirror whose cost per event grows with the events already in the folder
// shows here as a time per event that grows with the count. Build with
// -DKOLVEN_BUILD_BENCH=ON and run bench/vdir_bench in the build folder.
// December 2026, two busy cores, debug-built Google Benchmark: a first
// mirror took 1.2 ms an event at 250 and 1,000 events and 8.6 ms at 4,000
// (CPU 0.5, 0.8 and 2.9 ms): every file written sweeps the whole folder for
// left temporary files. An unchanged mirror took 40 us an event throughout.

#include "schedule/icalendar.h"
#include "schedule/vdir.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace schedule;

// count one-off entries, each its own event.
DataFile oneOffFile(int count)
{
    QStringList lines{QStringLiteral("@10,2")};
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("2027/%1/%2 予定 %3").arg(i % 12 + 1).arg(i % 28 + 1).arg(i);
    DataFile file;
    file.lines = lines;
    return file;
}

VdirResult mirror(const QString &folder, const DataFile &file)
{
    const QDateTime stamp(QDate(2027, 1, 1), QTime(0, 0), Qt::UTC);
    return mirrorToVdir(folder, [&](const auto &take) {
        eachEventCalendar(file, QDate(2026, 1, 1), QDate(2028, 12, 31), stamp, {},
                          [&take](const QByteArray &uid, const QByteArray &calendar) {
                              return take(VdirEvent{uid, calendar});
                          });
    });
}

void firstMirror(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    const DataFile file = oneOffFile(count);
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        state.ResumeTiming();
        const VdirResult r = mirror(dir.path(), file);
        if (r.added != count)
            state.SkipWithError("not every event was written");
    }
    state.counters["perEvent"] = benchmark::Counter(
        double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(firstMirror)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();

void unchangedMirror(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    const DataFile file = oneOffFile(count);
    QTemporaryDir dir;
    (void)mirror(dir.path(), file);
    for (auto _ : state) {
        const VdirResult r = mirror(dir.path(), file);
        if (r.added + r.changed + r.removed != 0)
            state.SkipWithError("an unchanged mirror wrote");
    }
    state.counters["perEvent"] = benchmark::Counter(
        double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(unchangedMirror)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
