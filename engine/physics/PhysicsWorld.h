#pragma once

#include "engine/physics/DebugShape.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/TouchingPairs.h"
#include "engine/platform/EngineModule.h"
#include "engine/scene/Collision.h"
#include "engine/scene/Ref.h"

#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class btDefaultCollisionConfiguration;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btCollisionShape;

namespace engine {
class Engine;
}

namespace engine::scene {
class Object;
class Transform;
}

namespace engine::physics {

class BodyPool;
class ContactDispatcher;
class DynamicsWorld;
class ProxyPairCache;
class CharacterJoint;
class Collider;
class PhysicsSettings;
class RaycastRegion;
class Rigidbody;
class SpringJoint;
struct PhysicsBody;

/// The rigid-body simulation of one engine (Bullet 3), made by every Engine as its physics module.
///
/// Each fixed step (OnFixedStep, after the behaviours' FixedUpdate) runs, in this order:
///  1. transforms written by game code since the last step move their bodies (teleports; a
///     kinematic body is moved, so it gets the velocity of that move), changed collider geometry,
///     scale or parenting rebuilds the shapes concerned, and the velocity of every body is noted;
///  2. character joints that can come in do, spring joints apply their forces;
///  3. exactly one Bullet step of `step` seconds;
///  4. every moving dynamic body writes its pose to its transform (only bodies awake in the step
///     or after the last one are visited);
///  5. the contact scan (skipped while everything sleeps and nothing came, went or was pushed;
///     while no body came or went and no manifold was freed, it reads only the manifolds of the
///     bodies awake in the step, since those of sleeping pairs did not change):
///     each pair of colliders that started touching in this step raises one OnCollisionEnter (or
///     OnTriggerEnter when either is a trigger) on every live component, enabled or not, of both
///     colliders' objects, and of their bodies' objects where those differ. A pair counts as
///     touching once a contact point reaches distance 0 and stays so while Bullet keeps any point
///     for it (no flicker at rest). A solid pair needs a dynamic body on one side; a trigger pair a
///     Rigidbody on one side. Pairs are delivered in the order of (lower, higher) collider id, the
///     lower side first; a side whose collider (or the other one) was destroyed by an earlier
///     handler, or whose object went inactive, is skipped. Collision.Contacts holds the touching
///     points (midway between the two surfaces) with normals pointing from the other collider
///     toward the receiver; Collision.RelativeVelocity is the other's velocity minus the
///     receiver's at the first point, from the velocities noted before the step (a kinematic
///     body's is that of its move in this step).
/// A body that comes in, or is put back after a rebuild, reaches Bullet at the next step or query,
/// once, however many of its colliders and settings arrived one by one before that.
/// The same scene fed the same input gives the same results: everything is ordered by ids given
/// in the order things enter the simulation, never by address. When the last body leaves (a scene
/// unload), the Bullet world is made afresh.
///
/// Drawing: fixed steps and frames do not line up (50 Hz steps under 60 Hz frames move a body in
/// five frames of six), so for the render hooks (OnRender to OnRenderDone) every dynamic body the
/// last step moved has its transform put between its poses before and after that step, by the
/// fraction of a step the clock has run past it; everything under it (children, what it carries)
/// goes along. OnRenderDone puts the physics poses back, so game code, the next step and the
/// simulator only ever see those. A body game code moved since the step is drawn where it was put.
///
/// Layers: a collider on layer L collides with layer M when bit M of row L of the collision matrix
/// is set (data/Physics.json, see PhysicsSettings; all collide without the file). A layer change
/// applies at once.
class PhysicsWorld : public EngineModule {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The running engine's simulation, or null when no engine runs.
    static PhysicsWorld* Current();

    void OnFixedStep(float step) override;
    void OnRender() override;
    void OnRenderDone() override;

    glm::vec3 GetGravity() const { return _gravity; }
    void SetGravity(glm::vec3 gravity);
    /// Whether layers a and b (0-31) collide; false for layers out of range.
    bool GetLayerCollision(int a, int b) const;
    /// Changes both (a, b) and (b, a) and re-filters every collider at once.
    void SetLayerCollision(int a, int b, bool collide);
    /// Row `layer` of the collision matrix (0 for a layer out of range).
    uint32_t CollisionMask(int layer) const;

