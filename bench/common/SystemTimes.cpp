/*
 * Adds up per-system average times and prints the costliest systems with their share of that sum.
 */
#include "bench/common/SystemTimes.h"

#include <algorithm>
#include <cstdio>

namespace bench {

int64_t PipelineNs(const std::vector<engine::ecs::SystemTiming>& systems) {
    int64_t total = 0;
    for (const engine::ecs::SystemTiming& system : systems) {
        total += system.AverageNs();
    }
    return total;
}

// The list is taken by value, so sorting leaves the caller's order alone.
void PrintSlowestSystems(std::vector<engine::ecs::SystemTiming> systems, size_t rows) {
    const int64_t total = PipelineNs(systems);
    std::sort(systems.begin(), systems.end(), [](const auto& a, const auto& b) { return a.AverageNs() > b.AverageNs(); });
    for (size_t i = 0; i < systems.size() && i < rows; ++i) {
        const double ns = static_cast<double>(systems[i].AverageNs());
        // Shares are of all systems, not just the printed rows: 250 of 1000 ns gives 25.0%. A zero
        // total prints 0.0 instead of dividing by zero.
        std::printf("  %-32s %8.2f us  %5.1f%%\n", systems[i].Name.c_str(), ns / 1000.0,
                    total ? 100.0 * ns / static_cast<double>(total) : 0.0);
    }
}

} // namespace bench
