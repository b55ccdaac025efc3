#pragma once

#include <atomic>
#include <cstdint>

namespace engine::ecs {

/// Dense process-wide numbers for types, one counter per family (component types, filter types), so a
/// world can find a type's storage with an array lookup instead of a hash.
template <class Family> class TypeIndex {
public:
    template <class T> static uint32_t Of() noexcept {
        static const uint32_t index = _next.fetch_add(1, std::memory_order_relaxed);
        return index;
    }

private:
    static inline std::atomic<uint32_t> _next{0};
};

} // namespace engine::ecs
