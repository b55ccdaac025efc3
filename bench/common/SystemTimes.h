#pragma once

#include "engine/ecs/SystemTiming.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench {

/// The pipeline's time per frame: the sum of every system's average Run.
int64_t PipelineNs(const std::vector<engine::ecs::SystemTiming>& systems);

/// The `rows` slowest systems, one line each: name, average µs per Run, share of the pipeline.
void PrintSlowestSystems(std::vector<engine::ecs::SystemTiming> systems, size_t rows);

} // namespace bench
