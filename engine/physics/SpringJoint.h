#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflect.h"

#include <glm/vec3.hpp>

#include <cstddef>

namespace engine::physics {

class Rigidbody;

/// A spring with slack between the Rigidbody on its object and ConnectedBody (or a fixed world point
/// when there is none). While the distance between the two anchors lies within
/// [MinDistance, MaxDistance] it exerts no force at all; outside that range it pulls (or pushes)
/// toward the nearer end of the range with stiffness Spring and damping Damper, along the line
/// between the anchors. The spring is integrated implicitly, so any stiffness stays stable.
///
/// Anchor is in the local space of this object's body; ConnectedAnchor in the connected body's
/// local space, or a world point without a connected body. With AutoConfigureConnectedAnchor the
/// connected anchor is worked out at the first step (and whenever ConnectedBody changes) so that
/// both anchors start at the same point. May be added and destroyed at any time; it acts only while
/// it is enabled and both bodies are simulated (a connected body that was set and then destroyed
/// makes it idle).
class SpringJoint : public scene::Component {
public:
    float Spring = 10.0f; // N/m [Limit: >= 0]
    float Damper = 0.2f;  // N·s/m, along the line, only outside the slack range [Limit: >= 0]
    bool AutoConfigureConnectedAnchor = true;
    glm::vec3 Anchor{0.0f};
    glm::vec3 ConnectedAnchor{0.0f};
    float MinDistance = 0.0f; // metres
    float MaxDistance = 0.0f; // metres
    scene::Ref<Rigidbody> ConnectedBody;

    /// The force this joint applied in the last step, in newtons, on its own body (zero inside the
    /// slack range).
    glm::vec3 LastForce() const { return _lastForce; }

    void OnEnable() override;
    void OnDisable() override;

    /// Joints come and go as objects are picked up and let go: their memory is kept in slabs and
    /// handed out again instead of coming from the heap each time.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size) noexcept;
    /// Makes room for `count` joints alive at once without touching the heap (never shrinks).
    static void Reserve(std::size_t count);

    static void Reflect(scene::TypeBuilder<SpringJoint>& type);

private:
    friend class PhysicsWorld;

    bool _registered = false;
    bool _configured = false;            // the automatic connected anchor was worked out...
    Rigidbody* _configuredFor = nullptr; // ... for this connected body
    glm::vec3 _lastForce{0.0f};
};

} // namespace engine::physics
