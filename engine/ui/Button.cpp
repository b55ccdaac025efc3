/*
 * Turns pointer events into clicks and keeps the graphic's tint in step with the button's state.
 * OnPointerClick and scripts both go through Click, which checks interactability once, runs the
 * code listeners and then the binding set up in the scene. The pointer handlers maintain the held
 * flag, which ApplyTint reads to choose a colour.
 */
#include "engine/ui/Button.h"

#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeInfo.h"
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

namespace engine::ui {

ENGINE_REFLECT(Button);

void Button::Reflect(scene::TypeBuilder<Button>& type) {
    type.Field("Interactable", &Button::Interactable)
        .Field("TargetObject", &Button::TargetObject)
        .Field("TargetComponent", &Button::TargetComponent)
        .Field("Method", &Button::Method)
        .Field("Argument", &Button::Argument)
        .Field("TargetGraphic", &Button::TargetGraphic)
        .Field("NormalColor", &Button::NormalColor)
        .Field("PressedColor", &Button::PressedColor)
        .Field("DisabledColor", &Button::DisabledColor)
        .Method("Click", &Button::Click);
}

int Button::AddListener(std::function<void()> listener) {
    // The id stored is the one returned; ids count upwards, so a removed listener's id is not
    // handed out again.
    _listeners.emplace_back(_nextListener, std::move(listener));
    return _nextListener++;
}

void Button::RemoveListener(int id) {
    std::erase_if(_listeners, [id](const auto& entry) { return entry.first == id; });
}

bool Button::IsInteractable() const {
    return Interactable && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(GetObject());
}

void Button::Click() {
    if (!IsInteractable()) {
        return;
    }
    // A copy: a listener may add or remove listeners.
    const auto listeners = _listeners;
    // Because of the copy, a listener removed during this click still runs, and one added waits
    // for the next click.
    for (const auto& [id, listener] : listeners) {
        if (listener) {
            listener();
        }
    }
    InvokeBinding();
}

void Button::InvokeBinding() {
    // An empty Method means no binding was set up, so this is not logged.
    if (Method.empty()) {
        return;
    }
    const std::string where = "Button " + GetObject().Path() + ": ";
    scene::Object* target = TargetObject.Get();
    if (!target) {
        Log::Write(where + "its TargetObject is empty or destroyed, so " + Method + " is not called");
        return;
    }
    if (TargetComponent.empty()) {
        // The result is the number of components that took the call; 0 means nobody had the
        // method.
        if (target->SendMessage(Method, &Argument) == 0) {
            Log::Write(where + "no component of " + target->Path() + " has a method " + Method);
        }
        return;
    }
    scene::Component* component = target->GetComponent(TargetComponent);
    if (!component) {
        Log::Write(where + target->Path() + " has no " + TargetComponent + " component");
        return;
    }
    const scene::MethodInfo* method =
        component->GetTypeInfo() ? component->GetTypeInfo()->FindMethod(Method) : nullptr;
    if (!method) {
        Log::Write(where + TargetComponent + " has no method " + Method);
        return;
    }
    try {
        method->Invoke(*component, Argument);
    } catch (const std::exception& e) {
        // Reported against the component whose method threw, not against the button.
        scene::SceneManager::ReportHookFailure(*component, Method, e);
    }
}

Graphic* Button::ResolveTargetGraphic() const {
    // A target graphic that was set but has since been destroyed also falls back to the button's
    // own object.
    if (Graphic* graphic = TargetGraphic.Get()) {
        return graphic;
    }
    return GetObject().GetComponent<Graphic>();
}

void Button::ApplyTint() {
    Graphic* graphic = ResolveTargetGraphic();
    if (!graphic) {
        return;
    }
    // Tested before the held flag, so a button that loses interactability mid-press shows
    // DisabledColor at once.
    if (!IsInteractable()) {
        graphic->SetTint(DisabledColor);
    } else {
        graphic->SetTint(_held ? PressedColor : NormalColor);
    }
}

void Button::OnPointerDown(const PointerEvent&) {
    // A press that begins while not interactable stays unheld, even if the button becomes
    // interactable before release.
    _held = IsInteractable();
}

void Button::OnPointerUp(const PointerEvent&) {
    _held = false;
}

void Button::OnPointerClick(const PointerEvent&) {
    Click();
}

void Button::OnDisable() {
    // Cleared here so that a button disabled mid-press does not come back looking pressed.
    _held = false;
    if (Graphic* graphic = ResolveTargetGraphic()) {
        // The tint is a multiplier, so all ones shows the graphic's own colour.
        graphic->SetTint(glm::vec4(1.0f));
    }
}

} // namespace engine::ui
