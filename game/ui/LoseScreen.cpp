/*
 * Plays the lose sting after the base screen's enabling, and stays silent when no runtime data or
 * audio player exists.
 */
#include "game/ui/LoseScreen.h"

#include "game/core/RuntimeData.h"
#include "game/ui/AudioPlayer.h"

ENGINE_REFLECT(LoseScreen);

void LoseScreen::Reflect(engine::scene::TypeBuilder<LoseScreen>&) {}

void LoseScreen::OnEnable() {
    UIScreen::OnEnable();
    if (AudioPlayer* audio = Runtime ? Runtime->AudioPlayer.Get() : nullptr) {
        audio->PlayLose();
    }
}
