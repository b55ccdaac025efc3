/*
 * Registers the in-game screen's widget references by name for reflection; nothing here updates
 * them, so a new widget needs both a field in the class and an entry here.
 */
#include "game/ui/GameScreen.h"

#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/player/VariableJoystick.h"
#include "game/ui/GunToggle.h"

ENGINE_REFLECT(GameScreen);

void GameScreen::Reflect(engine::scene::TypeBuilder<GameScreen>& type) {
    type.Field("GunToggle", &GameScreen::GunToggle)
        .Field("VariableJoystick", &GameScreen::VariableJoystick)
        .Field("MassSlider", &GameScreen::MassSlider)
        .Field("MoneyText", &GameScreen::MoneyText)
        .Field("BossHealthSlider", &GameScreen::BossHealthSlider);
}
