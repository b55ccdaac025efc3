/*
 * Turns the presence of at least one FindTargetsEvent into opposite states of two icons; a missing
 * UI, screen, toggle or icon is passed over.
 */
#include "game/ui/UIToggleSystem.h"

#include "game/ui/GameScreen.h"
#include "game/ui/GunToggle.h"
#include "game/ui/UI.h"

void UIToggleSystem::Run() {
    ::GameScreen* screen = UI ? UI->GameScreen.Get() : nullptr;
    ::GunToggle* toggle = screen ? screen->GunToggle.Get() : nullptr;
    if (!toggle) {
        return;
    }
    const bool pulling = !_filter.empty();
    if (toggle->ToggleOn) {
        toggle->ToggleOn->SetActive(pulling);
    }
    if (toggle->ToggleOff) {
        toggle->ToggleOff->SetActive(!pulling);
    }
}
