#include "engine/ui/Graphic.h"

namespace engine::ui {

ENGINE_REFLECT(Graphic);

void Graphic::Reflect(scene::TypeBuilder<Graphic>& type) {
    type.Field("Color", &Graphic::Color).Field("RaycastTarget", &Graphic::RaycastTarget);
}

} // namespace engine::ui
