/*
 * Deactivates its own object through DeActive, which is registered by name.
 */
#include "game/ui/HidePanel.h"

#include "engine/scene/Object.h"

ENGINE_REFLECT(HidePanel);

void HidePanel::Reflect(engine::scene::TypeBuilder<HidePanel>& type) { type.Method("DeActive", &HidePanel::DeActive); }

void HidePanel::DeActive() { GetObject().SetActive(false); }
