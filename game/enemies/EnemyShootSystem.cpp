/*
 * Fires for ranged enemies. The first in filter order that is ready and sees the player takes a
 * bullet and a flash from the pools, plays the sound and restarts its timer. The pass then ends,
 * so at most one enemy fires per frame, and the others keep their timers and get their turn in
 * later frames. Aim comes from the enemy's own rotation, which EnemyRotateToPlayerSystem sets.
 */
#include "game/enemies/EnemyShootSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "game/core/RuntimeData.h"
#include "game/core/StaticData.h"
#include "game/enemies/Bullet.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyStats.h"
#include "game/enemies/FieldOfView.h"
#include "game/level/ObjectPoolController.h"
#include "game/ui/AudioPlayer.h"

namespace {

void PlayParticles(engine::scene::Object& fx) {
    if (auto* particles = fx.GetComponent<engine::render::ParticleSystem>()) {
        particles->Play();
    }
}

} // namespace

void EnemyShootSystem::Run() {
    const float now = static_cast<float>(engine::Time::GameTime());
    for (engine::ecs::Entity e : _filter) {
        const ::Enemy* enemy = _filter.Get<EnemyComponent>(e).Enemy.Get();
        if (!enemy || enemy->GetEnemyType() != EnemyType::Ranger) {
            continue;
        }
        TimeComponent& cooldown = _filter.Get<TimeComponent>(e);
        const ::FieldOfView* view = enemy->FieldOfView.Get();
        // Having a target is not enough: an enemy alerted by hearing alone holds its fire until
        // its view has the player.
        if (!(cooldown.Time < now) || !view || !view->PlayerTarget) {
            continue;
        }
        // A ranged enemy without a shoot point fires from its own place.
        const engine::scene::Transform* muzzle = enemy->ShootPoint.Get();
        const engine::scene::Transform& from = muzzle ? *muzzle : enemy->GetTransform();
        const glm::vec3 position = from.GetPosition();
        const glm::quat rotation = from.GetRotation();

        ObjectPoolController* pools = ObjectPoolController::Instance();
        if (!pools) {
            // The flag keeps this to one message; otherwise it would be written in each frame with
            // an enemy ready to fire.
            if (!_toldNoPools) {
                engine::Log::Write("No ObjectPoolController in the scene; enemies cannot fire.");
                _toldNoPools = true;
            }
            return;
        }
        if (engine::scene::Object* shot = pools->SpawnFromPool("bullet", position, rotation)) {
            const Bullet* bullet = shot->GetComponent<Bullet>();
            if (engine::physics::Rigidbody* body = bullet ? bullet->Rigidbody.Get() : nullptr) {
                // The bullet starts at the shoot point but flies along the enemy's forward, so a
                // tilted shoot point does not turn the shot aside. Setting the velocity also
                // replaces whatever the pooled body had left from its last flight.
                body->SetVelocity(enemy->GetTransform().Forward() * Static->BulletSpeed);
            }
        }
        if (engine::scene::Object* flash = pools->SpawnFromPool("shootFX", position, rotation)) {
            PlayParticles(*flash);
        }
        if (AudioPlayer* audio = Runtime ? Runtime->AudioPlayer.Get() : nullptr) {
            audio->PlayEnemyShot();
        }
        // Restarted even when the pool gave no bullet, so the attempt and its sound are not
        // repeated in the next frame unless the cooldown is 0.
        cooldown.Time = now + (enemy->EnemyStats ? enemy->EnemyStats->AttackCooldown : 0.0f);
        return;
    }
}
