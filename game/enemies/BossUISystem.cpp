/*
 * Adds up the health of the level's bosses and writes it to one slider. Init sets the slider's
 * range and the door, and Run refreshes the value in frames where a BossDamageEvent exists. Both
 * get the slider from Bar() and each boss's Health from HealthOn(); either may come back null, so
 * the door still closes without a bar and a boss without Health adds 0. Check only writes to the
 * log and changes nothing.
 */
#include "game/enemies/BossUISystem.h"

#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/ui/Slider.h"
#include "game/core/SceneData.h"
#include "game/enemies/Boss.h"
#include "game/enemies/BossDamageSystem.h"
#include "game/enemies/Enemy.h"
#include "game/player/Boy.h"
#include "game/player/Health.h"
#include "game/ui/GameScreen.h"
#include "game/ui/UI.h"

#include <cmath>

namespace {

// Null both when the reference gives no boss and when the boss's object carries no Health, so
// callers need a single test.
const Health* HealthOn(const engine::scene::Ref<Boss>& ref) {
    const Boss* boss = ref.Get();
    return boss ? boss->GetObject().GetComponent<Health>() : nullptr;
}

/// Health comes off a point a hit and the door opens at exactly 0: a boss that cannot land there,
/// or whose bar and damage read different healths, keeps the door shut for good.
void Check(const Boss& boss, const Health* health) {
    const std::string where = "Boss on '" + boss.GetObject().Path() + "'";
    if (!health) {
        engine::Log::Write(where + " has no Health on its object; the bar counts it as 0");
        return;
    }
    // Comparing with floor finds a fraction: 3 equals its floor and passes, 2.5 does not. Counted
    // down a point at a time, 2.5 goes 1.5, 0.5, -0.5 and steps over 0.
    if (health->MaxHealth != std::floor(health->MaxHealth) ||
        health->CurrentHealth != std::floor(health->CurrentHealth)) {
        engine::Log::Write(where + ": health " + BossDamageSystem::FloatText(health->CurrentHealth) + " of " +
                           BossDamageSystem::FloatText(health->MaxHealth) +
                           " is not a whole number; it never comes to 0 and the door stays locked");
    }
    if (health->CurrentHealth <= 0.0f) {
        engine::Log::Write(where + " starts at health " + BossDamageSystem::FloatText(health->CurrentHealth) +
                           "; it falls at the first hit (give its Health a CurrentHealth or a bar)");
    }
    // Pointers are compared, so two Health components that hold equal numbers still count as a
    // mismatch. A missing Enemy or Boy ends in the same message.
    const Enemy* enemy = boss.Enemy.Get();
    const Boy* boy = enemy ? enemy->Boy.Get() : nullptr;
    if (!boy || boy->Health.Get() != health) {
        engine::Log::Write(
            where +
            ": its Enemy's Boy does not hold the Health on its object; hits will not show on the bar");
    }
}

} // namespace

engine::ui::Slider* BossUISystem::Bar() const {
    const GameScreen* screen = UI ? UI->GameScreen.Get() : nullptr;
    return screen ? screen->BossHealthSlider.Get() : nullptr;
}

void BossUISystem::Init() {
    engine::ui::Slider* bar = Bar();
    // Without bosses the function leaves before it reaches the door, whose state stays as it was.
    if (!Scene || Scene->Bosses.empty()) {
        if (bar) {
            bar->GetObject().SetActive(false);
        }
        return;
    }
    // The range comes from MaxHealth, while Run sums CurrentHealth: full bosses of 3 and 5 give a
    // bar of 8, and after one point of damage Run writes 7.
    float total = 0.0f;
    for (const auto& ref : Scene->Bosses) {
        const Health* health = HealthOn(ref);
        if (const Boss* boss = ref.Get()) {
            Check(*boss, health);
        }
        total += health ? health->MaxHealth : 0.0f;
    }
    if (bar) {
        bar->MaxValue = total;
        bar->SetValue(total);
        bar->GetObject().SetActive(true);
    }
    if (engine::scene::Object* door = Scene->LockDoor.Get()) {
        door->SetActive(true);
    }
}

void BossUISystem::Run() {
    engine::ui::Slider* bar = Bar();
    // The events themselves are not read. The filter only tells that there was a hit, and the sum
    // is rebuilt from the bosses' Health.
    if (_filter.empty() || !bar || !Scene) {
        return;
    }
    // Every hit of the frame would write the same total: it is taken once.
    float left = 0.0f;
    for (const auto& ref : Scene->Bosses) {
        if (const Health* health = HealthOn(ref)) {
            left += health->CurrentHealth;
        }
    }
    bar->SetValue(left);
}
