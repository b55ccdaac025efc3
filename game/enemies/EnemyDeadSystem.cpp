/*
 * Carries out an enemy's death in one pass. Run takes living enemies with a DamageEvent, lets Kill
 * change their scene objects, and then adds DeadFlag, which the filters of the other enemy systems
 * exclude as well. Kill switches off what made the enemy act, frees the ragdoll and then asks
 * HitDirection for the push, which is worked out from the hit, boss and blast events present in
 * the frame. Scene references are tested before use, so an enemy that lacks some of them still
 * dies.
 */
#include "game/enemies/EnemyDeadSystem.h"

#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"
#include "game/core/RuntimeData.h"
#include "game/core/StaticData.h"
#include "game/core/components/DeadEvent.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/FieldOfView.h"
#include "game/gravitygun/GunLayers.h"
#include "game/gravitygun/Ragdoll.h"
#include "game/level/ObjectPoolController.h"
#include "game/player/Boy.h"
#include "game/ui/AudioPlayer.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <limits>
#include <vector>

namespace {

/// Hit points closer than this to the enemy's middle, across the ground, tell no direction, metres.
constexpr float NoDirection = 0.05f;

// Unit vector between two points with the height left out: from (0, 5, 0) to (3, 1, 4) the
// difference flattens to (3, 0, 4), length 5, and gives (0.6, 0, 0.8).
std::optional<glm::vec3> Across(glm::vec3 from, glm::vec3 to) {
    glm::vec3 d = to - from;
    d.y = 0.0f;
    const float length = glm::length(d);
    // The negated comparison also turns a NaN length into no direction.
    if (!(length > NoDirection)) {
        return std::nullopt;
    }
    return d / length;
}

/// The dead look wins over a colour the renderer was given (from its file, a tint or a flash).
void PutOnDeadLook(engine::render::MeshRenderer& renderer, engine::render::Material& dead) {
    // A tween still running on this renderer could write its colour over the dead look, so tweens
    // are stopped before the material is changed.
    if (engine::Engine* engine = engine::Engine::Current()) {
        if (auto* tweens = engine->GetModule<engine::tween::Tweens>()) {
            tweens->KillAll(renderer);
        }
    }
    renderer.SetEveryMaterial(&dead);
    if (renderer.HasOwnMaterial()) {
        renderer.SetColor(dead.Color);
    }
}

} // namespace

void EnemyDeadSystem::Run() {
    // The loop adds DeadFlag, which this same filter excludes, so it relies on the filter allowing
    // such a change while it is walked.
    for (engine::ecs::Entity e : _filter) {
        if (Enemy* enemy = _filter.Get<EnemyComponent>(e).Enemy.Get()) {
            Kill(e, *enemy);
        }
        // Marked even without its behaviour: death is final whatever is left of the enemy.
        World->Get<DeadFlag>(e);
        World->Get<DeadEvent>(e);
    }
}

