// Times the view and edit text over generated data files of every kind of
// line, and over small files whose header makes views of millions of lines.
// Build with -DKOLVEN_BUILD_BENCH=ON and run build/bench/datashow_bench.
// The peakMB counter is the process's peak resident memory during the case
// (Linux only), so each case's own peak shows whatever ran before it.

#include "schedule/occurrences.h"
#include "schedule/scheduletext.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

namespace {

using namespace schedule;

QByteArray cp932(const QStringList &lines)
{
    QStringEncoder encoder("windows-31j");
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += encoder.encode(line) + "\r\n";
    return bytes;
}

// lineCount lines after an "@10,2" header, nine kinds in turn.
QStringList generatedLines(int lineCount)
{
    std::mt19937 random(42);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const QString weekdays = QStringLiteral("日月火水木金土");
    QStringList lines{QStringLiteral("@10,2")};
    for (int i = 0; i < lineCount; ++i) {
        const QChar weekday = weekdays[pick(0, 6)];
        switch (i % 9) {
        case 0: lines << QStringLiteral("%1 月例の支払い %2").arg(pick(1, 31)).arg(i); break;
        case 1: lines << QStringLiteral("%1 ゴミ出し %2").arg(weekday).arg(i); break;
        case 2: lines << QStringLiteral("%1%2 定例会議 %3").arg(pick(1, 5)).arg(weekday).arg(i); break;
        case 3: lines << QStringLiteral("%1/%2 誕生日 %3").arg(pick(1, 12)).arg(pick(1, 31)).arg(i); break;
        case 4: lines << QStringLiteral("%1/%2%3 記念日").arg(pick(1, 12)).arg(pick(1, 5)).arg(weekday); break;
        case 5: lines << QStringLiteral("%1/%2/%3 +3-1 打ち合わせ %4").arg(pick(1995, 2030)).arg(pick(1, 12)).arg(pick(1, 28)).arg(i); break;
        case 6: lines << QStringLiteral("メモ %1").arg(i); break;
        case 7: lines << QStringLiteral(";%1/%2 古い予定").arg(pick(1, 12)).arg(pick(1, 28)); break;
        default: lines << QStringLiteral("Memo%1").arg(i); break;
        }
    }
    return lines;
}

DataFile generatedFile(int lineCount)
{
    return decodeDataFile(cp932(generatedLines(lineCount)));
}

// A header of 32767 days both ways and lineCount weekly lines: each line
// has about 9,362 dates in the view. 1,000 lines make about 12 KB.
DataFile farReachingFile(int lineCount)
{
    const QString weekdays = QStringLiteral("日月火水木金土");
    QStringList lines{QStringLiteral("@32767,32767")};
    for (int i = 0; i < lineCount; ++i)
        lines << QStringLiteral("%1 予定 %2").arg(weekdays[i % 7]).arg(i);
    return decodeDataFile(cp932(lines));
}

// The process's peak resident memory from construction to peakMB().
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
    const DateSpec monthly{SpecKind::MonthlyDay, 0, 0, 31, 0, 0};
    QDate day(2001, 1, 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(occurrences(monthly, 10, 2, day));
        day = day.addDays(1);
    }
}

// What kolven-cli show makes of the far-reaching header: every line.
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
// rest. 170,000 lines make a file of about 1 MB.
void farReachingWindow(benchmark::State &state)
{
    const DataFile file = farReachingFile(static_cast<int>(state.range(0)));
    const PeakMemory memory;
    for (auto _ : state)
        benchmark::DoNotOptimize(cappedView(file, QDate(2026, 12, 13), {}));
    state.counters["peakMB"] = memory.peakMB();
}

// kolven-cli show on a large file of ordinary lines, from reading the file
// to the bytes it prints; the argument is the file's size in MB.
void largeFileShow(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("KOLVEN.DAT"));
    {
        const QStringList lines = generatedLines(1000);
        QByteArray bytes = cp932(lines.first(1));
        const QByteArray body = cp932(lines.mid(1));
        while (bytes.size() + body.size() <= state.range(0) * 1000 * 1000)
            bytes += body;
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
            state.SkipWithError("cannot write the generated file");
            return;
        }
    }
    const PeakMemory memory;
    for (auto _ : state) {
        LoadResult loaded = readDataFile(path);
        DataFile file = std::move(*loaded.file);
        file.bytes = {};
        file.starts = {};
        benchmark::DoNotOptimize(viewTextUtf8(file, QDate(2026, 12, 13), {}));
    }
    state.counters["peakMB"] = memory.peakMB();
}

} // namespace

BENCHMARK(viewText)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(editText)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(decode)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(occurrenceSearch);
BENCHMARK(farReachingShow)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(farReachingWindow)->Arg(1000)->Arg(170000)->Unit(benchmark::kMillisecond);
BENCHMARK(largeFileShow)->Arg(60)->Unit(benchmark::kMillisecond)->Iterations(1);
