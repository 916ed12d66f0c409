// Times the view and edit text over generated data files of every kind of
// line, and over small files whose header makes views of millions of lines.
// Build with -DKOLVEN_BUILD_BENCH=ON and run bench/datashow_bench in the
// build folder; limits_bench and window_bench time whole commands.
// The peakMB counter is the process's peak resident memory during the case
// (Linux only), so each case's own peak shows whatever ran before it.

#include "limitfiles.h"
#include "peakmemory.h"

#include "schedule/occurrences.h"
#include "schedule/scheduletext.h"

#include <benchmark/benchmark.h>

namespace {

using namespace schedule;

DataFile generatedFile(int lineCount)
{
    return decodeDataFile(benchfiles::cp932(benchfiles::generatedLines(lineCount)));
}

// A header of 32767 days both ways and lineCount weekly lines: each line
// has about 9,362 dates in the view. 1,000 lines make about 12 KB.
DataFile farReachingFile(int lineCount)
{
    const QString weekdays = QStringLiteral("日月火水木金土");
    QStringList lines{QStringLiteral("@32767,32767")};
    for (int i = 0; i < lineCount; ++i)
        lines << QStringLiteral("%1 予定 %2").arg(weekdays[i % 7]).arg(i);
    return decodeDataFile(benchfiles::cp932(lines));
}

void viewText(benchmark::State &state)
{
    const DataFile file = generatedFile(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(DataShow(file, ShowMode::View, QDate(2026, 12, 13), {}));
}

void editText(benchmark::State &state)
{
    const DataFile file = generatedFile(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(DataShow(file, ShowMode::Edit, QDate(2026, 12, 13), {}));
}

void decode(benchmark::State &state)
{
    const QByteArray bytes = generatedFile(static_cast<int>(state.range(0))).bytes;
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeDataFile(bytes));
}

// One entry's search over many days: a handful of steps whatever the date.
void occurrenceSearch(benchmark::State &state)
{
    const DateField monthly{DateKind::MonthlyDay, 0, 0, 31, 0, 0};
    QDate day(2001, 1, 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(occurrences(monthly, 10, 2, day));
        day = day.addDays(1);
    }
}

// What kolven-cli show makes of the far-reaching header: its lines up to
// the bytes it prints.
void farReachingShow(benchmark::State &state)
{
    const DataFile file = farReachingFile(static_cast<int>(state.range(0)));
    const PeakMemory memory;
    qsizetype bytes = 0;
    for (auto _ : state) {
        const ViewBytes view = viewTextUtf8(file, QDate(2026, 12, 13), {});
        bytes = view.utf8.size();
    }
    state.counters["outputMB"] = double(bytes) / (1024 * 1024);
    state.counters["peakMB"] = memory.peakMB();
}

// What the window makes of it: the first 100,000 lines and a count of the
// rest, up to the most lines a data file may have.
void farReachingWindow(benchmark::State &state)
{
    const DataFile file = farReachingFile(static_cast<int>(state.range(0)));
    const PeakMemory memory;
    for (auto _ : state)
        benchmark::DoNotOptimize(cappedViewText(file, QDate(2026, 12, 13), {}));
    state.counters["peakMB"] = memory.peakMB();
}

// The window's text at start: the lines of its first screen (second
// argument 400), or the whole text that follows them (0).
void windowText(benchmark::State &state)
{
    const DataFile file = generatedFile(static_cast<int>(state.range(0)));
    const ViewLimit first = state.range(1) > 0 ? ViewLimit{state.range(1), std::numeric_limits<qint64>::max()}
                                               : WholeView;
    for (auto _ : state)
        benchmark::DoNotOptimize(cappedViewText(file, QDate(2026, 12, 13), {}, WindowViewLimit, first));
}

} // namespace

BENCHMARK(viewText)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(editText)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(decode)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(occurrenceSearch);
BENCHMARK(farReachingShow)->Arg(100)->Arg(1000)->Arg(99999)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(farReachingWindow)->Arg(1000)->Arg(99999)->Unit(benchmark::kMillisecond);
BENCHMARK(windowText)->Args({100000, 400})->Args({100000, 0})->Unit(benchmark::kMillisecond);
