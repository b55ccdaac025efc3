/*
 * Turns a type name known only at run time into a compile-time component type, so that JSON can be
 * written into or read out of an entity's component. Both public functions pass a GameComponents
 * value to a helper that folds over the list, compares each type's engine::TypeNameOf with the
 * requested name and stops at the first match. Writing in goes through Set, which edits a copy and
 * stores it last; reading out goes through WriteRecord. A type absent from the list is reported as
 * unknown by both.
 */
#include "game/core/ComponentCatalog.h"

#include "engine/anim/Animator.h"
#include "engine/core/TypeName.h"
#include "engine/ecs/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/RecordCodec.h"
#include "engine/scene/Template.h"
#include "game/core/Lift.h"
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
#include "game/gravitygun/GravityPoint.h"
#include "game/level/Coin.h"
#include "game/player/Boy.h"
#include "game/player/Health.h"
#include "game/player/Player.h"

#include <nlohmann/json.hpp>

#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// Carries the types in its template arguments only: an object of it is empty and exists just to
// let SetByName and WriteByName deduce T.
template <class... T> struct TypeList {};

/// Every component and event type of the game, for tools that name them (the simulator).
using GameComponents =
    TypeList<AnimatorComponent, AttackEvent, AttackToPlayerEvent, BossDamageEvent, BoyComponent,
             ChangeGameStateEvent, CoinRef, CollisionBulletEvent, CollisionEvent, DamageEvent, DeadEvent,
             DeadFlag, DirectionComponent, EnemyComponent, ExplosionEvent, FindTargetsEvent, HealthComponent,
             ImmolationEvent, InputComponent, LoadNextLevelEvent, LoseEvent, MoneyCollectEvent,
             MoneyUpdateEvent, MoveComponent, MoveToLiftComponent, NavMeshComponent, OpenChestEvent,
             OpenDoorEvent, OverloadFlag, PlayerComponent, PlayerDamageEvent, RestartEvent,
             RigidbodyComponent, RotateComponent, SecretEvent, SelectedTargetComponent, ShootEvent,
             SpawnEvent, StartGameEvent, SwitchCameraEvent, TargetComponent, TimeComponent, TriggerEvent,
             UpdateEvent, UpdateUpgradeButtonsEvent, WalkComponent, WalkEvent, WinEvent, WinFlag>;

template <class T> nlohmann::json WriteRecord(const T& component) {
    // A component with data that lists no record fields would read as {} and hide its values.
    static_assert(engine::scene::Record<T> || std::is_empty_v<T>,
                  "list the component's fields in RecordFields()");
    if constexpr (engine::scene::Record<T>) {
        return engine::scene::FieldCodec<T>::Write(component);
    } else {
        // A flag or bare event that is held reads as {}, which keeps it apart from the null
        // WriteByName gives for one that is absent.
        return nlohmann::json::object();
    }
}

/// Whether a script can set a field of type V: a reference must name a type this file knows in
/// full, for the reader checks the target's type (Enemy and EnemyStats are only declared yet).
template <class V> constexpr bool Settable = true;
// sizeof is invalid on a type that is only declared, which makes the requirement false instead of
// stopping the build. The answer is settled once per U, so the full definition has to be included
// above the first use.
template <class U> constexpr bool Settable<engine::scene::Ref<U>> = requires {
    sizeof(U);
};
template <class U> constexpr bool Settable<std::vector<U>> = Settable<U>;
// A record passes only if each of its fields passes, nested records included: one reference to an
// incomplete type makes the whole record unsettable, its plain number fields too. With no fields
// the fold over && is empty and gives true.
template <engine::scene::Record U>
constexpr bool Settable<U> = std::apply(
    [](auto... field) {
        return (Settable<std::remove_cvref_t<decltype(std::declval<U>().*(field.Member))>> && ...);
    },
    U::RecordFields());

template <class T>
void Set(engine::ecs::World& world, engine::ecs::Entity entity, const nlohmann::json& fields,
         engine::scene::ReadContext& context) {
    // Starts from the component already held: with fields A = 1 and B = 2, the input {"B": 5}
    // gives A = 1 and B = 5. On an entity without one, A keeps what T{} gives it.
    const T* existing = world.TryGet<T>(entity);
    T value = existing ? *existing : T{};
    if constexpr (engine::scene::Record<T> && Settable<T>) {
        engine::scene::FieldCodec<T>::ReadOver(value, fields, context);
    } else if (!fields.is_object() || !fields.empty()) {
        // Reached by types without record fields and by records that fail Settable. An empty
        // object gets past the condition and still adds the component, which is how a flag is set
        // by name; null, an array or an object with a key ends here.
        throw engine::scene::FieldError(std::string(engine::TypeNameOf<T>()) +
                                        " has no fields a script can set");
    }
    // Read first, then store: a bad value adds nothing.
    world.Get<T>(entity) = std::move(value);
}

template <class... T>
bool SetByName(TypeList<T...>, engine::ecs::World& world, engine::ecs::Entity entity,
               std::string_view typeName, const nlohmann::json& fields, engine::scene::ReadContext& context) {
    // The comma runs Set and then yields true, and || stops the fold there. The result therefore
    // tells whether the name matched; a FieldError from Set passes straight through to the caller.
    return ((engine::TypeNameOf<T>() == typeName ? (Set<T>(world, entity, fields, context), true) : false) ||
            ...);
}

template <class... T>
bool WriteByName(TypeList<T...>, const engine::ecs::World& world, engine::ecs::Entity entity,
                 std::string_view typeName, nlohmann::json& out) {
    // The pointer argument only carries the type C into the lambda; it is null and never
    // dereferenced.
    const auto one = [&]<class C>(C*) {
        if (engine::TypeNameOf<C>() != typeName) {
            return false;
        }
        // Only a name match gets this far, so a caller that receives false finds the old contents
        // of out untouched.
        const C* component = world.TryGet<C>(entity);
        out = component ? WriteRecord(*component) : nlohmann::json(nullptr);
        return true;
    };
    return (one(static_cast<T*>(nullptr)) || ...);
}

} // namespace

bool SetComponentByName(engine::ecs::World& world, engine::ecs::Entity entity, std::string_view typeName,
                        const nlohmann::json& fields, engine::scene::ReadContext& context) {
    return SetByName(GameComponents{}, world, entity, typeName, fields, context);
}

bool WriteComponentByName(const engine::ecs::World& world, engine::ecs::Entity entity,
                          std::string_view typeName, nlohmann::json& out) {
    return WriteByName(GameComponents{}, world, entity, typeName, out);
}
