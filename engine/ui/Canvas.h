#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"
#include "engine/ui/RectSpace.h"

#include <glm/vec2.hpp>

#include <cstdint>

namespace engine::ui {

/// The root of a UI tree: it covers the whole screen and lays its children out in canvas units,
/// reference pixels scaled to the screen. Its object's own RectTransform, if any, is ignored. A
/// Canvas below another canvas is an ordinary element of the outer one. Canvases draw in
/// ascending SortOrder (ties in the order they were enabled); later ones are on top.
class Canvas : public scene::Component {
public:
    /// The screen the UI is designed for, in reference pixels (portrait 1080 x 1920).
    glm::vec2 ReferenceResolution{1080.0f, 1920.0f};
    /// 0 scales with the screen width, 1 with its height; between, a blend in log space (so a
    /// screen twice as wide and half as tall keeps the scale at 0.5).
    float MatchWidthOrHeight = 0.0f;
    int SortOrder = 0;

    /// Screen pixels per canvas unit for a screen of `screen` pixels. A degenerate reference
    /// resolution or screen gives 1.
    float ScaleFactorFor(glm::vec2 screen) const;
    /// The same for the current screen (UiModule::CurrentScreenSize).
    float ScaleFactor() const;
    /// The canvas rect: the whole screen, its origin (pivot) at the screen's centre.
    RectSpace RootSpace(glm::vec2 screen) const;

    /// Enable order, for sorting equal SortOrders.
    uint64_t EnableSerial() const { return _serial; }

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(scene::TypeBuilder<Canvas>& type);

private:
    uint64_t _serial = 0;
};

} // namespace engine::ui
