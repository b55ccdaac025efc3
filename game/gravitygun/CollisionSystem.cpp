#include "game/gravitygun/CollisionSystem.h"

#include "engine/render/Camera.h"
#include "engine/render/CameraShake.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Object.h"
#include "game/core/RuntimeData.h"
#include "game/core/SceneData.h"
#include "game/level/ObjectPoolController.h"
#include "game/ui/AudioPlayer.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <functional>

void CollisionSystem::Run() {
    if (_filter.empty()) {
        return;
    }
    _forces.clear();
    _shown.clear();
    for (engine::ecs::Entity e : _filter) {
        const CollisionEvent& event = _filter.Get<CollisionEvent>(e);
        _forces.push_back(event.ImpactForce);
        PlayDust(event);
    }
    // The player hears the hardest knocks of a frame, not the first ones the filter holds.
    std::sort(_forces.begin(), _forces.end(), std::greater<>());
    PlaySounds();
    const float hardest = _forces.front();
    if (hardest >= ShakeFrom && Scene) {
        if (engine::render::Camera* camera = Scene->Camera.Get()) {
            if (auto* shaker = camera->GetObject().GetComponent<engine::render::CameraShake>()) {
                shaker->Shake(std::min(1.0f, hardest / ShakeFull));
            }
        }
    }
}

void CollisionSystem::PlaySounds() {
    AudioPlayer* audio = Runtime ? Runtime->AudioPlayer.Get() : nullptr;
    if (!audio) {
        return;
    }
    for (const float force : _forces) {
        if (!audio->PlayImpact(force)) {
            break;
        }
    }
}

void CollisionSystem::PlayDust(const CollisionEvent& event) {
    const bool near = std::any_of(_shown.begin(), _shown.end(), [&](const glm::vec3& p) {
        return glm::distance(p, event.CollisionPosition) < SameSpot;
    });
    ObjectPoolController* pools = ObjectPoolController::Instance();
    if (near || static_cast<int>(_shown.size()) >= MaxEffectsPerFrame || !pools) {
        return; // a level without pools shows no dust
    }
    // The normal's components, read as Euler angles in degrees, turn the effect: a hit on the
    // ground or a wall leaves it almost upright.
    const glm::quat facing(glm::radians(event.CollisionNormal));
    engine::scene::Object* fx = pools->SpawnFromPool("collisionFX", event.CollisionPosition, facing);
    _shown.push_back(event.CollisionPosition);
    if (!fx) {
        return; // the pool is missing (already logged)
    }
    if (auto* particles = fx->GetComponent<engine::render::ParticleSystem>()) {
        particles->Play();
    }
}
