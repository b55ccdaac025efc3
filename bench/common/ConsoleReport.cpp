#include "bench/common/ConsoleReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>

namespace bench {
namespace {

std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

// Whole numbers as they are, others with three significant digits, very large ones with an
// exponent: no SI suffix, so a small fraction never reads like a large count.
std::string Plain(double value) {
    if (std::isnan(value)) {
        return "nan";
    }
    if (value == std::floor(value) && std::abs(value) < 1e9) {
        return Format("%.0f", value);
    }
    return Format(std::abs(value) < 1e9 ? "%.3g" : "%.3e", value);
}

// Times as the library shows them: three significant digits, at least the whole part.
std::string Time(double value) {
    return Format(value < 10 ? "%.3g" : (value < 100 ? "%.1f" : "%.0f"), value);
}

} // namespace

void ConsoleReport::PrintRunData(const Run& run) {
    if (run.error_occurred || run.report_big_o || run.report_rms) {
        ConsoleReporter::PrintRunData(run);
        return;
    }
    const bool percent = run.run_type == Run::RT_Aggregate && run.aggregate_unit == benchmark::kPercentage;
    std::string line = run.benchmark_name();
    line.resize(std::max(line.size(), name_field_width_), ' ');
    const auto column = [&](double value) {
        const std::string shown = percent ? Format("%.2f", value * 100) : Time(value);
        const char* unit = percent ? "%" : benchmark::GetTimeUnitString(run.time_unit);
        line += " " + std::string(shown.size() < 10 ? 10 - shown.size() : 0, ' ') + shown + " " + unit +
                (percent ? " " : "");
    };
    // A percentage aggregate (the coefficient of variation) holds its fraction unscaled.
    column(percent ? run.real_accumulated_time : run.GetAdjustedRealTime());
    column(percent ? run.cpu_accumulated_time : run.GetAdjustedCPUTime());
    const std::string iterations = std::to_string(run.iterations);
    line += " " + std::string(iterations.size() < 10 ? 10 - iterations.size() : 0, ' ') + iterations;
    for (const auto& [name, counter] : run.counters) {
        if (percent && std::isnan(counter.value)) {
            continue; // the spread of a counter that is zero throughout
        }
        std::string shown;
        if (percent) {
            shown = Format("%.2f", counter.value * 100) + "%";
        } else if (counter.flags & benchmark::Counter::kIsRate) {
            // Rates keep the library's suffixes: "1.2G/s" reads as meant.
            const double value = counter.value;
            const char* suffix = "";
            double scaled = value;
            for (const char* next : {"k", "M", "G", "T"}) {
                if (std::abs(scaled) < 1000) {
                    break;
                }
                scaled /= 1000;
                suffix = next;
            }
            shown = Format("%.4g", scaled) + suffix +
                    ((counter.flags & benchmark::Counter::kInvert) ? "s" : "/s");
        } else {
            shown = Plain(counter.value);
        }
        line += " " + name + "=" + shown;
    }
    if (!run.report_label.empty()) {
        line += " " + run.report_label;
    }
    GetOutputStream() << line << "\n";
}

void RunWithConsoleReport() {
    // The library keeps its default reporter for the whole run; it is not ours to delete.
    benchmark::BenchmarkReporter* display = benchmark::CreateDefaultDisplayReporter();
    ConsoleReport console(ConsoleReport::OO_None);
    benchmark::RunSpecifiedBenchmarks(dynamic_cast<benchmark::ConsoleReporter*>(display) ? &console
                                                                                         : display);
}

int RunBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RunWithConsoleReport();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
