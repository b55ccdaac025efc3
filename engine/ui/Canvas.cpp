/*
 * Works out how a canvas laid out at a reference resolution maps to the real screen, and registers
 * the canvas with the UI module while it is enabled.
 */
#include "engine/ui/Canvas.h"

#include "engine/ui/UiModule.h"

#include <cmath>

namespace engine::ui {

ENGINE_REFLECT(Canvas);

void Canvas::Reflect(scene::TypeBuilder<Canvas>& type) {
    type.Field("ReferenceResolution", &Canvas::ReferenceResolution)
        .Field("MatchWidthOrHeight", &Canvas::MatchWidthOrHeight)
        .Field("SortOrder", &Canvas::SortOrder);
}

float Canvas::ScaleFactorFor(glm::vec2 screen) const {
    // Guards the divisions and logarithms below; an unusable size gives a scale of 1.
    if (ReferenceResolution.x <= 0.0f || ReferenceResolution.y <= 0.0f || screen.x <= 0.0f ||
        screen.y <= 0.0f) {
        return 1.0f;
    }
    const float match = std::clamp(MatchWidthOrHeight, 0.0f, 1.0f);
    const float logWidth = std::log2(screen.x / ReferenceResolution.x);
    const float logHeight = std::log2(screen.y / ReferenceResolution.y);
    // Blending logarithms treats doubling and halving evenly. For reference 1920x1080, screen
    // 3840x1080 and match 0.5, the logs are 1 and 0, giving 2^0.5, about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

float Canvas::ScaleFactor() const {
    return ScaleFactorFor(UiModule::CurrentScreenSize());
}

RectSpace Canvas::RootSpace(glm::vec2 screen) const {
    const float scale = ScaleFactorFor(screen);
    RectSpace space;
    // Size is in canvas units with the origin at the centre: a 3840x2160 screen at scale 2 gives
    // 1920x1080, starting at (-960, -540).
    space.RectSize = screen / scale;
    space.RectMin = -0.5f * space.RectSize;
    space.Origin = 0.5f * screen;
    space.Scale = glm::vec2(scale);
    return space;
}

void Canvas::OnEnable() {
    if (UiModule* ui = UiModule::Current()) {
        _serial = ui->Register(*this);
    }
}

void Canvas::OnDisable() {
    if (UiModule* ui = UiModule::Current()) {
        ui->Unregister(*this);
    }
}

} // namespace engine::ui
