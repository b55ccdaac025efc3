#pragma once

#include "bench/ecs/BenchComponents.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ecs_bench {

/// An entity handle of the plain world: index and the generation it had when handed out.
struct PlainHandle {
    uint32_t Index;
    uint32_t Generation;
};

/// The hand-written baseline: every component in its own std::vector indexed by entity, with a
/// presence byte per entity, and a free list of indices. No filters: loops test presence bytes.
struct PlainWorld {
    uint32_t Create() {
        if (!Free.empty()) {
            const uint32_t id = Free.back();
            Free.pop_back();
            return id;
        }
        const auto id = static_cast<uint32_t>(Generation.size());
        Generation.push_back(1);
        Positions.emplace_back();
        HasPosition.push_back(0);
        Velocities.emplace_back();
        HasVelocity.push_back(0);
        Masses.emplace_back();
        HasMass.push_back(0);
        Frozen.push_back(0);
        Events.emplace_back();
        HasEvent.push_back(0);
        return id;
    }

    void Reserve(size_t count) {
        Generation.reserve(count);
        Free.reserve(count);
        Positions.reserve(count);
        HasPosition.reserve(count);
        Velocities.reserve(count);
        HasVelocity.reserve(count);
        Masses.reserve(count);
        HasMass.reserve(count);
        Frozen.reserve(count);
        Events.reserve(count);
        HasEvent.reserve(count);
    }

    void Destroy(uint32_t id) {
        HasPosition[id] = 0;
        HasVelocity[id] = 0;
        HasMass[id] = 0;
        Frozen[id] = 0;
        HasEvent[id] = 0;
        ++Generation[id];
        Free.push_back(id);
    }

    std::vector<uint32_t> Generation;
    std::vector<uint32_t> Free;
    std::vector<Position> Positions;
    std::vector<uint8_t> HasPosition;
    std::vector<Velocity> Velocities;
    std::vector<uint8_t> HasVelocity;
    std::vector<Mass> Masses;
    std::vector<uint8_t> HasMass;
    std::vector<uint8_t> Frozen;
    std::vector<HitEvent> Events;
    std::vector<uint8_t> HasEvent;
};

} // namespace ecs_bench
