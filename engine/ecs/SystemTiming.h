#pragma once

#include <cstdint>
#include <string>

namespace engine::ecs {

/// Time spent in one system's Run, kept by its Systems pipeline while profiling is on.
struct SystemTiming {
    std::string Name;
    int64_t LastNs = 0;  // duration of the latest Run
    int64_t TotalNs = 0; // sum over all timed Runs since the last reset
    uint64_t Runs = 0;

    int64_t AverageNs() const noexcept { return Runs != 0 ? TotalNs / static_cast<int64_t>(Runs) : 0; }
};

} // namespace engine::ecs
