#pragma once

// Internal to the physics module: not for game code.

#include "engine/physics/PhysicsWorld.h"

namespace engine::physics {

/// The calls the physics components make into the running engine's world: entering and leaving
/// the simulation, and settings that change how the world holds them. Each does nothing while no
/// engine runs.
class PhysicsWorld::Link {
public:
    /// Register and Unregister take a Rigidbody, a Collider, a SpringJoint or a CharacterJoint.
    template <typename C> static void Register(C& component) {
        if (PhysicsWorld* world = Current()) {
            world->Register(component);
        }
    }
    template <typename C> static void Unregister(C& component) {
        if (PhysicsWorld* world = Current()) {
            world->Unregister(component);
        }
    }
    /// A collider's trigger flag changed.
    static void Replace(Collider& collider) {
        if (PhysicsWorld* world = Current()) {
            world->Replace(collider);
        }
    }
    /// A body changed between kinematic and dynamic.
    static void Rebuild(Rigidbody& body) {
        if (PhysicsWorld* world = Current()) {
            world->Rebuild(body);
        }
    }
    /// Mass, drag, gravity use, constraints or continuous collision of a body changed.
    static void ApplyDynamics(Rigidbody& body) {
        if (PhysicsWorld* world = Current()) {
            world->ApplyDynamics(body);
        }
    }
    /// The friction, bounciness or rolling friction of one of the body's colliders changed.
    static void ApplyMaterial(PhysicsBody& body) {
        if (PhysicsWorld* world = Current()) {
            world->ApplyMaterial(body);
        }
    }
    /// The layer of a body's object changed.
    static void Refilter(PhysicsBody& body) {
        if (PhysicsWorld* world = Current()) {
            world->Refilter(body);
        }
    }
};

} // namespace engine::physics
