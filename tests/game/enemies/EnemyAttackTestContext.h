#pragma once

#include "engine/scene/Transform.h"
#include "game/core/components/DamageEvent.h"
#include "game/core/components/DeadEvent.h"
#include "game/core/components/PlayerDamageEvent.h"
#include "game/core/components/StartGameEvent.h"
#include "game/core/components/TargetComponent.h"
#include "game/core/components/TimeComponent.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyStats.h"
#include "game/enemies/FieldOfView.h"
#include "tests/game/player/PlayerTestContext.h"

#include <filesystem>
#include <string>

namespace enemy_attack_test {

/// The real assets with AttackBare.json: the player template at the origin facing +z, a ranger
/// 8 m ahead facing it (shoot point 0.7 m in front of its body) and a second one 3 m to its side,
/// a melee enemy 1.2 m to the player's side and another 4 m away, and two walls 20 m apart
/// behind the player for bullets to bounce between. No Game: each test builds the systems it
/// needs on the context's world.
class EnemyAttackContext : public player_test::PlayerTestContext {
protected:
    void SetUp() override {
        PlayerTestContext::SetUp();
        Static.BulletSpeed = 14.0f;
        Static.TimeToLose = 1.0f;
        Static.TimeToFadeOutSlider = 3.0f;
        const std::string scene =
            (std::filesystem::path(GG_SOURCE_DIR) / "tests/fixtures/enemies/enemy-attack/AttackBare.json")
                .string();
        ASSERT_TRUE(Scenes.LoadSceneFile(scene));
        Tick(2);
        ASSERT_FALSE(Runtime->PlayerEntity.IsNull()) << "the player made no entity";
        ASSERT_FALSE(TheEnemy("Ranger").Entity.IsNull()) << "the ranger made no entity";
    }

    ::Enemy& TheEnemy(const std::string& name) { return *Find(name).GetComponent<::Enemy>(); }

    /// What the perception systems leave on an enemy that has noticed the player: its target and
    /// a cooldown that is over; with `sees`, the player in its view cone now.
    void Alert(const std::string& name, bool sees = true) {
        ::Enemy& enemy = TheEnemy(name);
        World->Get<TargetComponent>(enemy.Entity).Target = &Find("Player").GetTransform();
        World->Get<TimeComponent>(enemy.Entity).Time = 0.0f;
        enemy.FieldOfView->PlayerTarget = sees ? &Find("Player").GetTransform() : nullptr;
    }

    /// Like Build, with the removals of the one-frame events these systems read at the end, as in
    /// the game's pipeline (LoseEvents are left for the test to count).
    template <class... S> void BuildWithRemovals() {
        Pipeline = std::make_unique<engine::ecs::Systems>(*World);
        (Pipeline->Add<S>(), ...);
        Pipeline->OneFrame<PlayerDamageEvent>()
            .OneFrame<DamageEvent>()
            .OneFrame<DeadEvent>()
            .OneFrame<StartGameEvent>();
        Pipeline->Inject(*Runtime).Inject(Static);
        Pipeline->Init();
    }

    float Now() const { return static_cast<float>(engine::Time::GameTime()); }

    /// A frame of the engine, then the systems built, as the game's pipeline runs in its update.
    void Step(float delta = PlayerTestContext::Frame) {
        Tick(1, delta);
        Pipeline->Run();
    }
};

} // namespace enemy_attack_test
