#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"
#include "game/level/IPooledObject.h"

#include <glm/vec3.hpp>

namespace engine::anim {
class Animator;
}
namespace engine::audio {
class AudioSource;
}
namespace engine::ui {
class RectTransform;
}

/// A label that floats over a spot in the level (a secret's "+50"), a pooled object. Its label sits
/// on a screen canvas and is moved each frame to where the main camera sees the object's position
/// plus Offset; its animator's "Float" clip raises Offset and fades the label, and its sound plays
/// each time it is taken from the pool.
class FloatingText : public engine::scene::Component, public IPooledObject {
public:
    engine::scene::Ref<engine::ui::RectTransform> Label;
    engine::scene::Ref<engine::anim::Animator> Animator;
    engine::scene::Ref<engine::audio::AudioSource> Sound;
    /// World offset from the object's position; the clip animates it.
    glm::vec3 Offset{0.0f};

    void OnObjectSpawn() override;
    void SetPool(PoolQueue&) override {}
    void LateUpdate() override;

    static void Reflect(engine::scene::TypeBuilder<FloatingText>& type);
};
