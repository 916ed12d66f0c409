#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <utility>

// Registers a benchmark that runs once and tells its wall time in
// milliseconds: each case takes up to seconds and writes its own files.
template <typename Function, typename... Arguments>
void registerOnce(const std::string &name, Function function, Arguments &&...arguments)
{
    benchmark::RegisterBenchmark(name.c_str(), function, std::forward<Arguments>(arguments)...)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
}
