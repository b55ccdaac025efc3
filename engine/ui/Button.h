#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflect.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"

#include <glm/vec4.hpp>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine::scene {
class Object;
}

namespace engine::ui {

/// A clickable element. Its object needs a raycast-target Graphic (itself or below) for the
/// pointer to find it. A click (released over the button it went down on) calls the code
/// listeners, then the binding from the scene file: the reflected method `Method` of the
/// component named `TargetComponent` on `TargetObject`, with `Argument` when the method takes a
/// string. With no TargetComponent the method is called on every component of the object that has
/// it. A broken binding is logged at click time (button path and what is missing); an exception
/// from the method is logged and swallowed.
///
/// While held, the target graphic is tinted PressedColor; while not interactable (its own flag or
/// a CanvasGroup above), DisabledColor; otherwise NormalColor. The tint multiplies the graphic's
/// Color, so a colour animation on the graphic still shows.
class Button : public scene::Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
public:
    bool Interactable = true;
    scene::Ref<scene::Object> TargetObject;
    std::string TargetComponent;
    std::string Method;
    std::string Argument;
    /// The graphic to tint; empty for the first Graphic on this object.
    scene::Ref<Graphic> TargetGraphic;
    glm::vec4 NormalColor{1.0f};
    glm::vec4 PressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 DisabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    /// Adds a code listener called on every click; returns an id for RemoveListener.
    int AddListener(std::function<void()> listener);
    void RemoveListener(int id);

    /// Clicks the button as the pointer would (for scripts and the simulator): nothing happens when
    /// it is not interactable.
    void Click();
    /// Interactable, active and enabled, and no CanvasGroup above forbids it.
    bool IsInteractable() const;
    /// Held down by the pointer now.
    bool IsHeld() const { return _held; }

    /// Sets the target graphic's tint for the current state; the UI module calls it every frame.
    void ApplyTint();

    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnPointerClick(const PointerEvent& event) override;
    void OnDisable() override;

    static void Reflect(scene::TypeBuilder<Button>& type);

private:
    Graphic* ResolveTargetGraphic() const;
    void InvokeBinding();

    std::vector<std::pair<int, std::function<void()>>> _listeners;
    int _nextListener = 1;
    bool _held = false;
};

} // namespace engine::ui
