/*
 * Runs each opened chest as a timed count of coins. The chest's entity carries the count and the
 * time of its next coin, and it loses its event when the count is reached, which takes it out of
 * the filter.
 */
#include "game/level/OpenChestSystem.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ecs/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"
#include "game/core/StaticData.h"
#include "game/level/LevelEffects.h"

void OpenChestSystem::Run() {
    const double now = engine::Time::GameTime();
    for (engine::ecs::Entity e : _filter) {
        TimeComponent& time = _filter.Get<TimeComponent>(e);
        // With a cooldown of 0.1, a coin at 5.0 sets the time to 5.1: a frame at 5.1 is still
        // skipped, one at 5.12 throws.
        if (static_cast<double>(time.Time) + ClockSlack >= now) {
            continue;
        }
        OpenChestEvent& burst = _filter.Get<OpenChestEvent>(e);
        // With a PowerForce of 300 the sideways push lies between -30 and 30; it takes the place
        // of VectorForce.x.
        const float r = engine::Random::Range(-Spread, Spread);
        if (engine::scene::Object* coin = LevelEffects::Spawn("coin", burst.Position)) {
            if (auto* body = coin->GetComponent<engine::physics::Rigidbody>()) {
                body->AddForce(Static->PowerForce * glm::vec3(r, Static->VectorForce.y, Static->VectorForce.z));
            }
        }
        // Counted even when the pool gave no coin, so an empty pool cannot keep a chest going
        // forever.
        ++burst.Count;
        time.Time = static_cast<float>(now + Static->TimeCooldown);
        if (burst.Count >= Static->CoinsToChest) {
            World->Del<OpenChestEvent>(e); // it leaves the filter once the loop ends
        }
    }
}
