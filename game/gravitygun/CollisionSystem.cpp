#include "game/gravitygun/CollisionSystem.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraShake.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Object.h"
#include "game/core/SceneData.h"
#include "game/level/ObjectPoolController.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>

void CollisionSystem::Run() {
    _shown.clear();
    float shake = 0.0f;
    for (engine::ecs::Entity e : _filter) {
        const CollisionEvent& event = _filter.Get<CollisionEvent>(e);
        const engine::physics::Collider* collider = event.Collider.Get();
        const engine::physics::Rigidbody* body = collider ? collider->AttachedRigidbody() : nullptr;
        if (body) {
            const float momentum = body->GetMass() * event.Speed;
            if (momentum >= ShakeFrom) {
                shake = std::max(shake, std::min(1.0f, momentum / ShakeFull));
            }
        }
        const bool near = std::any_of(_shown.begin(), _shown.end(), [&](const glm::vec3& p) {
            return glm::distance(p, event.CollisionPosition) < SameSpot;
        });
        if (near || static_cast<int>(_shown.size()) >= MaxEffectsPerFrame) {
            continue;
        }
        ObjectPoolController* pools = ObjectPoolController::Instance();
        if (!pools) {
            continue; // a level without pools shows no dust
        }
        // The dust rises off the surface that was hit.
        const glm::vec3 up = glm::length(event.CollisionNormal) > 1e-4f ? glm::normalize(event.CollisionNormal)
                                                                          : glm::vec3(0.0f, 1.0f, 0.0f);
        const glm::quat facing(glm::vec3(0.0f, 1.0f, 0.0f), up);
        engine::scene::Object* fx = pools->SpawnFromPool("collisionFX", event.CollisionPosition, facing);
        _shown.push_back(event.CollisionPosition);
        if (!fx) {
            continue; // the pool is missing (already logged)
        }
        if (auto* particles = fx->GetComponent<engine::render::ParticleSystem>()) {
            particles->Play();
        }
    }
    if (shake > 0.0f && Scene) {
        if (engine::render::Camera* camera = Scene->Camera.Get()) {
            if (auto* shaker = camera->GetObject().GetComponent<engine::render::CameraShake>()) {
                shaker->Shake(shake);
            }
        }
    }
}
