#pragma once

#include <cstddef>

/// Heap allocations made by the benchmark program so far (global new replaced in its own file, so
/// the compiler does not pair the replacement with the free inside it).
size_t AllocationCount();
