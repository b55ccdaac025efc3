#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflect.h"

#include <glm/vec3.hpp>

#include <memory>

class btTypedConstraint;

namespace engine::physics {

class Rigidbody;

/// A ball joint with a cone of swing and a limited twist, for ragdoll limbs: it holds the anchor
/// point of this object's Rigidbody to the connected body (or to the world where the anchor is
/// when the joint starts, without a connected body). Axis is the twist axis and SwingAxis the
/// first swing axis, both in this body's local space; Swing1Limit turns about SwingAxis,
/// Swing2Limit about the axis normal to both, TwistLimit about Axis, each in degrees either side.
/// The joint comes into the simulation at the next fixed step; the relative placement of the two
/// bodies then is its rest pose (taken again when ConnectedBody changes). Linked bodies do not collide with
/// each other unless EnableCollision is set. It acts while it is enabled and both bodies are simulated.
class CharacterJoint : public scene::Component {
public:
    CharacterJoint();
    ~CharacterJoint() override;

    scene::Ref<Rigidbody> ConnectedBody;
    glm::vec3 Anchor{0.0f};
    glm::vec3 Axis{1.0f, 0.0f, 0.0f};
    glm::vec3 SwingAxis{0.0f, 1.0f, 0.0f};
    float Swing1Limit = 40.0f; // degrees [Limit: 0-180]
    float Swing2Limit = 40.0f; // degrees [Limit: 0-180]
    float TwistLimit = 20.0f;  // degrees [Limit: 0-180]
    bool EnableCollision = false;

    /// Whether the constraint is in the simulation now.
    bool IsActive() const { return _constraint != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(scene::TypeBuilder<CharacterJoint>& type);

private:
    friend class PhysicsWorld;

    bool _registered = false;
    bool _framed = false;            // the frames below were worked out ...
    Rigidbody* _framedFor = nullptr; // ... against this connected body
    bool _connectedWasSet = false;
    glm::vec3 _frameBPosition{0.0f}; // the anchor in the connected body's (or world) space
    glm::vec3 _frameBAxis{1.0f, 0.0f, 0.0f};
    glm::vec3 _frameBSwing{0.0f, 1.0f, 0.0f};
    std::unique_ptr<btTypedConstraint> _constraint;
    Rigidbody* _bodyA = nullptr;
    Rigidbody* _bodyB = nullptr;
};

} // namespace engine::physics
