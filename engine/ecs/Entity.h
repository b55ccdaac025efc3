#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>

namespace engine::ecs {

/// Handle of an entity: the index of its slot in the world plus the generation the slot had when the
/// entity was created. A destroyed entity's slot is reused with a higher generation, so an old handle
/// never reaches the new occupant. `Entity{}` (generation 0) is the null handle: the world never hands
/// out generation 0.
struct Entity {
    uint32_t Index = 0;
    uint32_t Generation = 0;

    bool IsNull() const noexcept { return Generation == 0; }

    friend bool operator==(const Entity&, const Entity&) = default;

    /// Prints `index:generation`; used in error messages and test output.
    friend std::ostream& operator<<(std::ostream& out, const Entity& e) {
        return out << e.Index << ':' << e.Generation;
    }
};

} // namespace engine::ecs

template <> struct std::hash<engine::ecs::Entity> {
    size_t operator()(const engine::ecs::Entity& e) const noexcept {
        return std::hash<uint64_t>{}((static_cast<uint64_t>(e.Generation) << 32) | e.Index);
    }
};
