#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflect.h"

namespace engine::ui {
class CanvasGroup;
}

/// How a toast panel goes away: it stays fully visible for HoldSeconds, fades out over
/// FadeSeconds and then switches its object off. Real time, since toasts also show while the
/// menu stands the game still. Every showing (the object switched on, or Restart) starts again.
class ToastFade : public engine::scene::Component {
public:
    /// The group whose Alpha fades; empty for the one on this object.
    engine::scene::Ref<engine::ui::CanvasGroup> Group;
    float HoldSeconds = 1.5f;
    float FadeSeconds = 0.5f;

    /// Shows the panel at full strength from now on, as a fresh toast.
    void Restart();

    void OnEnable() override;
    void Update() override;
    static void Reflect(engine::scene::TypeBuilder<ToastFade>& type);

private:
    engine::ui::CanvasGroup* ResolvedGroup();

    double _shownAt = 0.0;
};
