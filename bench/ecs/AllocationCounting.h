#pragma once

#include <cstddef>

namespace ecs_bench {

/// Number of global operator new calls (all forms) since the program started. The counting
/// replacement of the allocation functions lives in AllocationCounting.cpp.
size_t AllocationCount() noexcept;

} // namespace ecs_bench
