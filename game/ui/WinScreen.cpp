#include "game/ui/WinScreen.h"

ENGINE_REFLECT(WinScreen);

void WinScreen::Reflect(engine::scene::TypeBuilder<WinScreen>&) {}
