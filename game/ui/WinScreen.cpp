#include "game/ui/WinScreen.h"

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/core/Events.h"
#include "game/core/RuntimeData.h"
#include "game/core/Service.h"
#include "game/core/components/LoadNextLevelEvent.h"
#include "game/publishing/Advertising.h"
#include "game/ui/AudioPlayer.h"
#include "game/ui/LevelToken.h"
#include "game/ui/UI.h"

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
    const LevelToken level = LevelToken::Current();
    co_await engine::routine::WaitSeconds{NextLevelDelay};
    if (!level.StillRunning()) {
        engine::Log::Write("NextLevel dropped: another level has loaded");
        co_return;
    }
    if (Advertising* ads = Advertising::Installed()) {
        ads->ShowBanner("0");
    }
    RaiseEvent<LoadNextLevelEvent>();
}
