/*
 * Builds the per-frame schedule of a level by appending to one Systems object; nothing runs here.
 * The systems take their turns in the order they were added and work on one shared world, where
 * they pass work on as components and events. A system's place therefore decides whether a
 * reaction happens in the same run, a run later or not at all. The list goes broadly from input
 * and movement through player damage, enemies, the gravity gun and level objects to money, state
 * changes and UI. The one-frame removals close each run, after the last system.
 */
#include "game/core/GamePipeline.h"

#include "engine/ecs/Systems.h"
#include "game/core/ChangeGameStateSystem.h"
#include "game/core/InitializeSystem.h"
#include "game/core/LiftToNextLeveltSystem.h"
#include "game/core/LoadNextLevelSystem.h"
#include "game/core/LoseSystem.h"
#include "game/core/RestartLevelSystem.h"
#include "game/core/StartGameSystem.h"
#include "game/core/WinSystem.h"
#include "game/core/components/BossDamageEvent.h"
#include "game/core/components/CollisionEvent.h"
#include "game/core/components/DamageEvent.h"
#include "game/core/components/DeadEvent.h"
#include "game/core/components/ExplosionEvent.h"
#include "game/core/components/FindTargetsEvent.h"
#include "game/core/components/ImmolationEvent.h"
#include "game/core/components/LoadNextLevelEvent.h"
#include "game/core/components/LoseEvent.h"
#include "game/core/components/MoneyCollectEvent.h"
#include "game/core/components/MoneyUpdateEvent.h"
#include "game/core/components/OpenDoorEvent.h"
#include "game/core/components/PlayerDamageEvent.h"
#include "game/core/components/RestartEvent.h"
#include "game/core/components/SecretEvent.h"
#include "game/core/components/ShootEvent.h"
#include "game/core/components/SpawnEvent.h"
#include "game/core/components/StartGameEvent.h"
#include "game/core/components/UpdateEvent.h"
#include "game/core/components/UpdateUpgradeButtonsEvent.h"
#include "game/core/components/WalkEvent.h"
#include "game/core/components/WinEvent.h"
#include "game/enemies/AllEnemiesTriggeredSystem.h"
#include "game/enemies/BossDamageSystem.h"
#include "game/enemies/BossUISystem.h"
#include "game/enemies/EnemyAttackSystem.h"
#include "game/enemies/EnemyCollisionSystem.h"
#include "game/enemies/EnemyDeadSystem.h"
#include "game/enemies/EnemyFindPlayerSystem.h"
#include "game/enemies/EnemyMoveToPlayerSystem.h"
#include "game/enemies/EnemyRotateToPlayerSystem.h"
#include "game/enemies/EnemySetPointSystem.h"
#include "game/enemies/EnemyShootSystem.h"
#include "game/enemies/EnemySpawnKeySystem.h"
#include "game/enemies/EnemySpeedNavMeshSystem.h"
#include "game/enemies/EnemyTriggerColorSystem.h"
#include "game/enemies/EnemyWalkingSystem.h"
#include "game/enemies/EnemyWeaponDropedSystem.h"
#include "game/enemies/SetEnemyTiemSystem.h"
#include "game/gravitygun/CollisionSystem.h"
#include "game/gravitygun/DamageFXSystem.h"
#include "game/gravitygun/ExplosionSystem.h"
#include "game/gravitygun/FindTargetsSystem.h"
#include "game/gravitygun/GravityMassSystem.h"
#include "game/gravitygun/ImmolationSystem.h"
#include "game/gravitygun/MagnetFXSystem.h"
#include "game/gravitygun/MagnetSystem.h"
#include "game/gravitygun/SelectedTargetSystem.h"
#include "game/gravitygun/ShootSystem.h"
#include "game/gravitygun/UIMassMaxSliderSystem.h"
#include "game/level/CheatsSystem.h"
#include "game/level/GameTimerSystem.h"
#include "game/level/MoneyCollectFXSystem.h"
#include "game/level/MoneyCollectSystem.h"
#include "game/level/OpenChestSystem.h"
#include "game/level/OpenDoorSystem.h"
#include "game/level/SecretSystem.h"
#include "game/level/UIMoneyUpdateSystem.h"
#include "game/player/AnimatorSystem.h"
#include "game/player/HealthSystem.h"
#include "game/player/InputSystem.h"
#include "game/player/JoystickSystem.h"
#include "game/player/MeleeAttackToPlayerSystem.h"
#include "game/player/MoveSystem.h"
#include "game/player/PlayerCollisionBulletSystem.h"
#include "game/player/PlayerDamageFeedbackSystem.h"
#include "game/player/PlayerDamageSystem.h"
#include "game/player/PlayerDeadSystem.h"
#include "game/player/PlayerExplosionForceSystem.h"
#include "game/player/RotateSystem.h"
#include "game/player/SetCameraToPlayerSystem.h"
#include "game/player/SpeedAnimationSystem.h"
#include "game/player/SwitchCameraSystem.h"
#include "game/ui/UIShowSystem.h"
#include "game/ui/UIToggleSystem.h"
#include "game/ui/UIUpdateUpgradeButtonsSystem.h"

