#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"

namespace engine::anim {
class Animator;
}
namespace engine::physics {
class Rigidbody;
}
namespace engine::render {
class ParticleSystem;
}

/// A key the gun carries to a locked door or a chest (tag "Key"). It may wait floating and frozen
/// in the level; from the first grab on it is a free physics object that stops glowing.
class Key : public engine::scene::Component {
public:
    engine::scene::Ref<engine::physics::Rigidbody> Rigidbody;
    engine::scene::Ref<engine::anim::Animator> Animator;
    /// The highlight whose object goes dark once the key is taken.
    engine::scene::Ref<engine::render::ParticleSystem> ParticleSystem;

    void Update() override;

    static void Reflect(engine::scene::TypeBuilder<Key>& type);
};
