// Splitting a line of the language table into its cells, on lines of 1,000 to 100,000 characters
// (quoted cells with commas in them between plain ones). The splitter is one pass, so its time per
// character stays flat; the table's separator pattern run through a backtracking matcher is shown
// beside it on short lines only: its lookahead reads to the end of the line at every comma
// (quadratic), and on long lines its recursion runs out of stack.
//
//   taskset -c 6 build/release/bench_localization --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true

#include "game/ui/localization/CsvLineSplitter.h"

#include <benchmark/benchmark.h>

// gcc's sanitizer build warns about libstdc++'s own regex internals (a false positive).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>
#include <string>
#include <vector>

namespace {

std::string TableLine(size_t length) {
    // Whole cells only, so that every line has an even number of quotes; padded to the length.
    std::string line = "key";
    for (int cell = 0;; ++cell) {
        const std::string_view next = cell % 3 == 0 ? ",\"a, \"\"b\"\"\"" : ",plain text";
        if (line.size() + next.size() > length) {
            break;
        }
        line += next;
    }
    line.resize(length, 'x');
    return line;
}

void BM_Split(benchmark::State& state) {
    const std::string line = TableLine(static_cast<size_t>(state.range(0)));
    std::vector<std::string_view> cells;
    for (auto _ : state) {
        CsvLineSplitter::Split(line, cells);
        benchmark::DoNotOptimize(cells.data());
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
    state.counters["cells"] = static_cast<double>(cells.size());
}
BENCHMARK(BM_Split)->RangeMultiplier(10)->Range(1000, 100000)->Arg(30000)->Complexity(benchmark::oN);

void BM_PatternSplit(benchmark::State& state) {
    static const std::regex separator(",(?=(?:[^\"]*\"[^\"]*\")*[^\"]*$)");
    const std::string line = TableLine(static_cast<size_t>(state.range(0)));
    size_t cells = 0;
    for (auto _ : state) {
        cells = 1 + static_cast<size_t>(std::distance(std::sregex_iterator(line.begin(), line.end(), separator),
                                                      std::sregex_iterator()));
        benchmark::DoNotOptimize(cells);
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
    state.counters["cells"] = static_cast<double>(cells);
}
BENCHMARK(BM_PatternSplit)->RangeMultiplier(2)->Range(250, 2000)->Complexity(benchmark::oNSquared);

} // namespace

BENCHMARK_MAIN();
