#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/CollisionEvent.h"

#include <vector>

/// Plays the impact effect of every contact of the frame: the impact sound, loudest first, as
/// many as the audio player sounds in a frame. (The dust comes with the impact effects work.)
class CollisionSystem : public Injects {
public:
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<CollisionEvent>> _filter{this};
    std::vector<float> _forces; // kept between frames so that a frame of contacts does not allocate
};
