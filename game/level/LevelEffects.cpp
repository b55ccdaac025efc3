/*
 * Fetches effects by pool name for the level systems. Play builds on Spawn and does nothing more
 * when that returns null, so its callers need no check of their own.
 */
#include "game/level/LevelEffects.h"

#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Object.h"
#include "game/level/ObjectPoolController.h"

#include <glm/gtc/quaternion.hpp>

namespace LevelEffects {

engine::scene::Object* Spawn(const std::string& pool, glm::vec3 at) {
    ObjectPoolController* pools = ObjectPoolController::Instance();
    if (!pools) {
        engine::Log::Write("No ObjectPoolController in the scene; the " + pool + " effect is left out.");
        return nullptr;
    }
    // glm::quat takes w first, so this is the identity rotation.
    return pools->SpawnFromPool(pool, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void Play(const std::string& pool, glm::vec3 at) {
    if (engine::scene::Object* fx = Spawn(pool, at)) {
        // An object without a particle system is still spawned and placed; only the play step is
        // skipped.
        if (auto* particles = fx->GetComponent<engine::render::ParticleSystem>()) {
            particles->Play();
        }
    }
}

} // namespace LevelEffects
