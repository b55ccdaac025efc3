#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace engine::physics {
class Rigidbody;
}
namespace engine::render {
class ParticleSystem;
}

/// The point in front of the character where the gun holds what it pulls; its body is what every
/// spring connects to and its forward axis is the direction of a shot.
class GravityPoint : public engine::scene::Component {
public:
    bool IsActive = false; // the gun is pulling
    engine::scene::Ref<engine::physics::Rigidbody> Rigidbody;
    std::vector<engine::scene::Ref<engine::scene::Object>> GravityPointPreparationFX;
    engine::scene::Ref<engine::render::ParticleSystem> GravityPointShootFX;

    void Start() override;
    float Radius() const { return _radius; }

    static void Reflect(engine::scene::TypeBuilder<GravityPoint>& type);

private:
    float _radius = 0.0f; // search radius, drawn as an outline by the debug overlay
    engine::routine::Routine ReadRadius();
};
