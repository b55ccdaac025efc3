/*
 * Turns alerted enemies by setting their whole rotation from a heading flattened to the ground, so
 * a target higher up does not tilt them. The heading is taken from current positions and not from
 * DirectionComponent, which is zero within reach, so an enemy that stands and fights still turns.
 */
#include "game/enemies/EnemyRotateToPlayerSystem.h"

#include "engine/render/ParticleSystem.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "game/core/RuntimeData.h"
#include "game/enemies/Enemy.h"
#include "game/player/LookRotation.h"
#include "game/player/Player.h"

void EnemyRotateToPlayerSystem::Run() {
    // Headings come from TargetComponent, yet without a player the whole pass is skipped and
    // enemies keep their last rotation.
    if (!Runtime->Player) {
        return;
    }
    for (engine::ecs::Entity e : _filter) {
        Enemy* enemy = _filter.Get<EnemyComponent>(e).Enemy.Get();
        engine::scene::Transform* target = _filter.Get<TargetComponent>(e).Target.Get();
        if (!enemy || !target) {
            continue;
        }
        const glm::vec3 t = target->GetPosition();
        const glm::vec3 p = enemy->GetTransform().GetPosition();
        const glm::vec3 d(t.x - p.x, 0.0f, t.z - p.z);
        // Standing right on the target gives no heading; the last one is kept.
        if (glm::dot(d, d) > 1e-10f) {
            enemy->GetTransform().SetRotation(LookRotation(d));
        }
        if (engine::render::ParticleSystem* emotion = enemy->Emotion.Get()) {
            engine::scene::Object& shown = emotion->GetObject();
            // Activated only when off, so the call is not repeated each frame. Nothing here
            // switches the effect off again.
            if (!shown.ActiveSelf()) {
                shown.SetActive(true);
            }
        }
    }
}
