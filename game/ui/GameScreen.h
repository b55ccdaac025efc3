#pragma once

#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"
#include "game/ui/UIScreen.h"

namespace engine::ui {
class Image;
class Slider;
class Text;
} // namespace engine::ui
class GunToggle;
class VariableJoystick;

/// The in-game screen. It has no behaviour of its own: the systems write into its widgets.
class GameScreen : public UIScreen {
public:
    engine::scene::Ref<::GunToggle> GunToggle;
    engine::scene::Ref<::VariableJoystick> VariableJoystick;
    engine::scene::Ref<engine::ui::Image> MassSlider; // fill amount = held fraction of the mass limit
    engine::scene::Ref<engine::ui::Text> MoneyText;
    engine::scene::Ref<engine::ui::Slider> BossHealthSlider;

    static void Reflect(engine::scene::TypeBuilder<GameScreen>& type);
};
