/*
 * Applies boss hits to health, then checks the level's locked door. Run takes each entity that
 * carries both BossDamageEvent and EnemyComponent and has no DeadFlag, and Hit reaches its Health
 * through Enemy and Boy. The door check comes after the hits, so a killing blow can open the door
 * in the same run.
 */
#include "game/enemies/BossDamageSystem.h"

#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"
#include "game/core/RuntimeData.h"
#include "game/core/SceneData.h"
#include "game/core/components/DamageEvent.h"
#include "game/core/components/OpenDoorEvent.h"
#include "game/enemies/Boss.h"
#include "game/enemies/Enemy.h"
#include "game/player/Boy.h"
#include "game/player/Health.h"
#include "game/ui/AudioPlayer.h"
#include "game/ui/PlayHaptic.h"

#include <glm/vec4.hpp>

#include <algorithm>
#include <charconv>

namespace {

Health* HealthOf(const Enemy& enemy) {
    const Boy* boy = enemy.Boy.Get();
    return boy ? boy->Health.Get() : nullptr;
}

} // namespace

std::string BossDamageSystem::FloatText(float value) {
    char text[32];
    // to_chars writes no terminator, so the string is built from the start and the returned end
    // pointer.
    const auto end = std::to_chars(text, text + sizeof(text), value).ptr;
    return std::string(text, end);
}

void BossDamageSystem::Run() {
    for (engine::ecs::Entity e : _filter) {
        if (Enemy* boss = _filter.Get<EnemyComponent>(e).Enemy.Get()) {
            Hit(e, *boss);
        }
    }
    // OpenDoorWhenAllDown dereferences Scene without testing it, so this check has to stay.
    if (Scene) {
        OpenDoorWhenAllDown();
    }
}

void BossDamageSystem::Hit(engine::ecs::Entity e, Enemy& boss) {
    Health* health = HealthOf(boss);
    if (!health) {
        return; // a boss without health cannot be hurt
    }
    health->CurrentHealth -= 1.0f;
    engine::Log::Write("减血：" + FloatText(health->CurrentHealth));
    PlayHaptic(engine::platform::HapticsType::HeavyImpact);

    if (health->CurrentHealth <= 0.0f) {
        // The killing hit is shown at the level's main boss; without one, at this boss.
        const ::Boss* main = Scene ? Scene->Boss.Get() : nullptr;
        const glm::vec3 at = (main ? main->GetTransform() : boss.GetTransform()).GetPosition();
        // DamageEvent goes on the boss's own entity, because that is where it kills.
        World->Get<DamageEvent>(e).Position = at;
        if (engine::scene::Object* crown = boss.Crown.Get()) {
            crown->SetActive(false);
        }
        // This event sits on a new entity with no EnemyComponent, so the filter skips it and it
        // costs no further health.
        World->Get<BossDamageEvent>(World->NewEntity()).Position = at;
        return;
    }
    engine::Engine* engine = engine::Engine::Current();
    auto* tweens = engine ? engine->GetModule<engine::tween::Tweens>() : nullptr;
    if (engine::render::MeshRenderer* look = boss.MeshRenderer.Get(); tweens && look) {
        // A flash still running is ended first, so the new one starts from the boss's own
        // colour and ends there.
        tweens->KillAll(*look, true);
        // The pass count must stay even for the colour to end where it began: passes 1, 3 and 5 go
        // to white, 2, 4 and 6 return, 0.6 s in all.
        tweens->Field(*look, "Color", glm::vec4(1.0f), FlashPass)
            .SetLoops(FlashPasses, engine::tween::LoopType::Yoyo);
    }
    World->Get<BossDamageEvent>(World->NewEntity()).Position = boss.GetTransform().GetPosition();
}

void BossDamageSystem::OpenDoorWhenAllDown() {
    engine::scene::Object* door = Scene->LockDoor.Get();
    // The door's active flag is the record of its opening: switching it off below makes later runs
    // return here, so event and sound are not repeated.
    if (!door || !door->ActiveSelf()) {
        return;
    }
    // all_of is true for an empty range, so a level that lists no bosses counts as all down.
    const bool allDown = std::all_of(Scene->Bosses.begin(), Scene->Bosses.end(), [](const auto& ref) {
        const ::Boss* boss = ref.Get();
        const Enemy* enemy = boss ? boss->Enemy.Get() : nullptr;
        const Health* health = enemy ? HealthOf(*enemy) : nullptr;
        // A boss slot left empty, or a boss without health, cannot hold the door shut.
        return !health || health->CurrentHealth == 0.0f;
    });
    if (!allDown) {
        return;
    }
    World->Get<OpenDoorEvent>(World->NewEntity()).Position = door->GetTransform().GetPosition();
    door->SetActive(false);
    if (AudioPlayer* audio = Runtime ? Runtime->AudioPlayer.Get() : nullptr) {
        audio->PlayGate();
    }
}
