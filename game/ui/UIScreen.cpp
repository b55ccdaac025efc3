/*
 * Copies the shared services into the screen's fields on both Start and OnEnable. An override of
 * OnEnable that reads them calls this version first, as WinScreen does, or it sees the last
 * level's pointers.
 */
#include "game/ui/UIScreen.h"

#include "engine/ecs/World.h"
#include "engine/scene/Object.h"
#include "game/core/RuntimeData.h"
#include "game/core/SceneData.h"
#include "game/core/Service.h"
#include "game/core/StaticData.h"

void UIScreen::ReadServices() {
    Config = Service<StaticData>::Get();
    Runtime = Service<RuntimeData>::Get();
    World = Service<engine::ecs::World>::Get();
    Scene = Service<SceneData>::Get();
}

void UIScreen::Start() { ReadServices(); }

void UIScreen::OnEnable() { ReadServices(); }

void UIScreen::Show() { GetObject().SetActive(true); }

void UIScreen::Hide() { GetObject().SetActive(false); }
