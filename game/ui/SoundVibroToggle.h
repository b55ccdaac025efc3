#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"

#include <string>

namespace engine::ui {
class Image;
}

/// A stand-alone pair of sound and vibration buttons whose icons follow their own two switches
/// ("SoundOn", "VibroOn"). They change only the icons: music and haptics follow the settings
/// pop-up's switches.
class SoundVibroToggle : public engine::scene::Component {
public:
    std::string SoundOnSprite;
    std::string SoundOffSprite;
    engine::scene::Ref<engine::ui::Image> SoundImageComponent;
    std::string VibroOnSprite;
    std::string VibroOffSprite;
    engine::scene::Ref<engine::ui::Image> VibroImageComponent;

    void SoundToggle();
    void VibroToggle();

    void Start() override;
    static void Reflect(engine::scene::TypeBuilder<SoundVibroToggle>& type);

private:
    void RefreshSound();
    void RefreshVibro();
};
