/*
 * Turns the frame's DamageEvent and BossDamageEvent entities into pooled particle bursts at their
 * positions. Run walks the ordinary hits first and the boss hits second, both through the same
 * Play helper, and then asks for a single hit sound however many events there were. The events are
 * only read here, not removed.
 */
#include "game/gravitygun/DamageFXSystem.h"

#include "engine/render/ParticleSystem.h"
#include "engine/scene/Object.h"
#include "game/core/RuntimeData.h"
#include "game/level/ObjectPoolController.h"
#include "game/ui/AudioPlayer.h"

#include <string>

namespace {

const std::string HitPool = "hitFX";
const std::string BossPool = "bossFX";

void Play(ObjectPoolController* pools, const std::string& pool, glm::vec3 position) {
    if (!pools) {
        return; // a level without pools shows no sparks
    }
    if (engine::scene::Object* fx = pools->SpawnFromPool(pool, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f))) {
        if (auto* particles = fx->GetComponent<engine::render::ParticleSystem>()) {
            particles->Play();
        }
    }
}

} // namespace

void DamageFXSystem::Run() {
    // Past this check at least one event exists, so the sound at the end needs no test of its own;
    // it plays even in a level without pools.
    if (_damageFilter.empty() && _bossDamageFilter.empty()) {
        return;
    }
    ObjectPoolController* pools = ObjectPoolController::Instance();
    for (engine::ecs::Entity e : _damageFilter) {
        Play(pools, HitPool, _damageFilter.Get<DamageEvent>(e).Position);
    }
    for (engine::ecs::Entity e : _bossDamageFilter) {
        Play(pools, BossPool, _bossDamageFilter.Get<BossDamageEvent>(e).Position);
    }
    if (AudioPlayer* audio = Runtime ? Runtime->AudioPlayer.Get() : nullptr) {
        audio->PlayEnemyHit();
    }
}
