#pragma once

// Internal to the physics module: not for game code.

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine::scene {
class Transform;
}

namespace engine::physics {

class Collider;
class Rigidbody;

/// One Bullet rigid body in the simulation and the colliders it is made of. A static collider
/// (no Rigidbody above it) gets one of its own. A Rigidbody gets one for its solid colliders and,
/// when it has trigger colliders as well, a second one for those that follows it: Bullet's
/// no-contact-response flag belongs to a whole object, not to one child shape.
struct PhysicsBody {
    enum class Kind { Static, Body, Triggers };

    /// `placeholder`: the shape of a body without colliders (it touches nothing).
    explicit PhysicsBody(btCollisionShape* placeholder)
        : Rigid(btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, placeholder)) {}
    PhysicsBody(const PhysicsBody&) = delete;
    PhysicsBody& operator=(const PhysicsBody&) = delete;

    uint64_t Id = 0; // stable order of creation: the simulation's order of everything
    Kind Type = Kind::Static;
    Rigidbody* Owner = nullptr;       // Body and Triggers
    std::vector<Collider*> Colliders; // the colliders placed in this body, by id
    std::vector<Collider*> Children;  // those with a usable shape; compound child i is Children[i]
    uint64_t SoleId = 0;              // the id of the only collider of a single-shape body (0: none)
    bool Trigger = false;             // made of triggers only: no contact response
    bool InWorld = false;
    bool Queued = false; // to be added to the Bullet world at the next step or query
    bool Listed = false; // in the world's queue, perhaps only as an entry Queued no longer backs
    bool WasActive = false; // awake after the previous step (then listed in the world's awake list)
    size_t ActiveIndex = 0; // its place in that list
    int Layer = 0;
    btRigidBody Rigid; // kept inside, so that bodies made together lie together
    btRigidBody* const Object = &Rigid;
    std::unique_ptr<btCompoundShape> Compound; // when the body is not a single centred shape
    uint64_t ScanVisit = 0; // the contact scan that last visited this body's manifolds
    int ManifoldList = -1; // its list of manifolds in the ContactDispatcher (-1: none yet)
    int PairHead = -1; // the first of this body's pairs in its ProxyPairCache's lists (-1: none)
    int NonStaticIndex = -1; // its place in the Bullet world's non-static bodies (DynamicsWorld; -1: none)

    // Transform sync: the world pose the object's transform read after our last write, so a
    // change by game code is seen as a teleport.
    scene::Transform* Source = nullptr;
    glm::vec3 SyncPosition{0.0f};
    glm::quat SyncRotation{1.0f, 0.0f, 0.0f, 0.0f};

    // Drawing between steps: the world pose before the last step that moved the body (its pose
    // after it is SyncPosition), and that step's number.
    glm::vec3 PrevPosition{0.0f};
    glm::quat PrevRotation{1.0f, 0.0f, 0.0f, 0.0f};
    int64_t MovedStep = -1;

    // Velocities before the current step (for relative velocities of new contacts), valid while
    // NotedStep is the dynamics world's NotedSteps(): otherwise the body slept and had none.
    btVector3 StepLinear{0, 0, 0};
    btVector3 StepAngular{0, 0, 0};
    uint64_t NotedStep = 0;

    /// The collider a contact point or query result refers to (the compound child index when the
    /// body is a compound); null when nothing matches.
    Collider* ColliderAt(int partId, int index) const {
        if (Children.empty()) {
            return nullptr;
        }
        if (Compound && partId == -1 && index >= 0 && index < static_cast<int>(Children.size())) {
            return Children[index];
        }
        return Compound ? nullptr : Children.front();
    }
};

} // namespace engine::physics
