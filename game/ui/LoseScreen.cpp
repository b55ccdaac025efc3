#include "game/ui/LoseScreen.h"

ENGINE_REFLECT(LoseScreen);

void LoseScreen::Reflect(engine::scene::TypeBuilder<LoseScreen>&) {}
