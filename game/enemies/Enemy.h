#pragma once

#include "engine/ecs/Entity.h"
#include "engine/ecs/EntityOwner.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"
#include "game/enemies/EnemyState.h"
#include "game/enemies/EnemyType.h"

#include <cstdint>
#include <vector>

namespace engine::nav {
class NavMeshAgent;
}
namespace engine::physics {
class Collider;
}
namespace engine::render {
class Material;
class MeshRenderer;
class ParticleSystem;
} // namespace engine::render
namespace engine::scene {
class Object;
class Transform;
} // namespace engine::scene
class Boy;
class EnemyStats;
class FieldOfView;
class Weapon;

/// An enemy of the level: what the enemy systems read, set in the level file. It makes its
/// entity one frame after it starts; its attack clip calls the three animation-event methods.
class Enemy : public engine::scene::Component, public engine::ecs::EntityOwner {
public:
    engine::scene::Ref<::EnemyStats> EnemyStats;
    ::EnemyState EnemyState = ::EnemyState::Idle; // written only by the attack clip's events
    engine::ecs::Entity Entity;
    engine::scene::Ref<::Boy> Boy;
    engine::scene::Ref<engine::physics::Collider> Collider; // main collider, off once dead
    engine::scene::Ref<engine::scene::Transform> ShootPoint;
    engine::scene::Ref<::FieldOfView> FieldOfView;
    engine::scene::Ref<engine::render::MeshRenderer> SpriteTrigger; // hidden at death
    std::vector<engine::scene::Ref<engine::scene::Transform>> WalkToPoints;
    engine::scene::Ref<engine::nav::NavMeshAgent> NavMeshAgent;
    bool SpawnKey = false;
    int32_t SpawnCoinsCount = 0;
    engine::scene::Ref<engine::render::MeshRenderer> MeshRenderer; // the body; dead look, boss flash
    engine::scene::Ref<engine::render::ParticleSystem> Emotion;    // on while pursuing
    engine::scene::Ref<engine::render::Material> DeadMaterial;
    engine::scene::Ref<engine::scene::Object> Crown;
    std::vector<engine::scene::Ref<engine::scene::Object>> Drop;
    engine::scene::Ref<::Weapon> Weapon;

    /// Melee when the enemy has no stats (reported once at start).
    ::EnemyType GetEnemyType() const;

    engine::ecs::Entity OwnedEntity() const override { return Entity; }
    void Awake() override;
    void Start() override;

    // Animation events of the attack clip.
    void StateAttack();
    void PlayerAttack();
    void StateIdle();

    static void Reflect(engine::scene::TypeBuilder<Enemy>& type);

private:
    engine::routine::Routine CreateEntity();
};