    /// See Physics::Raycast.
    std::optional<RaycastHit> Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                      uint32_t layerMask, bool hitTriggers) const;
    /// See RaycastRegion: fills it with what reaches into its sphere.
    void Gather(RaycastRegion& region) const;
    /// See RaycastRegion::Raycast.
    std::optional<RaycastHit> Raycast(const RaycastRegion& region, glm::vec3 origin, glm::vec3 direction,
                                      float maxDistance) const;
    /// See Physics::OverlapSphere.
    std::vector<Collider*> OverlapSphere(glm::vec3 center, float radius, uint32_t layerMask,
                                         bool hitTriggers) const;
    void OverlapSphere(glm::vec3 center, float radius, uint32_t layerMask, bool hitTriggers,
                       std::vector<Collider*>& found) const;
    /// Where a body is drawn this frame (see Drawing above); false when the body is not drawn
    /// between steps (not dynamic, not moved by the last step, or moved by game code since).
    bool RenderPose(const Rigidbody& body, glm::vec3& position, glm::quat& rotation) const;

    /// Every simulated collider with its world pose.
    std::vector<DebugShape> DebugShapes() const;

    /// Bullet objects in the simulation: bodies, trigger parts of bodies, static colliders.
    int SimulatedObjectCount() const;
    /// Rigidbodies in the simulation that are awake (not sleeping).
    int AwakeBodyCount() const;
    /// Fixed steps run so far.
    int64_t StepCount() const { return _steps; }
    /// Pairs of colliders touching after the last step.
    size_t TouchingPairCount() const { return _touching.Size(); }

    /// How the physics components reach the world (PhysicsWorldLink.h, internal to the module).
    class Link;

private:
    using PairKey = TouchingPairs::Key;
    struct PendingContact;

    // Called by the components, through Link.
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Register(SpringJoint& joint);
    void Unregister(SpringJoint& joint);
    void Register(CharacterJoint& joint);
    void Unregister(CharacterJoint& joint);
    /// Re-places a collider whose trigger flag changed.
    void Replace(Collider& collider);
    /// Takes the body out and puts it back with its current settings (type changes).
    void Rebuild(Rigidbody& body);
    /// Applies mass, drag, gravity, constraints and CCD to a simulated body in place.
    void ApplyDynamics(Rigidbody& body);
    /// Gives the Bullet body the surface of its colliders (see Collider::GetFriction).
    void ApplyMaterial(PhysicsBody& body);
    /// Re-reads the layer of a body's object and patches its broadphase filter.
    void Refilter(PhysicsBody& body);

    // The Bullet world and the step (PhysicsWorld.cpp).
    void MakeBulletWorld();
    void FreshWorldIfEmpty();

    // Bodies: made, placed, configured (PhysicsWorldBodies.cpp).
    PhysicsBody& NewBody(int kind);
    void DestroyBody(PhysicsBody* body);
    /// Queues the body for Bullet; AddQueued hands it over.
    void AddToWorld(PhysicsBody& body);
    /// Lists a body as awake after the last step (WasActive), or takes it off that list.
    void MarkActive(PhysicsBody& body);
    void UnmarkActive(PhysicsBody& body);
    void RemoveFromWorld(PhysicsBody& body);
    /// Adds the queued bodies to Bullet in the order they were queued. Called before anything
    /// reads the Bullet world, queries included, so it is const like them.
    void AddQueued() const;
    /// A ray through the whole world, or through a region's gathered objects alone.
    std::optional<RaycastHit> CastRay(glm::vec3 origin, glm::vec3 direction, float maxDistance, uint32_t layerMask,
                                      bool hitTriggers, const RaycastRegion* region) const;
    Rigidbody* ResolveOwner(const Collider& collider) const;
    void Place(Collider& collider);
    void Detach(Collider& collider);
    void BuildStatic(PhysicsBody& body);
    void ConfigureTriggerPart(PhysicsBody& part);

    // Shapes (PhysicsWorldShapes.cpp) and layer filters (PhysicsWorldLayers.cpp).
    void PrepareShape(Collider& collider, Rigidbody* owner, bool convex);
    void AssembleShape(PhysicsBody& body);
    bool ShapeOutdated(const Collider& collider) const;
    void SetFilter(PhysicsBody& body, int& group, int& mask) const;

    // Character joints and springs (PhysicsWorldJoints.cpp).
    void AttachJoints(const Rigidbody& body);
    void DetachJoints(const Rigidbody& body);
    void UpdateJoint(CharacterJoint& joint);
    void RemoveConstraint(CharacterJoint& joint);

