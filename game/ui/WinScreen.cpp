#include "game/ui/WinScreen.h"

#include "engine/ui/Text.h"
#include "game/core/RuntimeData.h"
#include "game/ui/AudioPlayer.h"

ENGINE_REFLECT(WinScreen);

void WinScreen::Reflect(engine::scene::TypeBuilder<WinScreen>& type) { type.Field("TimerText", &WinScreen::TimerText); }

void WinScreen::OnEnable() {
    UIScreen::OnEnable();
    if (AudioPlayer* audio = Runtime ? Runtime->AudioPlayer.Get() : nullptr) {
        audio->PlayWin();
    }
}