namespace {

// Each system is made without arguments and names what it needs in its own constructor, so this
// list holds nothing but order. The trailing numbers are for readers only: after inserting or
// moving a line, renumber the rest and correct the count of 62 quoted in GamePipeline.h and
// Game.h. Before moving a system, check which events it creates and which it reads, because a
// creator has to stand ahead of its readers.
void AddGameSystems(engine::ecs::Systems& systems) {
    // Stays first because its Init sets the state to BeforePlay, stores the audio player in
    // RuntimeData and reserves room in the world; the Init of a later system can count on all
    // three. It does nothing in a run.
    systems.Add<InitializeSystem>();             // 1
    // Its request for Play is made in slot 2 and can be taken up in slot 50 of the same run, so
    // the systems in between still work in the old state for that run.
    systems.Add<StartGameSystem>();              // 2
    systems.Add<InputSystem>();                  // 3
    systems.Add<JoystickSystem>();               // 4
    systems.Add<MoveSystem>();                   // 5
    systems.Add<RotateSystem>();                 // 6
    systems.Add<AnimatorSystem>();               // 7
    systems.Add<SpeedAnimationSystem>();         // 8
    systems.Add<ExplosionSystem>();              // 9
    systems.Add<PlayerExplosionForceSystem>();   // 10
    systems.Add<PlayerCollisionBulletSystem>();  // 11
    systems.Add<MeleeAttackToPlayerSystem>();    // 12
    systems.Add<PlayerDamageSystem>();           // 13
    systems.Add<PlayerDamageFeedbackSystem>();   // 14
    systems.Add<PlayerDeadSystem>();             // 15
    systems.Add<HealthSystem>();                 // 16
    systems.Add<SetCameraToPlayerSystem>();      // 17
    // Creates the WinEvent in slot 18, well ahead of WinSystem in slot 52, so a win can be handled
    // in the run that detects it.
    systems.Add<LiftToNextLeveltSystem>();       // 18
    systems.Add<BossDamageSystem>();             // 19
    systems.Add<BossUISystem>();                 // 20
    systems.Add<EnemyFindPlayerSystem>();        // 21
    systems.Add<AllEnemiesTriggeredSystem>();    // 22
    systems.Add<SetEnemyTiemSystem>();           // 23
    systems.Add<EnemyTriggerColorSystem>();      // 24
    systems.Add<EnemyCollisionSystem>();         // 25
    systems.Add<EnemyDeadSystem>();              // 26
    systems.Add<EnemySpawnKeySystem>();          // 27
    systems.Add<EnemyMoveToPlayerSystem>();      // 28
    systems.Add<EnemyRotateToPlayerSystem>();    // 29
    systems.Add<EnemyShootSystem>();             // 30
    systems.Add<EnemyAttackSystem>();            // 31
    systems.Add<EnemyWeaponDropedSystem>();      // 32
    systems.Add<EnemySetPointSystem>();          // 33
    systems.Add<EnemySpeedNavMeshSystem>();      // 34
    systems.Add<EnemyWalkingSystem>();           // 35
    systems.Add<FindTargetsSystem>();            // 36
    systems.Add<GravityMassSystem>();            // 37
    systems.Add<MagnetSystem>();                 // 38
    systems.Add<SelectedTargetSystem>();         // 39
    systems.Add<ShootSystem>();                  // 40
    systems.Add<SecretSystem>();                 // 41
    systems.Add<ImmolationSystem>();             // 42
    systems.Add<OpenDoorSystem>();               // 43
    systems.Add<OpenChestSystem>();              // 44
    systems.Add<CheatsSystem>();                 // 45
    systems.Add<MoneyCollectSystem>();           // 46
    systems.Add<UIMoneyUpdateSystem>();          // 47
    systems.Add<UIUpdateUpgradeButtonsSystem>(); // 48
    systems.Add<MoneyCollectFXSystem>();         // 49
    // State requests made in slots 1 to 49 are visible here in the same run; those made further
    // down wait for the next one.
    systems.Add<ChangeGameStateSystem>();        // 50
    systems.Add<SwitchCameraSystem>();           // 51
    systems.Add<WinSystem>();                    // 52
    // Must follow WinSystem, which advances the saved progress. In the other order, a load falling
    // in the same run as the win would pick the level just won. The scene is replaced only at the
    // end of the frame, so the remaining systems still finish their run on the current level.
    systems.Add<LoadNextLevelSystem>();          // 53
    systems.Add<RestartLevelSystem>();           // 54
    // Runs after ChangeGameStateSystem, so its request for Lose is seen one run later, in slot 50
    // of the next run.
    systems.Add<LoseSystem>();                   // 55
    systems.Add<CollisionSystem>();              // 56
    systems.Add<GameTimerSystem>();              // 57
    systems.Add<MagnetFXSystem>();               // 58
    systems.Add<DamageFXSystem>();               // 59
    systems.Add<UIShowSystem>();                 // 60
    systems.Add<UIMassMaxSliderSystem>();        // 61
    systems.Add<UIToggleSystem>();               // 62
}

// A one-frame event raised in slot N reaches only the slots after N, since it is gone before the
// next run starts; an earlier reader would miss it entirely. ChangeGameStateEvent is not listed
// for that reason: LoseSystem raises it in slot 55, and removal at the end of the run would drop
// it before slot 50 came round again.
void DeclareOneFrameEvents(engine::ecs::Systems& systems) {
    systems.OneFrame<LoseEvent>();
    systems.OneFrame<WinEvent>();
    systems.OneFrame<OpenDoorEvent>();
    systems.OneFrame<RestartEvent>();
    systems.OneFrame<LoadNextLevelEvent>();
    systems.OneFrame<BossDamageEvent>();
    systems.OneFrame<WalkEvent>();
    systems.OneFrame<ImmolationEvent>();
    systems.OneFrame<ExplosionEvent>();
    systems.OneFrame<PlayerDamageEvent>();
    systems.OneFrame<MoneyCollectEvent>();
    systems.OneFrame<MoneyUpdateEvent>();
    systems.OneFrame<DamageEvent>();
    systems.OneFrame<SpawnEvent>();
    systems.OneFrame<StartGameEvent>();
    systems.OneFrame<CollisionEvent>();
    systems.OneFrame<DeadEvent>();
    systems.OneFrame<FindTargetsEvent>();
    systems.OneFrame<ShootEvent>();
    systems.OneFrame<UpdateEvent>();
    systems.OneFrame<SecretEvent>();
    systems.OneFrame<UpdateUpgradeButtonsEvent>();
}

} // namespace

void AddGamePipeline(engine::ecs::Systems& systems) {
    AddGameSystems(systems);
    // Has to come second. Were the removals added first, they would run ahead of slot 1 and delete
    // events raised between runs before any system had seen them.
    DeclareOneFrameEvents(systems);
}
