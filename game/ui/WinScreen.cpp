/*
 * Plays the win sound when the screen shows and leads from the continue press to the next level.
 * The press starts a routine that closes the curtain, waits, offers the advertisements and raises
 * LoadNextLevelEvent last. The curtain and the advertisements are optional: without them the event
 * is still raised.
 */
#include "game/ui/WinScreen.h"

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/core/Events.h"
#include "game/core/RuntimeData.h"
#include "game/core/Service.h"
#include "game/core/components/LoadNextLevelEvent.h"
#include "game/publishing/Advertising.h"
#include "game/publishing/KilnSDKInterface.h"
#include "game/publishing/SDKManager.h"
#include "game/ui/AudioPlayer.h"
#include "game/ui/LevelToken.h"
#include "game/ui/StageTool.h"
#include "game/ui/UI.h"

#include <string>

ENGINE_REFLECT(WinScreen);

void WinScreen::Reflect(engine::scene::TypeBuilder<WinScreen>& type) {
    type.Field("TimerText", &WinScreen::TimerText).Method("LoadNextLevel", &WinScreen::LoadNextLevel);
}

void WinScreen::OnEnable() {
    UIScreen::OnEnable();
    if (AudioPlayer* audio = Runtime ? Runtime->AudioPlayer.Get() : nullptr) {
        audio->PlayWin();
    }
}

void WinScreen::LoadNextLevel() {
    StartRoutine(NextLevel());
}

engine::routine::Routine WinScreen::NextLevel() {
    engine::Log::Write("NextLevel");
    if (UI* root = Service<UI>::Get()) {
        root->TransitionStart();
    }
    // Taken before the wait: taken afterwards it would name whichever level is loaded by then, and
    // the check below could not notice a change.
    const LevelToken level = LevelToken::Current();
    co_await engine::routine::WaitSeconds{NextLevelDelay};
    if (!level.StillRunning()) {
        engine::Log::Write("NextLevel dropped: another level has loaded");
        co_return;
    }
    Advertising* ads = Advertising::Installed();
    if (ads) {
        ads->ShowBanner("0");
    }
    // A video offered without a button; its coins arrive whenever it ends, maybe in the next
    // level, so the handler holds nothing of this one.
    KilnSDKInterface::Instance().OnRewardVideo = [](const std::string& code) {
        if (code == "1") {
            StageTool::AddCoin(HiddenVideoCoins);
        }
    };
    // A dynamic_cast of null gives null, so this one test covers both no advertising and one of
    // another type.
    if (auto* sdk = dynamic_cast<SDKManager*>(ads)) {
        sdk->ShowHiddenVideo();
    }
    // Does not wait for the video's answer.
    RaiseEvent<LoadNextLevelEvent>();
}
