#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"

namespace engine::scene {
class Object;
}

namespace engine::ui {

/// Settings for a whole UI subtree (this object and everything below it): Alpha multiplies the
/// colours drawn, Interactable = false keeps buttons, sliders and pointer handlers inside from
/// reacting, BlocksRaycasts = false lets the pointer pass through to whatever lies beneath.
/// Nested groups combine (alphas multiply, any false wins). A disabled group has no effect.
class CanvasGroup : public scene::Component {
public:
    float Alpha = 1.0f;
    bool Interactable = true;
    bool BlocksRaycasts = true;

    /// False when an enabled group on the object or an ancestor is not Interactable.
    static bool AllowsInteraction(const scene::Object& object);

    static void Reflect(scene::TypeBuilder<CanvasGroup>& type);
};

} // namespace engine::ui
