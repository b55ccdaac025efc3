/*
 * Runs three upgrade offers that share one path. A press reaches Offer, which either spends the
 * free upgrade and grants at once, or stores a reward handler and asks the SDK for a video. Both
 * ways end in ApplyUpgrade, which raises the level and flushes the store. ShowADSign goes out
 * through the EventManager, so other registered panels turn on their badge too. ResetOffers and
 * RefreshBadge are protected, for derived panels to call.
 */
#include "game/ui/ResultUpgradePanel.h"

#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "game/core/RuntimeData.h"
#include "game/core/Service.h"
#include "game/publishing/Advertising.h"
#include "game/publishing/KilnSDKInterface.h"
#include "game/publishing/SDKManager.h"
#include "game/ui/AudioPlayer.h"
#include "game/ui/StageTool.h"
#include "game/util/CoroutineHelper.h"
#include "game/util/EventManager.h"

#include <string>

ENGINE_REFLECT(ResultUpgradePanel);

void ResultUpgradePanel::Reflect(engine::scene::TypeBuilder<ResultUpgradePanel>& type) {
    type.Field("BtnUpgradMass", &ResultUpgradePanel::BtnUpgradMass)
        .Field("BtnUpgradShoot", &ResultUpgradePanel::BtnUpgradShoot)
        .Field("BtnUpgradHealth", &ResultUpgradePanel::BtnUpgradHealth)
        .Field("ObjBtnClose", &ResultUpgradePanel::ObjBtnClose)
        .Field("ObjAD", &ResultUpgradePanel::ObjAD);
}

void ResultUpgradePanel::Awake() {
    // Registration lasts from Awake to OnDestroy, not just while enabled, so a hidden panel stays
    // registered for the badge event.
    EventManager::Instance().RegisterClientEventListener(ClientEventType::ShowADSign, this);
    _listening = true;
    for (const UpgradeType type : {UpgradeType::MassPower, UpgradeType::ShootPower, UpgradeType::Health}) {
        if (engine::ui::Button* button = OfferButton(type).Get()) {
            // The type is captured by value, since the loop variable is gone by the time the
            // button is pressed.
            button->AddListener([this, type] { Offer(type); });
        }
    }
}

void ResultUpgradePanel::OnDisable() {
    // A close control still held back must not pop up on the next showing's clock.
    CoroutineHelper::StopCoroutine(_closeDelay);
    // Forgetting the id leaves OnDestroy or the next ResetOffers an empty one to stop.
    _closeDelay = {};
}

void ResultUpgradePanel::OnDestroy() {
    CoroutineHelper::StopCoroutine(_closeDelay);
    // Set in Awake, so a panel destroyed before it awoke does not unregister a listener it never
    // added.
    if (_listening) {
        EventManager::Instance().UnRegisterClientEventListener(ClientEventType::ShowADSign, this);
        _listening = false;
    }
}

void ResultUpgradePanel::OnClientEventHandler(ClientEventType type, std::span<const std::any>) {
    if (type == ClientEventType::ShowADSign && ObjAD) {
        ObjAD->SetActive(true);
    }
}

engine::scene::Ref<engine::ui::Button> ResultUpgradePanel::OfferButton(UpgradeType type) const {
    switch (type) {
    case UpgradeType::MassPower:
        return BtnUpgradMass;
    case UpgradeType::ShootPower:
        return BtnUpgradShoot;
    case UpgradeType::Health:
        return BtnUpgradHealth;
    }
    // Reached only by a value outside the three cases; the empty reference makes callers skip the
    // button.
    return {};
}

void ResultUpgradePanel::ResetOffers() {
    // Stopping the earlier wait first gives a repeated call the full CloseDelay; otherwise the old
    // timer would show the control too soon.
    CoroutineHelper::StopCoroutine(_closeDelay);
    if (ObjBtnClose) {
        ObjBtnClose->SetActive(false);
        _closeDelay = CoroutineHelper::DelayInvoke(
            [close = ObjBtnClose] {
                // Tested again when the wait ends, because the control may have been destroyed
                // meanwhile.
                if (close) {
                    close->SetActive(true);
                }
            },
            CloseDelay, true);
    }
    for (const UpgradeType type : {UpgradeType::MassPower, UpgradeType::ShootPower, UpgradeType::Health}) {
        if (engine::ui::Button* button = OfferButton(type).Get()) {
            button->GetObject().SetActive(true);
        }
    }
}

void ResultUpgradePanel::RefreshBadge() {
    if (ObjAD) {
        ObjAD->SetActive(!StageTool::CanFreeVideo());
    }
}

void ResultUpgradePanel::Offer(UpgradeType type) {
    if (StageTool::CanFreeVideo()) {
        // Spent before the grant, so the next press of an offer already takes the video path.
        StageTool::SetFreeVideoFlag();
        Grant(type);
        // Comes back to this panel as well, whose own handler turns on ObjAD.
        EventManager::Instance().DispatchClientEvent(ClientEventType::ShowADSign);
        return;
    }
    // The handler outlives this call; the panel may not outlive the video.
    engine::scene::Ref<ResultUpgradePanel> self(this);
    // The assignment replaces the handler of an earlier request, and it precedes ShowReward so
    // that the answer finds this one in place.
    KilnSDKInterface::Instance().OnRewardVideo = [self, type](const std::string& code) {
        if (code != "1") {
            return;
        }
        if (ResultUpgradePanel* panel = self.Get()) {
            panel->Grant(type);
        } else {
            // The panel has gone before the video ended: the upgrade is still the player's.
            ApplyUpgrade(type);
        }
    };
    // The cast gives null both when nothing is installed and when another kind of Advertising is;
    // no video is requested then.
    if (auto* sdk = dynamic_cast<SDKManager*>(Advertising::Installed())) {
        sdk->ShowReward();
    }
}

void ResultUpgradePanel::ApplyUpgrade(UpgradeType type) {
    switch (type) {
    case UpgradeType::MassPower:
        StageTool::UpGradeMass();
        break;
    case UpgradeType::ShootPower:
        StageTool::UpgradeShoot();
        break;
    case UpgradeType::Health:
        StageTool::UpgradeHealth();
        break;
    }
    // An upgrade paid for with a video is kept even if the app dies before the next save.
    engine::prefs::Prefs::Flush();
}

void ResultUpgradePanel::PlayChime() {
    // A frame after the press: the press's click shares the channel and would cut the chime off.
    CoroutineHelper::DelayNextFrameInvoke([] {
        const RuntimeData* runtime = Service<RuntimeData>::Get();
        if (AudioPlayer* audio = runtime ? runtime->AudioPlayer.Get() : nullptr) {
            audio->PlayCoin();
        }
    });
}

void ResultUpgradePanel::Grant(UpgradeType type) {
    ApplyUpgrade(type);
    // Hiding the button is what limits an offer to one grant per showing, until ResetOffers brings
    // it back.
    if (engine::ui::Button* button = OfferButton(type).Get()) {
        button->GetObject().SetActive(false);
    }
    PlayChime();
}
