/*
 * Groups the references that lead from a character to its animator, health, physics body, ragdoll
 * and hit boxes. Systems reach these parts through Get() and test the result for null, since a
 * reference may be empty.
 */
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
namespace engine::scene {
class Transform;
}
class Health;
class Ragdoll;

/// The body of a character, player or enemy: the parts the systems drive. Data only.
class Boy : public engine::scene::Component {
public:
    engine::scene::Ref<engine::anim::Animator> Animator;
    // The leading :: is needed because the member has the same name as its type.
    engine::scene::Ref<::Health> Health;
    engine::scene::Ref<engine::physics::Rigidbody> Rigidbody;
    engine::scene::Ref<::Ragdoll> Ragdoll;
    engine::scene::Ref<engine::scene::Transform> HeadBox;
    engine::scene::Ref<engine::scene::Transform> HandBox;
    engine::scene::Ref<engine::scene::Transform> SpineBox;

    static void Reflect(engine::scene::TypeBuilder<Boy>& type);
};
