/*
 * Runs the chest pop-up, one showing lasting from OnEnable to OnDisable. OnEnable draws the prize
 * at once, but keeps the prize panel and the close button hidden behind real-time delays while
 * Animate moves the chest. RequestReward installs the handler that pays the prize when the video
 * answers "1", whereas Close only puts the pop-up away. The delays run through CoroutineHelper, so
 * StopDelays must cancel them whenever a showing ends.
 */
#include "game/ui/ChestRewardScreen.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/publishing/Advertising.h"
#include "game/publishing/KilnSDKInterface.h"
#include "game/publishing/SDKManager.h"
#include "game/ui/ResultUpgradePanel.h"
#include "game/ui/StageTool.h"
#include "game/ui/UpgradeType.h"
#include "game/util/CoroutineHelper.h"
#include "game/util/EventManager.h"

#include <algorithm>
#include <cmath>
#include <numbers>

ENGINE_REFLECT(ChestRewardScreen);

void ChestRewardScreen::Reflect(engine::scene::TypeBuilder<ChestRewardScreen>& type) {
    type.Field("sprite_weight", &ChestRewardScreen::sprite_weight)
        .Field("sprite_shooting", &ChestRewardScreen::sprite_shooting)
        .Field("sprite_pharmacy", &ChestRewardScreen::sprite_pharmacy)
        .Field("Img", &ChestRewardScreen::Img)
        .Field("BtnReward", &ChestRewardScreen::BtnReward)
        .Field("ObjCoinItem", &ChestRewardScreen::ObjCoinItem)
        .Field("ObjPropItem", &ChestRewardScreen::ObjPropItem)
        .Field("ObjChestItem", &ChestRewardScreen::ObjChestItem)
        .Field("ObjRewardPanel", &ChestRewardScreen::ObjRewardPanel)
        .Field("BtnClose", &ChestRewardScreen::BtnClose)
        .Method("RequestReward", &ChestRewardScreen::RequestReward)
        .Method("Close", &ChestRewardScreen::Close);
}

// The upper bound of the integer Range is left out of the draw, so this gives 1 or 2; DrawCoins
// adds 1 to MaxCoins for the same reason, to make 300 possible.
int ChestRewardScreen::DrawReward() { return engine::Random::Range(1, 3); }

int ChestRewardScreen::DrawProp() { return engine::Random::Range(1, 4); }

int ChestRewardScreen::DrawCoins() { return engine::Random::Range(MinCoins, MaxCoins + 1); }

namespace {
// Null both when no advertising is installed and when the installed one is not an SDKManager, so
// callers test the result each time.
SDKManager* Sdk() { return dynamic_cast<SDKManager*>(Advertising::Installed()); }

/// Shows an object after a delay of real time, unless it has gone meanwhile.
engine::routine::RoutineId ShowLater(const engine::scene::Ref<engine::scene::Object>& object, float seconds) {
    if (!object) {
        return {};
    }
    // Hidden straight away, so an object left active by an earlier showing does not appear before
    // its delay is over.
    object->SetActive(false);
    return CoroutineHelper::DelayInvoke(
        [object] {
            if (object) {
                object->SetActive(true);
            }
        },
        seconds, true);
}
} // namespace

void ChestRewardScreen::Awake() {
    // Listeners are added here and not in OnEnable, which runs on every showing and would add them
    // again.
    if (engine::ui::Button* close = BtnClose.Get()) {
        close->AddListener([this] { Close(); });
    }
    if (engine::ui::Button* reward = BtnReward.Get()) {
        reward->AddListener([this] { RequestReward(); });
    }
}

engine::routine::Routine ChestRewardScreen::Animate() {
    // The closed chest bobs while the player waits; the prize panel pops in when it shows. Real
    // time, since the menu behind holds the game still.
    constexpr double BobPeriod = 0.9;
    constexpr float Bob = 0.05f;
    constexpr double PopLength = 0.2;
    double elapsed = 0.0;
    double popped = -1.0; // the time the prize panel showed
    while (true) {
        if (ObjChestItem) {
            // One full swing takes 0.9 s and keeps the scale between 0.95 and 1.05; the 1.05 peak
            // comes at 0.225 s.
            const double phase = std::sin(elapsed * 2.0 * std::numbers::pi / BobPeriod);
            ObjChestItem->GetTransform().LocalScale = glm::vec3(1.0f + Bob * static_cast<float>(phase));
        }
        if (ObjRewardPanel) {
            engine::scene::Transform& panel = ObjRewardPanel->GetTransform();
            // Notes the first frame in which the panel is seen active, and the pop is timed from
            // there. OnEnable hides the panel before starting this routine, otherwise the pop
            // would run at once.
            if (ObjRewardPanel->ActiveSelf() && popped < 0.0) {
                popped = elapsed;
            }
            const double t = popped < 0.0 ? 0.0 : std::min(1.0, (elapsed - popped) / PopLength);
            // From 80 % to full size, overshooting a little before it settles.
            constexpr double Back = 1.70158;
            const double u = t - 1.0;
            // At t = 0 this is 0 and the panel stands at 0.8; at t = 0.5 it is about 1.09, a scale
            // of about 1.02; at t = 1 it is exactly 1, which is full size.
            const double grow = 1.0 + (Back + 1.0) * u * u * u + Back * u * u;
            panel.LocalScale = glm::vec3(static_cast<float>(0.8 + 0.2 * grow));
        }
        co_await engine::routine::NextFrame{};
        elapsed += engine::Time::UnscaledDeltaTime();
    }
}

