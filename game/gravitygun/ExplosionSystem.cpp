/*
 * Resolves the frame's ExplosionEvents. Run first raises again the blasts stored by its previous
 * run, then applies each event in the filter, and last moves the events that appeared meanwhile
 * into storage. Blast collects the colliders in range and hands them one by one to Reach, which
 * chooses the reaction by the object's tag. _done records the events already applied, which is how
 * HoldBackChained tells them from new ones.
 */
#include "game/gravitygun/ExplosionSystem.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Fracture.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraShake.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Object.h"
#include "game/core/RuntimeData.h"
#include "game/core/SceneData.h"
#include "game/core/StaticData.h"
#include "game/core/components/BossDamageEvent.h"
#include "game/core/components/CollisionEvent.h"
#include "game/core/components/PlayerDamageEvent.h"
#include "game/enemies/Enemy.h"
#include "game/gravitygun/Bomb.h"
#include "game/level/ObjectPoolController.h"
#include "game/player/Player.h"
#include "game/ui/AudioPlayer.h"

#include <algorithm>
#include <string>

namespace {

const std::string BombFX = "bombExplosionFX";
const std::string MiniBombFX = "miniBombExplosionFX";

void BreakIfBreakable(engine::scene::Object& object) {
    if (auto* fracture = object.GetComponent<engine::physics::Fracture>()) {
        fracture->Break();
    }
}

void PlayFX(const std::string& pool, glm::vec3 position) {
    ObjectPoolController* pools = ObjectPoolController::Instance();
    if (!pools) {
        return; // a level without pools shows no blast
    }
    if (engine::scene::Object* fx = pools->SpawnFromPool(pool, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f))) {
        if (auto* particles = fx->GetComponent<engine::render::ParticleSystem>()) {
            particles->Play();
        }
    }
}

} // namespace

void ExplosionSystem::Run() {
    // This comes before the empty check because a chained blast may be the only one this frame.
    // The list is cleared straight after, since HoldBackChained fills it again at the end of the
    // run.
    for (const ExplosionEvent& chained : _chained) {
        World->Get<ExplosionEvent>(World->NewEntity()) = chained;
    }
    _chained.clear();
    if (_filter.empty()) {
        return;
    }
    _done.clear();
    for (engine::ecs::Entity e : _filter) {
        _done.push_back(e);
        Blast(_filter.Get<ExplosionEvent>(e));
    }
    HoldBackChained();
}

void ExplosionSystem::Blast(const ExplosionEvent& blast) {
    const bool mini = blast.BombType == BombType::MiniBomb;
    // With an ExplosionRadius of 6, a bomb reaches 6 and a mini bomb 3.
    const float radius = mini ? Static->ExplosionRadius * 0.5f : Static->ExplosionRadius;
    engine::physics::Physics::OverlapSphere(blast.Position, radius, _reached);
    for (engine::physics::Collider* collider : _reached) {
        Reach(*collider, blast);
    }
    if (AudioPlayer* audio = Runtime ? Runtime->AudioPlayer.Get() : nullptr) {
        audio->PlayExplosion(mini);
    }
    Shake(mini ? MiniBombShake : BombShake);
}

void ExplosionSystem::Reach(engine::physics::Collider& collider, const ExplosionEvent& blast) {
    engine::scene::Object& object = collider.GetObject();
    const std::string& tag = object.Tag;
    // An object carries one tag, so normally a single branch acts; a collider with none of these
    // tags goes straight on to the effect at the end.
    if (tag == "Target") {
        BreakIfBreakable(object);
    }
    if (tag == "Enemy") {
        if (const Enemy* enemy = object.GetComponent<Enemy>(); enemy && World->IsAlive(enemy->Entity)) {
            // The event sits on the enemy's own entity, so an enemy reached by two blasts in one
            // frame still has one CollisionEvent, holding the later values.
            CollisionEvent& hit = World->Get<CollisionEvent>(enemy->Entity);
            hit.Collider = &collider;
            hit.CollisionPosition = collider.GetTransform().GetPosition();
            // CollisionSystem reads the normal as Euler angles, so zero gives the identity
            // rotation and the dust stands upright.
            hit.CollisionNormal = glm::vec3(0.0f);
            hit.EventType = TriggerEventType::Enter;
            hit.ImpactForce = 0.0f; // the blast has its own sound and shake
        }
    }
    if (tag == "Wall") {
        BreakIfBreakable(object);
    }
    if (tag == "Bomb") {
        if (Bomb* bomb = object.GetComponent<Bomb>()) {
            // The bomb raises its own ExplosionEvent while Run is still looping; HoldBackChained
            // picks that event up afterwards.
            bomb->Explosion(object.GetTransform().GetPosition());
        }
    }
    if (tag == "Boss") {
        // A new entity for each hit keeps hits apart: two blasts reaching a boss in one frame
        // leave two events, not one overwritten.
        World->Get<BossDamageEvent>(World->NewEntity()).Position = object.GetTransform().GetPosition();
    }
    // Mini bombs leave here, ahead of the player check, and that order is what keeps them from
    // hurting the player.
    if (blast.BombType == BombType::MiniBomb) {
        PlayFX(MiniBombFX, blast.Position);
        return;
    }
    // The tag alone is not enough: a collider tagged "Player" on an object without the Player
    // component costs no hit.
    if (tag == "Player" && object.GetComponent<Player>()) {
        World->Get<PlayerDamageEvent>(World->NewEntity());
    }
    PlayFX(BombFX, blast.Position);
}

void ExplosionSystem::Shake(float strength) {
    engine::render::Camera* camera = Scene ? Scene->Camera.Get() : nullptr;
    if (!camera) {
        return;
    }
    if (auto* shaker = camera->GetObject().GetComponent<engine::render::CameraShake>()) {
        shaker->Shake(strength);
    }
}

void ExplosionSystem::HoldBackChained() {
    // The filter is unlocked again: blasts that bombs raised during the loop have joined it.
    _heldBack.clear();
    for (engine::ecs::Entity e : _filter) {
        // If the loop applied entities 1 and 2 and a bomb raised 3 meanwhile, only 3 is missing
        // from _done and is held back.
        if (std::find(_done.begin(), _done.end(), e) == _done.end()) {
            _heldBack.push_back(e);
        }
    }
    // Removing the component takes the entity out of _filter, so this waits until the walk over
    // the filter is finished. The event is copied before Del, because its data is gone afterwards.
    for (engine::ecs::Entity e : _heldBack) {
        _chained.push_back(World->Get<ExplosionEvent>(e));
        World->Del<ExplosionEvent>(e);
    }
}
