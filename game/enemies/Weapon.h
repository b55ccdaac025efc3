#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"

namespace engine::physics {
class Rigidbody;
}
namespace engine::render {
class MeshRenderer;
}

/// The weapon an enemy holds; set up as held in the level file and dropped loose at the enemy's death.
class Weapon : public engine::scene::Component {
public:
    engine::scene::Ref<engine::physics::Rigidbody> Rigidbody;
    engine::scene::Ref<engine::render::MeshRenderer> SkinnedMeshRenderer;

    static void Reflect(engine::scene::TypeBuilder<Weapon>& type);
};
