#pragma once

#include "engine/ecs/Entity.h"
#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/ExplosionEvent.h"

#include <vector>

namespace engine::physics {
class Collider;
}

/// Applies each blast of the frame to every collider within its radius (StaticData.ExplosionRadius,
/// half that for a mini bomb), in the physics' order: breaks "Target" and "Wall" objects that can
/// break, hits enemies (a CollisionEvent on their entity) and bosses (a BossDamageEvent), sets off
/// bombs, and costs the player one hit for every full-size blast that reaches it. The blast's
/// effect is taken from its pool once for each collider reached; the blast sounds and shakes the
/// camera once.
///
/// A bomb a blast sets off vanishes at once and goes off in the next frame: its ExplosionEvent is
/// kept here over the frame's end and raised again when this system next runs, so chains run
/// one frame a link and the player sees them ripple out.
class ExplosionSystem : public Injects {
public:
    /// Camera shake of a bomb's blast and of a mini bomb's (0 to 1).
    static constexpr float BombShake = 0.9f;
    static constexpr float MiniBombShake = 0.45f;

    ExplosionSystem() : Injects({.Static = true}) {}

    void Run() override;

private:
    void Blast(const ExplosionEvent& blast);
    void Reach(engine::physics::Collider& collider, const ExplosionEvent& blast);
    void Shake(float strength);
    /// Keeps the blasts that bombs set off during this run for the next one, out of this frame.
    void HoldBackChained();

    engine::ecs::Filter<engine::ecs::Inc<ExplosionEvent>> _filter{this};
    // Kept between frames so that a blast does not allocate.
    std::vector<engine::physics::Collider*> _reached;
    std::vector<engine::ecs::Entity> _done;
    std::vector<engine::ecs::Entity> _heldBack;
    std::vector<ExplosionEvent> _chained;
};
