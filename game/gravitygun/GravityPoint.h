#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"

#include <cstddef>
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
    /// Objects the gun expects to hold at once: the lists that track them are made this large up
    /// front, so that a pull does not grow them (more still work, growing once).
    static constexpr size_t HeldReserve = 256;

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
