#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/CollisionEvent.h"

#include <glm/vec3.hpp>

#include <vector>

/// Plays the impact effect (the "collisionFX" pool's dust) where something hit hard this frame,
/// a few per frame at most and one per spot, and shakes the camera (its CameraShake) on heavy
/// impacts: strength by the hitting body's momentum into the surface.
class CollisionSystem : public Injects {
public:
    /// Effects in one frame at most: a volley landing raises many contacts at once.
    static constexpr int MaxEffectsPerFrame = 4;
    /// Contacts closer than this to a shown one are the same impact, metres.
    static constexpr float SameSpot = 0.6f;
    /// Momentum into the surface from which the camera shakes, and at which it shakes fully, kg·m/s.
    static constexpr float ShakeFrom = 12.0f;
    static constexpr float ShakeFull = 40.0f;

    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<CollisionEvent>> _filter{this};
    std::vector<glm::vec3> _shown; // this frame's effect places, kept to avoid allocations
};
