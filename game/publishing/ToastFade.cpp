/*
 * Fades a toast by the real time since it was last shown. Restart, also run by OnEnable, notes
 * that moment and sets full Alpha; Update derives the fade from it and finally switches the object
 * off.
 */
#include "game/publishing/ToastFade.h"

#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>

ENGINE_REFLECT(ToastFade);

void ToastFade::Reflect(engine::scene::TypeBuilder<ToastFade>& type) {
    type.Field("Group", &ToastFade::Group)
        .Field("HoldSeconds", &ToastFade::HoldSeconds)
        .Field("FadeSeconds", &ToastFade::FadeSeconds);
}

engine::ui::CanvasGroup* ToastFade::ResolvedGroup() {
    if (engine::ui::CanvasGroup* group = Group.Get()) {
        return group;
    }
    return GetObject().GetComponent<engine::ui::CanvasGroup>();
}

void ToastFade::Restart() {
    _shownAt = engine::Time::RealTime();
    if (engine::ui::CanvasGroup* group = ResolvedGroup()) {
        group->Alpha = 1.0f;
    }
}

void ToastFade::OnEnable() {
    Restart();
}

void ToastFade::Update() {
    const double shown = engine::Time::RealTime() - _shownAt;
    // A negative or non-finite hold counts as 0, so the fade starts at once.
    const double hold = std::isfinite(HoldSeconds) ? std::max(HoldSeconds, 0.0f) : 0.0;
    if (shown <= hold) {
        return;
    }
    // A fade of no length (or a broken one) ends the toast at once.
    const double fade = std::isfinite(FadeSeconds) ? FadeSeconds : 0.0;
    // With a hold of 1.5 and a fade of 0.5, 1.75 seconds after showing leaves 1 - 0.25 / 0.5 =
    // 0.5, and 2.0 seconds leaves 0.
    const double left = fade > 0.0 ? 1.0 - (shown - hold) / fade : 0.0;
    if (left <= 0.0) {
        GetObject().SetActive(false);
        return;
    }
    if (engine::ui::CanvasGroup* group = ResolvedGroup()) {
        group->Alpha = static_cast<float>(left);
    }
}
