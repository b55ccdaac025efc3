#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"

namespace engine::anim {
class Animator;
}

/// A locked door (its object holds the door's solid collider). A key that touches it opens it: the
/// opening effect plays at the door and at the key, and both go.
class Door : public engine::scene::Component {
public:
    /// Optional: an animator outside the door's own object (its frame, say) whose bool "isOpen"
    /// plays the leaves swinging open while the door's collider goes.
    engine::scene::Ref<engine::anim::Animator> Animator;

    void OnCollisionEnter(const engine::scene::Collision& collision) override;

    static void Reflect(engine::scene::TypeBuilder<Door>& type);
};
