#pragma once

#include <cstddef>

/// Number of operator new calls made by this benchmark program so far (sqlite's own malloc is not
/// counted, so a difference shows what our code allocates).
std::size_t AllocationCount();