void ChestRewardScreen::StopDelays() {
    // Goes through pointers so that the members themselves are cleared, not copies of them.
    for (engine::routine::RoutineId* delay : {&_prizeDelay, &_closeDelay, &_intersDelay}) {
        CoroutineHelper::StopCoroutine(*delay);
        *delay = {};
    }
}

void ChestRewardScreen::OnEnable() {
    StopDelays();
    if (ObjChestItem) {
        ObjChestItem->SetActive(true);
    }
    _prizeDelay = ShowLater(ObjRewardPanel, PrizeDelay);
    // An unset button becomes an empty reference, for which ShowLater starts no delay.
    _closeDelay = ShowLater(BtnClose ? engine::scene::Ref<engine::scene::Object>(&BtnClose->GetObject())
                                     : engine::scene::Ref<engine::scene::Object>{},
                            CloseDelay);
    // Drawn before ShowPrize, which reads both indices. The upgrade is drawn even when the prize
    // is coins, and Grant then ignores it.
    _indexReward = DrawReward();
    _indexProp = DrawProp();
    ShowPrize();
    StopRoutine(_animation);
    _animation = StartRoutine(Animate());
    if (SDKManager* sdk = Sdk()) {
        sdk->ShowBigNative();
    }
    // Due at the same moment as the prize panel. The callback knows nothing of this screen, so
    // only StopDelays keeps it from firing after an early close.
    _intersDelay = CoroutineHelper::DelayInvoke(
        [] {
            if (SDKManager* sdk = Sdk()) {
                sdk->ShowInters2();
            }
        },
        PrizeDelay, true);
}

void ChestRewardScreen::OnDisable() {
    // Closed early: nothing of this showing may happen on the next one's clock.
    StopDelays();
    StopRoutine(_animation);
    _animation = {};
}

// The delays are not this component's own routines, so they are cancelled here as well.
void ChestRewardScreen::OnDestroy() { StopDelays(); }

void ChestRewardScreen::ShowPrize() {
    if (ObjCoinItem) {
        ObjCoinItem->SetActive(_indexReward == 1);
    }
    if (ObjPropItem) {
        ObjPropItem->SetActive(_indexReward != 1);
    }
    if (Img) {
        Img->Sprite = _indexProp == 1 ? sprite_weight : _indexProp == 2 ? sprite_shooting : sprite_pharmacy;
    }
}

void ChestRewardScreen::RequestReward() {
    SDKManager* sdk = Sdk();
    if (sdk) {
        sdk->HidenBigNative();
    }
    // The handler can outlive the pop-up, so it holds a checked reference and its own copies of
    // the drawn indices instead of a bare this.
    engine::scene::Ref<ChestRewardScreen> self(this);
    const int reward = _indexReward;
    const int prop = _indexProp;
    // Set before ShowReward is called, so that an answer arriving during that call already finds
    // it.
    KilnSDKInterface::Instance().OnRewardVideo = [self, reward, prop](const std::string& code) {
        if (code != "1") {
            return;
        }
        if (ChestRewardScreen* chest = self.Get()) {
            chest->GrantPrize();
            // Closes without going through Close, so a granted prize brings up neither the banner
            // nor ShowInters2.
            chest->GetObject().SetActive(false);
            return;
        }
        // The pop-up has gone before the video ended: the prize is still the player's.
        Grant(reward, prop);
    };
    if (sdk) {
        sdk->ShowReward();
    }
}

void ChestRewardScreen::GrantPrize() { Grant(_indexReward, _indexProp); }

// Static, and touching no member, so that the video's handler can still pay out after the screen
// has gone.
void ChestRewardScreen::Grant(int indexReward, int indexProp) {
    if (indexReward == 1) {
        const int coins = DrawCoins();
        engine::Log::Write("宝箱奖励：金币 " + std::to_string(coins));
        StageTool::AddCoin(coins);
    } else {
        const UpgradeType type = indexProp == 1   ? UpgradeType::MassPower
                                 : indexProp == 2 ? UpgradeType::ShootPower
                                                   : UpgradeType::Health;
        ResultUpgradePanel::ApplyUpgrade(type);
    }
    ResultUpgradePanel::PlayChime();
    // Sent after the coins or the upgrade have been applied, so listeners that read the values see
    // the new ones.
    EventManager::Instance().DispatchClientEvent(ClientEventType::RefeshProp);
}

void ChestRewardScreen::Close() {
    if (Advertising* ads = Advertising::Installed()) {
        ads->ShowBanner("0");
    }
    if (SDKManager* sdk = Sdk()) {
        sdk->ShowInters2();
    }
    // Deactivating leads to OnDisable, which cancels whatever delays are still waiting.
    GetObject().SetActive(false);
}
