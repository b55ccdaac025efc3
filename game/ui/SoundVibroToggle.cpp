/*
 * Flips two stored icon switches and redraws the matching image after each flip. Start draws both,
 * so the icons agree with the store before the first press. The store holds the only copy of the
 * state, and the helpers take the key or image as an argument, so sound and vibration share the
 * same logic.
 */
#include "game/ui/SoundVibroToggle.h"

#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "game/ui/PrefsKeys.h"

using engine::prefs::Prefs;

ENGINE_REFLECT(SoundVibroToggle);

void SoundVibroToggle::Reflect(engine::scene::TypeBuilder<SoundVibroToggle>& type) {
    type.Field("SoundOnSprite", &SoundVibroToggle::SoundOnSprite)
        .Field("SoundOffSprite", &SoundVibroToggle::SoundOffSprite)
        .Field("SoundImageComponent", &SoundVibroToggle::SoundImageComponent)
        .Field("VibroOnSprite", &SoundVibroToggle::VibroOnSprite)
        .Field("VibroOffSprite", &SoundVibroToggle::VibroOffSprite)
        .Field("VibroImageComponent", &SoundVibroToggle::VibroImageComponent)
        .Method("SoundToggle", &SoundVibroToggle::SoundToggle)
        .Method("VibroToggle", &SoundVibroToggle::VibroToggle);
}

namespace {
// A key never written reads as 1, thus on. These keys hold 1 or 0, unlike the 100 or 0 of the
// settings switches: a 100 stored here would read as off.
bool IsOn(const char* key) { return Prefs::GetInt(key, 1) == 1; }

// Written without a flush: the store writes it out with its next flush or at exit.
void Flip(const char* key) { Prefs::SetInt(key, IsOn(key) ? 0 : 1); }

void Show(engine::ui::Image* image, bool on, const std::string& onSprite, const std::string& offSprite) {
    if (image) {
        image->Sprite = on ? onSprite : offSprite;
    }
}
} // namespace

void SoundVibroToggle::Start() {
    RefreshSound();
    RefreshVibro();
}

void SoundVibroToggle::SoundToggle() {
    // The flip comes first because RefreshSound reads the store and would otherwise redraw the old
    // icon.
    Flip(PrefsKeys::SoundOn);
    RefreshSound();
}

void SoundVibroToggle::VibroToggle() {
    Flip(PrefsKeys::VibroOn);
    RefreshVibro();
}

void SoundVibroToggle::RefreshSound() { Show(SoundImageComponent.Get(), IsOn(PrefsKeys::SoundOn), SoundOnSprite, SoundOffSprite); }

void SoundVibroToggle::RefreshVibro() { Show(VibroImageComponent.Get(), IsOn(PrefsKeys::VibroOn), VibroOnSprite, VibroOffSprite); }
