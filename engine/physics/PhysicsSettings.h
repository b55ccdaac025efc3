#pragma once

#include "engine/scene/Asset.h"
#include "engine/scene/Reflect.h"

#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <vector>

namespace engine::physics {

/// The simulation's settings, authored in data/Physics.json:
///   {"type": "PhysicsSettings", "Gravity": [0, -9.81, 0], "IgnoredLayerPairs": [[8, 9]]}
/// Every pair of the 32 layers collides unless it is listed in IgnoredLayerPairs (either order;
/// [a, a] stops a layer colliding with itself). A missing file means these defaults.
class PhysicsSettings : public scene::Asset {
public:
    glm::vec3 Gravity{0.0f, -9.81f, 0.0f};           // m/s²
    std::vector<std::vector<int>> IgnoredLayerPairs; // each [a, b], layers 0-31
    // A body slower than both thresholds for 2 s falls asleep until something touches it.
    float SleepLinearVelocity = 0.8f;  // m/s [Limit: >= 0]
    float SleepAngularVelocity = 1.0f; // rad/s [Limit: >= 0]

    /// Rejects pairs that are not two layers in 0-31 and negative thresholds.
    void Validate() const override;

    /// Row `layer` of the collision matrix: bit b set when `layer` collides with layer b.
    std::array<uint32_t, 32> CollisionMatrix() const;

    static void Reflect(scene::TypeBuilder<PhysicsSettings>& type);
};

} // namespace engine::physics
