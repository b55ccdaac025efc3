#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace engine::physics {
class Rigidbody;
}

/// A breakable wall: its pieces are frozen in place from the start, so only a blast (which breaks
/// the pieces tagged "Wall") brings it down.
class Wall : public engine::scene::Component {
public:
    std::vector<engine::scene::Ref<engine::physics::Rigidbody>> Rigidbodies;

    void Awake() override;

    static void Reflect(engine::scene::TypeBuilder<Wall>& type);
};
