#pragma once

#include "engine/physics/RaycastHit.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <optional>
#include <vector>

class btCollisionObject;

namespace engine::physics {

class PhysicsWorld;

/// Many short rays on one layer mask that all stay inside one sphere, such as the fan of a view
/// cone: the colliders they can meet are gathered once, and each ray is then tested against those
/// alone rather than walking the whole world's broadphase, where a pile of loose bodies on other
/// layers costs every ray. Each ray gives the hit Physics::Raycast gives with the same mask and
/// trigger choice. A ray that leaves the sphere, and every ray after a fixed step or after bodies
/// came, went or changed layer since the gather, is cast through the whole world instead, so a
/// region kept too long is slow, never wrong. The list keeps its room: a steady gather allocates
/// nothing once it has held its most.
class RaycastRegion {
public:
    /// Gathers the colliders on `layerMask` (triggers only when `hitTriggers`) that reach into the
    /// sphere; without a running engine the region is empty and every ray misses.
    void Gather(glm::vec3 center, float radius, uint32_t layerMask, bool hitTriggers = false);
    /// As Physics::Raycast with the gathered mask and trigger choice.
    std::optional<RaycastHit> Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance) const;
    /// Room for `count` gathered objects, so that gathers up to that many allocate nothing.
    void Reserve(size_t count) { _candidates.reserve(count); }
    /// Bullet objects gathered by the last Gather.
    size_t Size() const { return _candidates.size(); }

    /// One gathered object (internal to the physics module).
    struct Candidate {
        btCollisionObject* Object = nullptr;
        uint64_t Id = 0; // its body's, for a stable order
    };

private:
    friend class PhysicsWorld;

    const PhysicsWorld* _world = nullptr;
    int64_t _step = -1;     // the world's step count at the gather
    uint64_t _layout = 0;   // and its layout version (bodies in, out, refiltered)
    glm::vec3 _center{0.0f};
    float _radius = 0.0f;
    uint32_t _layerMask = 0;
    bool _hitTriggers = false;
    std::vector<Candidate> _candidates;
};

} // namespace engine::physics
