#pragma once

/// One-frame: the start button was pressed; the game goes from the menu to play.
struct StartGameEvent {
};
