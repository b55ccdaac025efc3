#pragma once

#include <cstddef>

namespace ecs_test {

/// Counts calls of the global operator new (all forms) made while counting is on. The replacement is
/// defined in AllocationCounter.cpp; IsInstalled tells whether this binary really uses it.
class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    size_t Count() const;

    static bool IsInstalled();

private:
    size_t _start;
};

} // namespace ecs_test
