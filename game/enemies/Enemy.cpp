/*
 * Ties an enemy's scene component to its entity in the level's world. Start launches CreateEntity,
 * which a frame later attaches the components the enemy systems filter on and copies the scene
 * references into them. From then on the attack clip drives the rest: StateAttack and StateIdle
 * switch the state those systems read, and PlayerAttack raises a blow as an event.
 */
#include "game/enemies/Enemy.h"

#include "engine/core/Log.h"
#include "engine/ecs/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "game/core/Service.h"
#include "game/core/components/AnimatorComponent.h"
#include "game/core/components/AttackToPlayerEvent.h"
#include "game/core/components/BoyComponent.h"
#include "game/core/components/DirectionComponent.h"
#include "game/core/components/EnemyComponent.h"
#include "game/core/components/NavMeshComponent.h"
#include "game/core/components/RotateComponent.h"
#include "game/enemies/EnemyStats.h"
#include "game/enemies/FieldOfView.h"
#include "game/enemies/Weapon.h"
#include "game/gravitygun/Ragdoll.h"
#include "game/player/Boy.h"

ENGINE_REFLECT(Enemy);

void Enemy::Reflect(engine::scene::TypeBuilder<Enemy>& type) {
    using E = Enemy;
    // These strings are the names that level data and animation events refer to, so a renamed one
    // no longer matches existing data. Entity is not listed, since it is made at run time.
    type.Field("EnemyStats", &E::EnemyStats)
        .Field("EnemyState", &E::EnemyState)
        .Field("Boy", &E::Boy)
        .Field("Collider", &E::Collider)
        .Field("ShootPoint", &E::ShootPoint)
        .Field("FieldOfView", &E::FieldOfView)
        .Field("SpriteTrigger", &E::SpriteTrigger)
        .Field("WalkToPoints", &E::WalkToPoints)
        .Field("NavMeshAgent", &E::NavMeshAgent)
        .Field("SpawnKey", &E::SpawnKey)
        .Field("SpawnCoinsCount", &E::SpawnCoinsCount)
        .Field("MeshRenderer", &E::MeshRenderer)
        .Field("Emotion", &E::Emotion)
        .Field("DeadMaterial", &E::DeadMaterial)
        .Field("Crown", &E::Crown)
        .Field("Drop", &E::Drop)
        .Field("Weapon", &E::Weapon)
        .Method("StateAttack", &E::StateAttack)
        .Method("PlayerAttack", &E::PlayerAttack)
        .Method("StateIdle", &E::StateIdle);
}

::EnemyType Enemy::GetEnemyType() const {
    // Without stats the enemy is handled by EnemyAttackSystem and passed over by EnemyShootSystem,
    // which accepts only Ranger.
    const ::EnemyStats* stats = EnemyStats.Get();
    return stats ? stats->EnemyType : ::EnemyType::Melee;
}

void Enemy::Awake() {
    // The body starts animated, not limp.
    if (::Boy* body = Boy.Get()) {
        if (::Ragdoll* ragdoll = body->Ragdoll.Get()) {
            ragdoll->RagdollDisable();
        }
    }
}

void Enemy::Start() { StartRoutine(CreateEntity()); }

engine::routine::Routine Enemy::CreateEntity() {
    // The level's world is made in Game's start; one frame later it is there whatever the order.
    co_await engine::routine::NextFrame{};

    engine::ecs::World* world = Service<engine::ecs::World>::Get();
    if (!world) {
        engine::Log::Write("Enemy on '" + GetObject().Path() + "' found no running level; it makes no entity");
        co_return;
    }
    // Missing stats are only reported and the entity is still made; the enemy systems then take 0
    // for its cooldown and reach.
    if (!EnemyStats) {
        engine::Log::Write("Enemy on '" + GetObject().Path() + "' has no EnemyStats; it fights as a melee enemy");
    }
    Entity = world->NewEntity();
    world->Get<EnemyComponent>(Entity).Enemy = this;
    world->Get<DirectionComponent>(Entity).Direction = glm::vec3(0.0f);
    // Get adds a component the entity lacks, so the bare call is enough for
    // EnemyRotateToPlayerSystem's filter. TargetComponent and TimeComponent are not added here:
    // EnemyFindPlayerSystem does that once the enemy notices the player, and until then the chase
    // and attack filters pass it over.
    world->Get<RotateComponent>(Entity);
    world->Get<BoyComponent>(Entity).Boy = Boy;
    world->Get<NavMeshComponent>(Entity).NavMeshAgent = NavMeshAgent;
    AnimatorComponent& animator = world->Get<AnimatorComponent>(Entity);
    if (::Boy* body = Boy.Get()) {
        animator.Animator = body->Animator;
    }
}

// While this state lasts, EnemyAttackSystem starts no swing and EnemyMoveToPlayerSystem keeps the
// agent still. Only StateIdle ends it, so a clip that calls this one must call that one too.
void Enemy::StateAttack() { EnemyState = ::EnemyState::Attack; }

void Enemy::StateIdle() { EnemyState = ::EnemyState::Idle; }

void Enemy::PlayerAttack() {
    engine::ecs::World* world = Service<engine::ecs::World>::Get();
    if (!world) {
        return;
    }
    // The blow gets an entity of its own, so several blows in one frame stay separate events. It
    // carries the position and the stats, so its reader does not need the Enemy.
    AttackToPlayerEvent& blow = world->Get<AttackToPlayerEvent>(world->NewEntity());
    blow.Position = GetTransform().GetPosition();
    blow.EnemyStats = EnemyStats;
}
