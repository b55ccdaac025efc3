/*
 * Maps the game state to the screen that belongs to it and puts the others away. Each case calls
 * Show or Hide whatever the screen's present state, so no record of the last state is kept. The
 * joystick is switched separately from the in-game screen: off with a result, on again with Play.
 */
#include "game/ui/UIShowSystem.h"

#include "engine/scene/Object.h"
#include "game/core/RuntimeData.h"
#include "game/player/VariableJoystick.h"
#include "game/ui/GameScreen.h"
#include "game/ui/LoseScreen.h"
#include "game/ui/MenuScreen.h"
#include "game/ui/UI.h"
#include "game/ui/WinScreen.h"

namespace {
void Show(UIScreen* screen) {
    if (screen) {
        screen->Show();
    }
}
void Hide(UIScreen* screen) {
    if (screen) {
        screen->Hide();
    }
}
// A missing screen or joystick is passed over, so the cases need no check of their own.
void SetJoystickActive(GameScreen* screen, bool active) {
    if (VariableJoystick* joystick = screen ? screen->VariableJoystick.Get() : nullptr) {
        joystick->GetObject().SetActive(active);
    }
}
} // namespace

void UIShowSystem::Run() {
    if (!UI) {
        return;
    }
    MenuScreen* menu = UI->MenuScreen.Get();
    GameScreen* game = UI->GameScreen.Get();
    WinScreen* win = UI->WinScreen.Get();
    LoseScreen* lose = UI->LoseScreen.Get();
    switch (Runtime->GameState) {
    case GameState::BeforePlay:
        Show(menu);
        Hide(game);
        Hide(lose);
        Hide(win);
        break;
    case GameState::Play:
        Show(game);
        // The root UI lives on into the next level, so the joystick a result screen put away
        // comes back with the in-game screen.
        SetJoystickActive(game, true);
        Hide(menu);
        Hide(lose);
        Hide(win);
        break;
    // Menu and lose screen are not touched here: this case relies on Play having hidden both.
    case GameState::Win:
        Show(win);
        Hide(game);
        SetJoystickActive(game, false);
        break;
    case GameState::Lose:
        Show(lose);
        Hide(game);
        SetJoystickActive(game, false);
        break;
    }
}
