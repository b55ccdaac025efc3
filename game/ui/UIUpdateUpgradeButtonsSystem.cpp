/*
 * Redraws the upgrade panel at Init and again for each UpdateUpgradeButtonsEvent, which
 * UpgradeScreen raises after a purchase. Several events in one run repeat the redraw with the same
 * result, since it only rewrites what the saved progress says.
 */
#include "game/ui/UIUpdateUpgradeButtonsSystem.h"

#include "engine/scene/Object.h"
#include "game/ui/MenuScreen.h"
#include "game/ui/UI.h"
#include "game/ui/UpgradeScreen.h"

void UIUpdateUpgradeButtonsSystem::Init() { UpdateUpgradeButtons(); }

void UIUpdateUpgradeButtonsSystem::Run() {
    for ([[maybe_unused]] engine::ecs::Entity e : _filter) {
        UpdateUpgradeButtons();
    }
}

void UIUpdateUpgradeButtonsSystem::UpdateUpgradeButtons() {
    if (!UI) {
        return;
    }
    MenuScreen* menu = UI->MenuScreen.Get();
    engine::scene::Object* panel = menu ? menu->UpgradeScreen.Get() : nullptr;
    if (UpgradeScreen* screen = panel ? panel->GetComponent<UpgradeScreen>() : nullptr) {
        screen->UpdateUpgradeButtons();
    }
}
