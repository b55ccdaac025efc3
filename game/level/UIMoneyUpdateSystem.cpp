/*
 * Copies the saved money total to the game and menu screens, at start and on money events. The
 * amounts in the events are not used: the total is read again each time, so repeated events in one
 * run do no harm.
 */
#include "game/level/UIMoneyUpdateSystem.h"

#include "engine/ui/Text.h"
#include "game/ui/GameScreen.h"
#include "game/ui/MenuScreen.h"
#include "game/ui/Progress.h"
#include "game/ui/UI.h"

#include <string>

void UIMoneyUpdateSystem::Init() { Refresh(); }

void UIMoneyUpdateSystem::Run() {
    // MoneyCollectSystem has to add this event's money first, or the text shows the old total.
    for ([[maybe_unused]] engine::ecs::Entity e : _moneyCollectFilter) {
        Refresh();
    }
    for ([[maybe_unused]] engine::ecs::Entity e : _moneyUpdateFilter) {
        Refresh();
    }
}

void UIMoneyUpdateSystem::Refresh() {
    if (!UI) {
        return;
    }
    const std::string money = std::to_string(Progress::Money());
    if (GameScreen* game = UI->GameScreen.Get(); game && game->MoneyText) {
        game->MoneyText->SetText(money);
    }
    if (MenuScreen* menu = UI->MenuScreen.Get(); menu && menu->MoneyText) {
        menu->MoneyText->SetText(money);
    }
}
