#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/CollisionEvent.h"

#include <glm/vec3.hpp>

#include <vector>

/// Plays the impact effect of every contact of the frame: the impact sound, loudest first, as
/// many as the audio player sounds in a frame; the "collisionFX" pool's dust where it happened, a
/// few per frame at most and one per spot; and a camera shake (its CameraShake) on heavy impacts.
class CollisionSystem : public Injects {
public:
    /// Dust effects in one frame at most: a volley landing raises many contacts at once.
    static constexpr int MaxEffectsPerFrame = 4;
    /// Contacts closer than this to a shown one are the same impact, metres.
    static constexpr float SameSpot = 0.6f;
    /// Impact force from which the camera shakes, and at which it shakes fully.
    static constexpr float ShakeFrom = 150.0f;
    static constexpr float ShakeFull = 1500.0f;

    void Run() override;

private:
    void PlaySounds(); // of _forces, hardest first
    void PlayDust(const CollisionEvent& event);

    engine::ecs::Filter<engine::ecs::Inc<CollisionEvent>> _filter{this};
    std::vector<float> _forces;    // kept between frames so that a frame of contacts does not allocate
    std::vector<glm::vec3> _shown; // this frame's dust places, kept for the same reason
};
