#pragma once

#include <benchmark/benchmark.h>

namespace bench {

/// The console report of the bench programs: Google Benchmark's own table, with two changes that
/// keep it readable. Counters that are no rate print as plain numbers ("0.00344", where the
/// library writes "3.44m", which reads like millions), and a counter's coefficient of variation
/// is left out when its mean is zero (the library prints "allocs=-nan%"). Rates, big-O and error
/// rows print as the library prints them.
class ConsoleReport : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;

protected:
    void PrintRunData(const Run& run) override;
};

/// benchmark::RunSpecifiedBenchmarks() with ConsoleReport on the console when --benchmark_format
/// is console (the default); any other format, and --benchmark_out files, stay the library's.
void RunWithConsoleReport();

/// What BENCHMARK_MAIN does, through RunWithConsoleReport. Returns the exit code: 1 for an
/// argument the library does not know.
int RunBenchmarks(int argc, char** argv);

} // namespace bench
