/*
 * Answers money events with a chime and a pooled particle effect at the event's position. The
 * audio player is looked up once per run, and the pooled object is already placed when its
 * particles start.
 */
#include "game/level/MoneyCollectFXSystem.h"

#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/RuntimeData.h"
#include "game/level/ObjectPoolController.h"
#include "game/ui/AudioPlayer.h"

void MoneyCollectFXSystem::Run() {
    AudioPlayer* audio = Runtime ? Runtime->AudioPlayer.Get() : nullptr;
    for (engine::ecs::Entity e : _filter) {
        // The chime does not wait for the effect, so it still sounds when the pool has nothing to
        // give.
        if (audio) {
            audio->PlayCoin();
        }
        ObjectPoolController* pools = ObjectPoolController::Instance();
        if (!pools) {
            engine::Log::Write("No ObjectPoolController in the scene; the coin pick-up effect is left out.");
            return;
        }
        // Nothing comes back for a pool the scene lacks (already logged): no effect then.
        engine::scene::Object* fx =
            pools->SpawnFromPool("coinCollectFX", _filter.Get<MoneyCollectEvent>(e).Position, glm::quat(1, 0, 0, 0));
        if (!fx) {
            continue;
        }
        if (auto* particles = fx->GetComponent<engine::render::ParticleSystem>()) {
            particles->Play();
        }
    }
}
