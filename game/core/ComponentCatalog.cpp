#include "game/core/ComponentCatalog.h"

#include "engine/core/TypeName.h"
#include "engine/ecs/World.h"
#include "game/core/components/AnimatorComponent.h"
#include "game/core/components/AttackEvent.h"
#include "game/core/components/AttackToPlayerEvent.h"
#include "game/core/components/BossDamageEvent.h"
#include "game/core/components/BoyComponent.h"
#include "game/core/components/ChangeGameStateEvent.h"
#include "game/core/components/CoinRef.h"
#include "game/core/components/CollisionBulletEvent.h"
#include "game/core/components/CollisionEvent.h"
#include "game/core/components/DamageEvent.h"
#include "game/core/components/DeadEvent.h"
#include "game/core/components/DeadFlag.h"
#include "game/core/components/DirectionComponent.h"
#include "game/core/components/EnemyComponent.h"
#include "game/core/components/ExplosionEvent.h"
#include "game/core/components/FindTargetsEvent.h"
#include "game/core/components/HealthComponent.h"
#include "game/core/components/ImmolationEvent.h"
#include "game/core/components/InputComponent.h"
#include "game/core/components/LoadNextLevelEvent.h"
#include "game/core/components/LoseEvent.h"
#include "game/core/components/MoneyCollectEvent.h"
#include "game/core/components/MoneyUpdateEvent.h"
#include "game/core/components/MoveComponent.h"
#include "game/core/components/MoveToLiftComponent.h"
#include "game/core/components/NavMeshComponent.h"
#include "game/core/components/OpenChestEvent.h"
#include "game/core/components/OpenDoorEvent.h"
#include "game/core/components/OverloadFlag.h"
#include "game/core/components/PlayerComponent.h"
#include "game/core/components/PlayerDamageEvent.h"
#include "game/core/components/RestartEvent.h"
#include "game/core/components/RigidbodyComponent.h"
#include "game/core/components/RotateComponent.h"
#include "game/core/components/SecretEvent.h"
#include "game/core/components/SelectedTargetComponent.h"
#include "game/core/components/ShootEvent.h"
#include "game/core/components/SpawnEvent.h"
#include "game/core/components/StartGameEvent.h"
#include "game/core/components/SwitchCameraEvent.h"
#include "game/core/components/TargetComponent.h"
#include "game/core/components/TimeComponent.h"
#include "game/core/components/TriggerEvent.h"
#include "game/core/components/UpdateEvent.h"
#include "game/core/components/UpdateUpgradeButtonsEvent.h"
#include "game/core/components/WalkComponent.h"
#include "game/core/components/WalkEvent.h"
#include "game/core/components/WinEvent.h"
#include "game/core/components/WinFlag.h"

namespace {

template <class... T>
bool AddByName(engine::ecs::World& world, engine::ecs::Entity entity, std::string_view typeName) {
    return ((engine::TypeNameOf<T>() == typeName ? (world.Get<T>(entity), true) : false) || ...);
}

} // namespace

bool AddComponentByName(engine::ecs::World& world, engine::ecs::Entity entity, std::string_view typeName) {
    return AddByName<AnimatorComponent, AttackEvent, AttackToPlayerEvent, BossDamageEvent, BoyComponent,
                     ChangeGameStateEvent, CoinRef, CollisionBulletEvent, CollisionEvent, DamageEvent,
                     DeadEvent, DeadFlag, DirectionComponent, EnemyComponent, ExplosionEvent,
                     FindTargetsEvent, HealthComponent, ImmolationEvent, InputComponent, LoadNextLevelEvent,
                     LoseEvent, MoneyCollectEvent, MoneyUpdateEvent, MoveComponent, MoveToLiftComponent,
                     NavMeshComponent, OpenChestEvent, OpenDoorEvent, OverloadFlag, PlayerComponent,
                     PlayerDamageEvent, RestartEvent, RigidbodyComponent, RotateComponent, SecretEvent,
                     SelectedTargetComponent, ShootEvent, SpawnEvent, StartGameEvent, SwitchCameraEvent,
                     TargetComponent, TimeComponent, TriggerEvent, UpdateEvent, UpdateUpgradeButtonsEvent,
                     WalkComponent, WalkEvent, WinEvent, WinFlag>(world, entity, typeName);
}
