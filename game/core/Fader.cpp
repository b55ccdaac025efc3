/*
 * Publishes one fader's animator and timing to the static getters, then may start the fade from
 * white. Awake replaces the single shared copy as a whole, and both shared durations read as 0
 * until a first fader wakes.
 */
#include "game/core/Fader.h"

#include "engine/anim/Animator.h"
#include "engine/scene/Object.h"
#include "engine/ui/Image.h"

ENGINE_REFLECT(Fader);

namespace {
struct Shared {
    engine::scene::Ref<engine::anim::Animator> Animator;
    float FadeInDuration = 0.0f;
    float WhiteScreenDelay = 0.0f;
};
Shared& Faders() {
    static Shared shared;
    return shared;
}
} // namespace

void Fader::Reflect(engine::scene::TypeBuilder<Fader>& type) {
    type.Field("NeedFadeOut", &Fader::NeedFadeOut)
        .Field("FadeInDuration", &Fader::FadeInDuration)
        .Field("FadeOutDuration", &Fader::FadeOutDuration)
        .Field("WhiteScreenDelay", &Fader::WhiteScreenDelay)
        .Field("WhiteBox", &Fader::WhiteBox);
}

engine::anim::Animator* Fader::SharedAnimator() {
    return Faders().Animator.Get();
}
float Fader::SharedFadeInDuration() {
    return Faders().FadeInDuration;
}
float Fader::SharedWhiteScreenDelay() {
    return Faders().WhiteScreenDelay;
}

void Fader::Awake() {
    engine::anim::Animator* animator = GetObject().GetComponent<engine::anim::Animator>();
    // Stored before the NeedFadeOut check, so a fader that plays nothing itself still supplies the
    // shared values.
    Faders() = Shared{engine::scene::Ref<engine::anim::Animator>(animator), FadeInDuration, WhiteScreenDelay};
    if (!NeedFadeOut) {
        return;
    }
    engine::ui::Image* box = WhiteBox.Get();
    if (FadeOutDuration <= 0.0f) {
        // No time to fade in: the scene shows at once rather than at an endless speed.
        if (box) {
            box->Color = glm::vec4(1.0f, 1.0f, 1.0f, 0.0f);
        }
        return;
    }
    if (box) {
        box->Color = glm::vec4(1.0f);
    }
    if (animator) {
        // A FadeOutDuration of 0.5 gives 2 and one of 2 gives 0.5; the early return above keeps
        // zero out of the division.
        animator->SetFloat("FadeDuration", 1.0f / FadeOutDuration);
        animator->SetTrigger("FadeOUT");
    }
}
