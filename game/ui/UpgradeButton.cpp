/*
 * Ties one upgrade button to the saved progress: Refresh reads the level, derives Cost from it,
 * writes both texts and ends in ShowItem, which weighs the coins against Cost. A RefeshProp client
 * event repeats only that last step, so a change of coins updates the tag without touching the
 * texts. Charging and raising are left to UpgradeScreen, which then asks for the bought effect.
 */
#include "game/ui/UpgradeButton.h"

#include "engine/core/Time.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/RuntimeData.h"
#include "game/core/Service.h"
#include "game/ui/AudioPlayer.h"
#include "game/ui/Progress.h"
#include "game/util/EventManager.h"

#include <string>

ENGINE_REFLECT(UpgradeButton);

void UpgradeButton::Reflect(engine::scene::TypeBuilder<UpgradeButton>& type) {
    type.Field("Button", &UpgradeButton::Button)
        .Field("UpgradeType", &UpgradeButton::UpgradeType)
        .Field("Cost", &UpgradeButton::Cost)
        .Field("CostText", &UpgradeButton::CostText)
        .Field("LevelText", &UpgradeButton::LevelText)
        .Field("ObjMoneyTxt", &UpgradeButton::ObjMoneyTxt)
        .Field("ObjAd", &UpgradeButton::ObjAd)
        .Method("ShowItem", &UpgradeButton::ShowItem);
}

int UpgradeButton::Level(::UpgradeType type) {
    switch (type) {
    case ::UpgradeType::MassPower:
        return Progress::MassPowerLevel();
    case ::UpgradeType::Health:
        return Progress::HealthLevel();
    case ::UpgradeType::ShootPower:
        return Progress::ShootPowerLevel();
    }
    return 0;
}

void UpgradeButton::Raise(::UpgradeType type) {
    switch (type) {
    case ::UpgradeType::MassPower:
        Progress::MassPowerLevel(Progress::MassPowerLevel() + 1);
        break;
    case ::UpgradeType::Health:
        Progress::HealthLevel(Progress::HealthLevel() + 1);
        break;
    case ::UpgradeType::ShootPower:
        Progress::ShootPowerLevel(Progress::ShootPowerLevel() + 1);
        break;
    }
}

// Compares with the Cost last set by Refresh. An exact match counts as enough: 100 coins against a
// Cost of 100 show the price tag, 99 show the badge.
void UpgradeButton::ShowItem() {
    _canShowAd = Progress::Money() < Cost;
    if (ObjMoneyTxt) {
        ObjMoneyTxt->SetActive(!_canShowAd);
    }
    if (ObjAd) {
        ObjAd->SetActive(_canShowAd);
    }
}

void UpgradeButton::Refresh() {
    const int level = Level(UpgradeType);
    // Set before ShowItem below, which reads it. A saved level of 3 gives 3 * 100 + 100 = 400.
    Cost = Price(level);
    if (LevelText) {
        LevelText->SetText(std::to_string(level));
    }
    if (CostText) {
        CostText->SetText(std::to_string(Cost));
    }
    ShowItem();
}

void UpgradeButton::PlayBoughtEffect() { StartRoutine(Swell()); }

engine::routine::Routine UpgradeButton::Swell() {
    constexpr double Length = 0.25;
    constexpr float Grow = 0.18f;
    engine::scene::Transform& transform = GetObject().GetTransform();
    // The chime comes a frame after the press: the press's click shares its channel and would
    // cut it off. Looked up then, since the panel outlives the level that named the player.
    co_await engine::routine::NextFrame{};
    const RuntimeData* runtime = Service<RuntimeData>::Get();
    if (AudioPlayer* audio = runtime ? runtime->AudioPlayer.Get() : nullptr) {
        audio->PlayCoin();
    }
    // Time is added after each wait, so the first pass draws t = 0 at scale 1. Halfway, at 0.125
    // s, t is 0.5, the tent is 0.75 and the scale 1.135; the peak is 1.18.
    double elapsed = 0.0;
    while (elapsed < Length) {
        const double t = elapsed / Length;
        // Up fast, down slower: a tent peaking at a third of the way.
        const double tent = t < 1.0 / 3.0 ? t * 3.0 : (1.0 - t) * 1.5;
        transform.LocalScale = glm::vec3(1.0f + Grow * static_cast<float>(tent));
        co_await engine::routine::NextFrame{};
        elapsed += engine::Time::UnscaledDeltaTime();
    }
    // The loop ends on the first frame past Length, with the scale of the frame before still in
    // place, so the resting size is set outright.
    transform.LocalScale = glm::vec3(1.0f);
}

void UpgradeButton::Awake() {
    EventManager::Instance().RegisterClientEventListener(ClientEventType::RefeshProp, this);
    _listening = true;
}

// Takes back the registration made in Awake, so the event manager keeps no pointer to a dead
// button. The flag limits this to a button that did register.
void UpgradeButton::OnDestroy() {
    if (_listening) {
        EventManager::Instance().UnRegisterClientEventListener(ClientEventType::RefeshProp, this);
        _listening = false;
    }
}

void UpgradeButton::OnClientEventHandler(ClientEventType type, std::span<const std::any>) {
    if (type == ClientEventType::RefeshProp) {
        ShowItem();
    }
}
