#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"

#include <glm/vec3.hpp>

namespace engine::scene {
class Transform;
}

/// Eases its object towards a point at a fixed offset from the followed transform; Smooth is the
/// share of the gap closed per second (Smooth x frame time of 1 or more snaps).
class CameraFollow : public engine::scene::Component {
public:
    engine::scene::Ref<engine::scene::Transform> Player;
    float XOffset = 0.0f;
    float YOffset = 0.0f;
    float ZOffset = 0.0f;
    float Smooth = 5.0f;

    void Update() override;

    static void Reflect(engine::scene::TypeBuilder<CameraFollow>& type);

protected:
    /// Where the object is eased to, from its own position and the followed one.
    virtual glm::vec3 Target(const glm::vec3& own, const glm::vec3& followed) const;
};
