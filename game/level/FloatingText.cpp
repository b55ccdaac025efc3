/*
 * Pins a screen label to a world point. Taking the object from its pool restarts the clip and the
 * sound, then each late update projects the object's position plus Offset through the main camera
 * and converts the result to the label's anchored position.
 */
#include "game/level/FloatingText.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"

ENGINE_REFLECT(FloatingText);

void FloatingText::Reflect(engine::scene::TypeBuilder<FloatingText>& type) {
    type.Field("Label", &FloatingText::Label)
        .Field("Animator", &FloatingText::Animator)
        .Field("Sound", &FloatingText::Sound)
        .Field("Offset", &FloatingText::Offset);
}

void FloatingText::OnObjectSpawn() {
    if (engine::anim::Animator* animator = Animator.Get()) {
        // Time 0 rewinds the clip, so a reused label starts over instead of going on from its last
        // spawn.
        animator->Play("Float", 0, 0.0f);
    }
    if (engine::audio::AudioSource* sound = Sound.Get()) {
        sound->Play();
    }
}

void FloatingText::LateUpdate() {
    engine::ui::RectTransform* label = Label.Get();
    const engine::render::Camera* camera = engine::render::Camera::Main();
    if (!label || !camera) {
        return;
    }
    // With the object at (2, 1, 0) and Offset (0, 0.5, 0), the point projected is (2, 1.5, 0).
    const glm::vec3 screen = camera->WorldToScreenPoint(GetTransform().GetPosition() + Offset);
    // Behind the camera the projection mirrors; leave the label where it was.
    glm::vec2 anchored;
    if (screen.z > 0.0f && label->ScreenPointToAnchoredPosition(glm::vec2(screen), anchored)) {
        label->AnchoredPosition = anchored;
    }
}
