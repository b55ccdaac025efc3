#include "game/ui/UIScreen.h"

#include "engine/scene/Object.h"

void UIScreen::Start() {}

void UIScreen::Show() { GetObject().SetActive(true); }

void UIScreen::Hide() { GetObject().SetActive(false); }
