#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflect.h"

namespace engine::anim {
class Animator;
}
namespace engine::ui {
class Image;
}

/// A white screen over a scene that opens with a fade from white. When it is created it notes
/// its animator and the fade-in timing for every fader, and with NeedFadeOut it turns WhiteBox
/// opaque white and fires "FadeOUT" on its animator at the speed 1 / FadeOutDuration (the
/// controller's float "FadeDuration"); the animation does the fading. Level loads do not fade
/// in through it: they cut.
class Fader : public engine::scene::Component {
public:
    bool NeedFadeOut = false;
    /// Seconds of the fade to white. [Limit: > 0]
    float FadeInDuration = 0.5f;
    /// Seconds of the fade from white. [Limit: > 0; 0 or less shows the scene at once]
    float FadeOutDuration = 0.5f;
    /// Seconds the screen stays white between the two.
    float WhiteScreenDelay = 0.0f;
    engine::scene::Ref<engine::ui::Image> WhiteBox;

    /// What the last fader created noted, shared by every fader.
    static engine::anim::Animator* SharedAnimator();
    static float SharedFadeInDuration();
    static float SharedWhiteScreenDelay();

    void Awake() override;
    static void Reflect(engine::scene::TypeBuilder<Fader>& type);
};