void EnemyDeadSystem::Kill(engine::ecs::Entity e, Enemy& enemy) {
    ::Boy* boy = enemy.Boy.Get();
    if (auto* agent = enemy.NavMeshAgent.Get()) {
        agent->SetEnabled(false);
    }
    // An animator left running would go on posing the parts that physics is about to move, so it
    // is switched off before the ragdoll is enabled.
    if (boy && boy->Animator) {
        boy->Animator->SetEnabled(false);
    }
    if (auto* collider = enemy.Collider.Get()) {
        collider->SetEnabled(false);
    }
    if (auto* trigger = enemy.SpriteTrigger.Get()) {
        trigger->SetEnabled(false);
    }
    if (FieldOfView* view = enemy.FieldOfView.Get(); view && view->viewMeshFilter) {
        view->viewMeshFilter->GetObject().SetActive(false);
    }
    if (boy && boy->Rigidbody) {
        boy->Rigidbody->GetObject().SetLayer(GunLayers::Released);
    }
    if (::Ragdoll* ragdoll = boy ? boy->Ragdoll.Get() : nullptr) {
        // Both calls come before the push, because a kinematic body does not respond to forces.
        // Without a hit direction the ragdoll is left to drop where it stands.
        ragdoll->RagdollEnable();
        ragdoll->KinematicDisable();
        // The body goes down the way it was struck.
        if (const std::optional<glm::vec3> along = HitDirection(e, enemy)) {
            // VelocityChange leaves mass out, so heavy and light parts gain the same speed and the
            // body flies as one. A hit along (0.6, 0, 0.8) gives each part (2.4, 2, 3.2).
            const glm::vec3 push = *along * ThrowSpeed + glm::vec3(0.0f, ThrowLift, 0.0f);
            for (const auto& part : ragdoll->Rigidbodes) {
                if (engine::physics::Rigidbody* body = part.Get()) {
                    body->AddForce(push, engine::physics::ForceMode::VelocityChange);
                }
            }
        }
    }
    engine::render::MeshRenderer* look = enemy.MeshRenderer.Get();
    if (engine::render::Material* dead = enemy.DeadMaterial.Get(); look && dead) {
        PutOnDeadLook(*look, *dead);
    }

    const glm::vec3 position = enemy.GetTransform().GetPosition();
    ObjectPoolController* pools = ObjectPoolController::Instance();
    if (pools && enemy.SpawnCoinsCount > 0) {
        // The force is the same for each coin, so it is worked out once. Static is used without a
        // test because the constructor asks Injects for it; Runtime is not asked for and is tested
        // below.
        const glm::vec3 force = Static->PowerForce * Static->VectorForce;
        for (int32_t i = 0; i < enemy.SpawnCoinsCount; ++i) {
            engine::scene::Object* coin = pools->SpawnFromPool("coin", position, glm::quat(1, 0, 0, 0));
            if (!coin) {
                break; // no coin pool (already logged)
            }
            if (auto* body = coin->GetComponent<engine::physics::Rigidbody>()) {
                body->AddForce(force);
            }
        }
    }
    for (const auto& drop : enemy.Drop) {
        if (engine::scene::Object* object = drop.Get()) {
            // Detached before it is switched on: as a child, the drop would move with the enemy's
            // object and be hidden along with it.
            object->GetTransform().SetParent(nullptr, true);
            object->SetActive(true);
        }
    }
    if (AudioPlayer* audio = Runtime ? Runtime->AudioPlayer.Get() : nullptr) {
        audio->PlayEnemyDeath();
    }
}

// Asks the sources in turn, and one that lies within NoDirection of the middle passes the question
// to the next. Directions run from the source to the middle, so a contact at (2, 0, 0) on an enemy
// at the origin throws it along (-1, 0, 0).
std::optional<glm::vec3> EnemyDeadSystem::HitDirection(engine::ecs::Entity e, const Enemy& enemy) {
    const glm::vec3 middle = enemy.GetTransform().GetPosition();
    // The contact point lies on the side the blow came from; a blast's own event gives none.
    if (const auto* hit = World->TryGet<CollisionEvent>(e); hit && hit->Collider) {
        if (auto along = Across(hit->CollisionPosition, middle)) {
            return along;
        }
    }
    if (const auto* boss = World->TryGet<BossDamageEvent>(e)) {
        if (auto along = Across(boss->Position, middle)) {
            return along;
        }
    }
    // Needs no TryGet: _filter includes DamageEvent, so the component is there.
    if (auto along = Across(_filter.Get<DamageEvent>(e).Position, middle)) {
        return along;
    }
    // Caught in a blast: away from the nearest one of the frame.
    std::optional<glm::vec3> away;
    float nearest = std::numeric_limits<float>::infinity();
    for (engine::ecs::Entity blast : _blasts) {
        const glm::vec3 at = _blasts.Get<ExplosionEvent>(blast).Position;
        const float distance = glm::distance(at, middle);
        // Distance counts height, while the direction leaves it out. The nearest value moves only
        // when a blast also gives a direction, so one right under the enemy does not shut out
        // another 3 m away.
        if (distance < nearest) {
            if (auto along = Across(at, middle)) {
                nearest = distance;
                away = along;
            }
        }
    }
    return away;
}
