/*
 * Registers the indicator's two icon objects by name for reflection.
 */
#include "game/ui/GunToggle.h"

ENGINE_REFLECT(GunToggle);

void GunToggle::Reflect(engine::scene::TypeBuilder<GunToggle>& type) {
    type.Field("ToggleOn", &GunToggle::ToggleOn).Field("ToggleOff", &GunToggle::ToggleOff);
}
