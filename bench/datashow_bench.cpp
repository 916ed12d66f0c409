// Times the view and edit text over generated data files of every kind of
// line. Build with -DKOLVEN_BUILD_BENCH=ON and run build/bench/datashow_bench.

#include "schedule/occurrences.h"
#include "schedule/scheduletext.h"

#include <QStringEncoder>

#include <benchmark/benchmark.h>

#include <random>

namespace {

using namespace schedule;

DataFile generatedFile(int lineCount)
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
    QStringEncoder encoder("windows-31j");
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += encoder.encode(line) + "\r\n";
    return decodeDataFile(bytes);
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
    const DateSpec monthly{SpecKind::MonthlyDay, 0, 0, 31, 0, 0};
    QDate day(2001, 1, 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(occurrences(monthly, 10, 2, day));
        day = day.addDays(1);
    }
}

} // namespace

BENCHMARK(viewText)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(editText)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(decode)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(occurrenceSearch);
