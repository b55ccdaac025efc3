/*
 * Answers ImmolationEvents with a fire burst and a coin from the pools at the event's position,
 * then asks for one explosion sound for the whole frame. The events are only read here, not
 * removed.
 */
#include "game/gravitygun/ImmolationSystem.h"

#include "engine/render/ParticleSystem.h"
#include "engine/scene/Object.h"
#include "game/core/RuntimeData.h"
#include "game/level/ObjectPoolController.h"
#include "game/ui/AudioPlayer.h"

#include <string>

namespace {
const std::string FirePool = "enemyExplosionFX";
const std::string CoinPool = "coin";
} // namespace

void ImmolationSystem::Run() {
    if (_filter.empty()) {
        return;
    }
    ObjectPoolController* pools = ObjectPoolController::Instance();
    for (engine::ecs::Entity e : _filter) {
        if (!pools) {
            // Leaves the loop only, so the sound below still plays.
            break; // a level without pools shows nothing
        }
        const glm::vec3 position = _filter.Get<ImmolationEvent>(e).Position;
        const glm::quat upright(1.0f, 0.0f, 0.0f, 0.0f);
        engine::scene::Object* fx = pools->SpawnFromPool(FirePool, position, upright);
        // Spawned before fx is tested, so a missing burst does not cost the player the coin.
        pools->SpawnFromPool(CoinPool, position, upright);
        if (fx) {
            if (auto* particles = fx->GetComponent<engine::render::ParticleSystem>()) {
                particles->Play();
            }
        }
    }
    if (AudioPlayer* audio = Runtime ? Runtime->AudioPlayer.Get() : nullptr) {
        // The argument true picks the mini bomb's sound, as in ExplosionSystem.
        audio->PlayExplosion(true);
    }
}