    // The parts of a step: transforms in and out (PhysicsWorldSync.cpp), springs, contacts
    // (PhysicsWorldContacts.cpp). Each returning bool tells whether anything was just pushed or
    // rebuilt (what is awake the step itself tells).
    bool SyncIn();
    bool ApplySprings(float step);
    void WriteBack();
    void ScanContacts();
    /// What the scan does with one manifold (a btPersistentManifold).
    void ScanManifold(const void* manifold, uint64_t scan, size_t& seen);
    void Deliver();
    // Drawing between steps (PhysicsWorldInterpolation.cpp).
    bool Interpolated(const PhysicsBody& body, glm::vec3& position, glm::quat& rotation) const;

    Engine& _engine;
    std::unique_ptr<btDefaultCollisionConfiguration> _configuration;
    std::unique_ptr<ContactDispatcher> _dispatcher;
    std::unique_ptr<ProxyPairCache> _pairs; // the broadphase's; outlives it
    std::unique_ptr<btBroadphaseInterface> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<DynamicsWorld> _world;
    bool _worldUsed = false;

    glm::vec3 _gravity{0.0f, -9.81f, 0.0f};
    std::array<uint32_t, 32> _matrix{};
    float _sleepLinear = 0.8f;
    float _sleepAngular = 1.0f;

    struct BodyDeleter {
        BodyPool* Pool;
        void operator()(PhysicsBody* body) const;
    };
    std::unique_ptr<btCollisionShape> _placeholder; // the shape of bodies without colliders
    std::unique_ptr<BodyPool> _pool;
    std::vector<std::unique_ptr<PhysicsBody, BodyDeleter>> _bodies; // by id
    std::vector<SpringJoint*> _springs;                             // in the order they came in
    std::vector<CharacterJoint*> _joints;
    std::vector<Collider*> _unplaced; // left by a body that went; placed at the next step
    std::vector<PhysicsBody*> _active; // the bodies with WasActive set, in no particular order
    uint64_t _hierarchy = 0;           // Transform::HierarchyVersion() at the last step's checks
    mutable std::vector<PhysicsBody*> _queued; // see AddToWorld; emptied by AddQueued
    uint64_t _nextBodyId = 1;
    uint64_t _nextColliderId = 1;
    int64_t _steps = 0;
    // Bumped whenever a Bullet object comes, goes or changes filter, so that a gathered
    // RaycastRegion knows it is out of date.
    mutable uint64_t _layout = 0;

    // The pairs touching after the last scan, each with the scan that saw it last. Only looked
    // up, never walked for delivery: its order does not matter.
    TouchingPairs _touching;
    uint64_t _scan = 0;
    bool _contactsDirty = false; // a body came or went since the last scan
    uint64_t _releasesSeen = 0;  // the dispatcher's Releases() at the last scan
    // Scratch buffers of the step, kept to avoid allocations.
    struct Candidate {
        PairKey Key;
        const void* Manifold;
        bool Swapped; // the manifold's body 0 holds the higher id
    };
    std::vector<Candidate> _entered;
    // Contacts to deliver: the first _pendingCount entries; the rest keep their buffers for reuse.
    static constexpr size_t ContactRoom = 2048;
    std::vector<PendingContact> _pending;
    std::vector<PendingContact> _delivering;
    size_t _pendingCount = 0;
    std::vector<scene::ContactPoint> _points;
    std::vector<PhysicsBody*> _deferredWrites;
    struct DeferredWrite {
        int Depth;
        size_t Order;
        PhysicsBody* Body;
    };
    std::vector<DeferredWrite> _ordered;
    // The bodies the last step moved, and the transforms put between steps for drawing with the
    // local pose each had before.
    std::vector<PhysicsBody*> _moved;
    struct RenderWrite {
        int Depth;
        size_t Order;
        scene::Transform* Target;
        glm::vec3 Position; // drawn at, world
        glm::quat Rotation;
        glm::vec3 LocalPosition; // to put back
        glm::quat LocalRotation;
    };
    std::vector<RenderWrite> _renderWrites;
    // Scratch of Rebuild (the colliders of a body by kind) and of Register (colliders a new body
    // takes over, and the objects below it still to look at).
    std::vector<Collider*> _scratchSolid;
    std::vector<Collider*> _scratchTriggers;
    std::vector<Collider*> _scratchAdopted;
    std::vector<scene::Object*> _scratchObjects;
    std::vector<Collider*> _scratchOrphans; // of Unregister
    std::vector<Collider*> _placing;        // of SyncIn: the unplaced colliders being placed
    std::vector<Collider*> _replace;        // of SyncIn: what moved to another body, re-placed
    std::vector<Rigidbody*> _rebuild;       // of SyncIn: bodies whose shapes changed
    std::vector<PhysicsBody*> _statics;     // of SyncIn: static bodies whose shapes changed
};

} // namespace engine::physics
