#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/platform/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

namespace engine::physics {

namespace {

constexpr const char* SettingsPath = "data/Physics.json";
// Rays longer than this lose precision in single-precision Bullet.
constexpr float MaxRayLength = 1.0e5f;

PhysicsBody* BodyOf(const btCollisionObject* object) {
    return object ? static_cast<PhysicsBody*>(object->getUserPointer()) : nullptr;
}

/// Bullet's damping b scales the velocity by (1 - b)^dt per step; we want (1 - drag·dt).
btScalar DampingFor(float drag, float step) {
    const float factor = std::clamp(1.0f - std::max(drag, 0.0f) * step, 0.0f, 1.0f);
    if (factor <= 0.0f || step <= 0.0f) {
        return 1.0f;
    }
    return std::clamp(1.0f - std::pow(factor, 1.0f / step), 0.0f, 1.0f);
}

btVector3 AxisFactors(RigidbodyConstraints constraints, RigidbodyConstraints x, RigidbodyConstraints y,
                      RigidbodyConstraints z) {
    return btVector3(HasFlag(constraints, x) ? 0.0f : 1.0f, HasFlag(constraints, y) ? 0.0f : 1.0f,
                     HasFlag(constraints, z) ? 0.0f : 1.0f);
}

glm::vec3 WorldScaleOf(const scene::Transform& transform) {
    glm::vec3 scale = transform.LocalScale;
    for (const scene::Transform* t = transform.GetParent(); t; t = t->GetParent()) {
        scale *= t->LocalScale;
    }
    return scale;
}

/// The world pose of a transform, read cheaply for roots.
void ReadPose(const scene::Transform& t, glm::vec3& position, glm::quat& rotation) {
    if (!t.GetParent()) {
        position = t.LocalPosition;
        rotation = t.LocalRotation;
    } else {
        position = t.GetPosition();
        rotation = t.GetRotation();
    }
}

btTransform PoseToBullet(const glm::vec3& position, const glm::quat& rotation) {
    const float length = glm::length(rotation);
    const glm::quat unit = length > 1e-12f ? rotation / length : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return ToBullet(position, unit);
}

int Depth(const scene::Transform& t) {
    int depth = 0;
    for (const scene::Transform* p = t.GetParent(); p; p = p->GetParent()) {
        ++depth;
    }
    return depth;
}

btScalar InverseMassAlong(const btRigidBody* body, const btVector3& r, const btVector3& n) {
    if (!body || body->isStaticOrKinematicObject()) {
        return 0.0f;
    }
    const btVector3 rn = r.cross(n);
    return body->getInvMass() + rn.dot(body->getInvInertiaTensorWorld() * rn);
}

btVector3 GravityOf(const btRigidBody* body) {
    return body && !body->isStaticOrKinematicObject() ? body->getGravity() : btVector3(0, 0, 0);
}

} // namespace

struct PhysicsWorld::PendingContact {
    bool Trigger = false;
    scene::Ref<Collider> Self[2];
    scene::Ref<Rigidbody> SelfBody[2];
    scene::Collision Info[2];
};

PhysicsWorld::PhysicsWorld(Engine& engine)
    : _engine(engine), _placeholder(std::make_unique<btSphereShape>(0.05f)),
      _pool(std::make_unique<BodyPool>()) {
    _matrix.fill(0xFFFFFFFFu);
    scene::AssetDatabase& assets = engine.Assets();
    if (std::filesystem::exists(assets.Root() / SettingsPath)) {
        if (scene::Asset* asset = assets.TryLoad(SettingsPath)) {
            if (const auto* settings = dynamic_cast<const PhysicsSettings*>(asset)) {
                _gravity = settings->Gravity;
                _matrix = settings->CollisionMatrix();
                _sleepLinear = settings->SleepLinearVelocity;
                _sleepAngular = settings->SleepAngularVelocity;
            } else {
                Log::Write((assets.Root() / SettingsPath).string() +
                           ": /type: expected a PhysicsSettings asset; using the default settings");
            }
        }
    }
    MakeBulletWorld();
}

PhysicsWorld::~PhysicsWorld() {
    // Scenes are gone before modules; whatever a component left behind goes now, constraints first.
    for (CharacterJoint* joint : _joints) {
        RemoveConstraint(*joint);
        joint->_registered = false;
    }
    for (SpringJoint* spring : _springs) {
        spring->_registered = false;
    }
    for (Collider* collider : _unplaced) {
        collider->_registered = false;
    }
    while (!_bodies.empty()) {
        PhysicsBody* body = _bodies.back().get();
        for (Collider* collider : body->Colliders) {
            collider->_body = nullptr;
            collider->_owner = nullptr;
            collider->_registered = false;
        }
        if (body->Owner) {
            body->Owner->_body = nullptr;
            body->Owner->_triggers = nullptr;
            body->Owner->_registered = false;
            body->Owner->_colliders.clear();
        }
        DestroyBody(body);
    }
    _world.reset();
    _solver.reset();
    _broadphase.reset();
    _dispatcher.reset();
    _configuration.reset();
}

PhysicsWorld* PhysicsWorld::Current() {
    Engine* engine = Engine::Current();
    return engine ? engine->GetModule<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::MakeBulletWorld() {
    _world.reset();
    _solver.reset();
    _broadphase.reset();
    _dispatcher.reset();
    _configuration.reset();
    _configuration = std::make_unique<btDefaultCollisionConfiguration>();
    _dispatcher = std::make_unique<btCollisionDispatcher>(_configuration.get());
    _broadphase = std::make_unique<btDbvtBroadphase>();
    _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    _world = std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(),
                                                       _configuration.get());
    _world->setGravity(ToBullet(_gravity));
    // Bullet refreshes the box of every object each step by default; only awake ones move, and
    // everything this module moves itself (teleports, trigger parts) it refreshes on the spot.
    _world->setForceUpdateAllAabbs(false);
    _touching.Clear();
    _worldUsed = false;
}

void PhysicsWorld::FreshWorldIfEmpty() {
    // A reused world keeps pair-cache order and warm-start data: a fresh one replays identically.
    if (_worldUsed && _bodies.empty()) {
        MakeBulletWorld();
    }
}

// ---------------------------------------------------------------------------------------------
// Settings

void PhysicsWorld::SetGravity(glm::vec3 gravity) {
    _gravity = gravity;
    _world->setGravity(ToBullet(gravity));
    for (const auto& body : _bodies) {
        if (body->Type == PhysicsBody::Kind::Body && body->Owner) {
            ApplyDynamics(*body->Owner);
            body->Object->activate(true);
        }
    }
}

bool PhysicsWorld::GetLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        return false;
    }
    return (_matrix[a] >> b) & 1u;
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Write("PhysicsWorld::SetLayerCollision: layers are 0 to 31, got " + std::to_string(a) + " and " +
                   std::to_string(b));
        return;
    }
    if (collide) {
        _matrix[a] |= 1u << b;
        _matrix[b] |= 1u << a;
    } else {
        _matrix[a] &= ~(1u << b);
        _matrix[b] &= ~(1u << a);
    }
    for (const auto& body : _bodies) {
        Refilter(*body);
    }
}

uint32_t PhysicsWorld::CollisionMask(int layer) const {
    return layer >= 0 && layer <= 31 ? _matrix[layer] : 0u;
}

int PhysicsWorld::SimulatedObjectCount() const {
    return _world->getNumCollisionObjects();
}

// ---------------------------------------------------------------------------------------------
// Bodies

/// Bodies live in slabs of 64, in the order they are made: Bullet walks every body each step,
/// and bodies side by side in memory make that walk a stream instead of a chase.
class PhysicsWorld::BodyPool {
public:
    PhysicsBody* Make(btCollisionShape* placeholder) {
        if (_free.empty()) {
            auto slab = std::make_unique<Slot[]>(SlabSize);
            for (int i = SlabSize - 1; i >= 0; --i) {
                _free.push_back(&slab[i]);
            }
            _slabs.push_back(std::move(slab));
        }
        Slot* slot = _free.back();
        _free.pop_back();
        return new (slot->Bytes) PhysicsBody(placeholder);
    }
    void Free(PhysicsBody* body) {
        body->~PhysicsBody();
        _free.push_back(reinterpret_cast<Slot*>(body));
    }

private:
    static constexpr int SlabSize = 64;
    struct Slot {
        alignas(PhysicsBody) unsigned char Bytes[sizeof(PhysicsBody)];
    };
    std::vector<std::unique_ptr<Slot[]>> _slabs;
    std::vector<Slot*> _free;
};

void PhysicsWorld::BodyDeleter::operator()(PhysicsBody* body) const {
    Pool->Free(body);
}

PhysicsBody& PhysicsWorld::NewBody(int kind) {
    FreshWorldIfEmpty();
    auto& body = _bodies.emplace_back(_pool->Make(_placeholder.get()), BodyDeleter{_pool.get()});
    body->Id = _nextBodyId++;
    body->Type = static_cast<PhysicsBody::Kind>(kind);
    body->Object->setUserPointer(body.get());
    return *body;
}

void PhysicsWorld::DestroyBody(PhysicsBody* body) {
    if (!body) {
        return;
    }
    RemoveFromWorld(*body);
    const auto it =
        std::find_if(_bodies.begin(), _bodies.end(), [&](const auto& b) { return b.get() == body; });
    if (it != _bodies.end()) {
        _bodies.erase(it);
    }
}

void PhysicsWorld::SetFilter(PhysicsBody& body, int& group, int& mask) const {
    const scene::Object* object = body.Owner               ? &body.Owner->GetObject()
                                  : body.Colliders.empty() ? nullptr
                                                           : &body.Colliders.front()->GetObject();
    body.Layer = object ? object->GetLayer() : 0;
    if (body.Children.empty()) {
        group = 0; // a body without a usable shape touches nothing
        mask = 0;
        return;
    }
    group = static_cast<int>(1u << body.Layer);
    mask = static_cast<int>(_matrix[body.Layer]);
}

void PhysicsWorld::AddToWorld(PhysicsBody& body) {
    if (body.InWorld) {
        return;
    }
    int group = 0;
    int mask = 0;
    SetFilter(body, group, mask);
    _world->addRigidBody(body.Object, group, mask);
    body.InWorld = true;
    _contactsDirty = true;
    body.WasActive = true;
    _worldUsed = true;
}

void PhysicsWorld::RemoveFromWorld(PhysicsBody& body) {
    if (!body.InWorld) {
        return;
    }
    _world->removeRigidBody(body.Object);
    body.InWorld = false;
    _contactsDirty = true;
}

void PhysicsWorld::Refilter(PhysicsBody& body) {
    if (!body.InWorld) {
        return;
    }
    int group = 0;
    int mask = 0;
    SetFilter(body, group, mask);
    btBroadphaseProxy* proxy = body.Object->getBroadphaseHandle();
    if (!proxy || (proxy->m_collisionFilterGroup == group && proxy->m_collisionFilterMask == mask)) {
        return;
    }
    proxy->m_collisionFilterGroup = group;
    proxy->m_collisionFilterMask = mask;
    // Patching alone keeps the pairs already found; the refresh drops them and finds them anew.
    _world->refreshBroadphaseProxy(body.Object);
    body.Object->activate(true);
    _contactsDirty = true;
}

Rigidbody* PhysicsWorld::ResolveOwner(const Collider& collider) const {
    for (const scene::Transform* t = &collider.GetTransform(); t; t = t->GetParent()) {
        for (const auto& component : t->GetObject().Components()) {
            if (auto* body = dynamic_cast<Rigidbody*>(component.get()); body && body->_registered) {
                return body;
            }
        }
    }
    return nullptr;
}

void PhysicsWorld::PrepareShape(Collider& collider, Rigidbody* owner, bool convex) {
    const glm::vec3 scale = WorldScaleOf(collider.GetTransform());
    glm::vec3 position = scale * collider.LocalCenter();
    glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
    collider._chain.clear();
    const scene::Transform* stop = owner ? &owner->GetTransform() : nullptr;
    if (owner && &collider.GetObject() != &owner->GetObject()) {
        // Placed through the local transforms between the collider's object and the body's.
        position = collider.LocalCenter();
        for (const scene::Transform* t = &collider.GetTransform(); t && t != stop; t = t->GetParent()) {
            position = t->LocalPosition + t->LocalRotation * (t->LocalScale * position);
            rotation = t->LocalRotation * rotation;
        }
        position *= WorldScaleOf(*stop);
    }
    // The parents whose change would move the collider to another body: up to its body, or all
    // the way for a static one. A collider on the body's own object stays with it whatever happens.
    const bool onBody = owner && &collider.GetObject() == &owner->GetObject();
    for (const scene::Transform* t = collider.GetTransform().GetParent(); t && !onBody; t = t->GetParent()) {
        collider._chain.push_back(t);
        if (t == stop) {
            break;
        }
    }
    collider._relPosition = position;
    collider._relRotation = rotation;
    if (collider._shape && !collider.GeometryChanged() && scale == collider._builtScale &&
        convex == collider._shapeConvex) {
        return;
    }
    std::string error;
    collider._shape = collider.MakeShape(scale, convex, error);
    collider.RememberGeometry();
    collider._builtScale = scale;
    collider._shapeConvex = convex;
    if (!collider._shape && !error.empty() && error != collider._reportedError) {
        Log::Write(std::string(collider.TypeName()) + " on '" + collider.GetObject().Path() +
                   "': left out of the simulation: " + error);
    }
    collider._reportedError = collider._shape ? std::string() : error;
}

bool PhysicsWorld::ShapeOutdated(const Collider& collider) const {
    if (collider.GeometryChanged() || WorldScaleOf(*collider._transform) != collider._builtScale) {
        return true;
    }
    const Rigidbody* owner = collider._owner;
    if (!owner || &collider.GetObject() == &owner->GetObject()) {
        return false;
    }
    glm::vec3 position = collider.LocalCenter();
    glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
    const scene::Transform* stop = &owner->GetTransform();
    for (const scene::Transform* t = collider._transform; t && t != stop; t = t->GetParent()) {
        position = t->LocalPosition + t->LocalRotation * (t->LocalScale * position);
        rotation = t->LocalRotation * rotation;
    }
    position *= WorldScaleOf(*stop);
    return position != collider._relPosition || rotation != collider._relRotation;
}

void PhysicsWorld::AssembleShape(PhysicsBody& body) {
    const bool convex = body.Type != PhysicsBody::Kind::Static;
    body.Children.clear();
    for (Collider* collider : body.Colliders) {
        collider->_body = &body;
        PrepareShape(*collider, body.Owner, convex);
        if (collider->_shape) {
            body.Children.push_back(collider);
        }
    }
    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* shape = _placeholder.get();
    if (body.Children.size() == 1 && body.Children.front()->_relPosition == glm::vec3(0.0f) &&
        body.Children.front()->_relRotation == glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {
        shape = body.Children.front()->_shape.get();
    } else if (!body.Children.empty()) {
        compound = std::make_unique<btCompoundShape>(false, static_cast<int>(body.Children.size()));
        for (Collider* child : body.Children) {
            compound->addChildShape(PoseToBullet(child->_relPosition, child->_relRotation),
                                    child->_shape.get());
        }
        shape = compound.get();
    }
    body.Object->setCollisionShape(shape);
    body.SoleId = !compound && !body.Children.empty() ? body.Children.front()->_id : 0;
    body.Compound = std::move(compound); // the old compound goes only now that nothing uses it
}

void PhysicsWorld::BuildStatic(PhysicsBody& body) {
    RemoveFromWorld(body);
    body.Trigger = body.Colliders.front()->_isTrigger;
    AssembleShape(body);
    btRigidBody& object = *body.Object;
    object.setMassProps(0.0f, btVector3(0, 0, 0));
    int flags = (object.getCollisionFlags() &
                 ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE)) |
                btCollisionObject::CF_STATIC_OBJECT;
    if (body.Trigger) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    object.setCollisionFlags(flags);
    ReadPose(*body.Source, body.SyncPosition, body.SyncRotation);
    const btTransform pose = PoseToBullet(body.SyncPosition, body.SyncRotation);
    object.setWorldTransform(pose);
    object.setInterpolationWorldTransform(pose);
    AddToWorld(body);
}

void PhysicsWorld::ConfigureTriggerPart(PhysicsBody& part) {
    btRigidBody& object = *part.Object;
    object.setMassProps(0.0f, btVector3(0, 0, 0));
    object.setCollisionFlags((object.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                             btCollisionObject::CF_KINEMATIC_OBJECT |
                             btCollisionObject::CF_NO_CONTACT_RESPONSE);
    object.forceActivationState(DISABLE_DEACTIVATION);
    object.setFlags(object.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    object.setGravity(btVector3(0, 0, 0));
    const btTransform& pose = part.Owner->_body->Object->getWorldTransform();
    object.setWorldTransform(pose);
    object.setInterpolationWorldTransform(pose);
}

void PhysicsWorld::Rebuild(Rigidbody& rb) {
    if (!rb._registered || !rb._body) {
        return;
    }
    PhysicsBody& main = *rb._body;
    DetachJoints(rb);
    RemoveFromWorld(main);
    if (rb._triggers) {
        RemoveFromWorld(*rb._triggers);
    }
    std::vector<Collider*> solid;
    std::vector<Collider*> triggers;
    for (Collider* collider : rb._colliders) {
        (collider->_isTrigger ? triggers : solid).push_back(collider);
    }
    const bool split = !solid.empty() && !triggers.empty();
    main.Trigger = solid.empty() && !triggers.empty();
    main.Colliders = solid.empty() ? triggers : solid;
    AssembleShape(main);

    btRigidBody& object = *main.Object;
    int flags = object.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (main.Trigger) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    if (rb._kinematic) {
        // The solver must see an infinite mass; setMassProps(0) marks the body static, which a
        // kinematic body is not.
        object.setMassProps(0.0f, btVector3(0, 0, 0));
        object.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        object.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        object.setCollisionFlags(flags);
        object.forceActivationState(ACTIVE_TAG);
        object.setDeactivationTime(0.0f);
    }
    object.setFlags(object.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    AddToWorld(main);
    ApplyDynamics(rb);

    if (split) {
        if (!rb._triggers) {
            PhysicsBody& part = NewBody(static_cast<int>(PhysicsBody::Kind::Triggers));
            part.Owner = &rb;
            rb._triggers = &part;
            // The two halves of one body never report each other.
            part.Object->setIgnoreCollisionCheck(main.Object, true);
            main.Object->setIgnoreCollisionCheck(part.Object, true);
        }
        rb._triggers->Colliders = triggers;
        rb._triggers->Trigger = true;
        AssembleShape(*rb._triggers);
        ConfigureTriggerPart(*rb._triggers);
        AddToWorld(*rb._triggers);
    } else if (rb._triggers) {
        PhysicsBody* part = rb._triggers;
        rb._triggers = nullptr;
        main.Object->setIgnoreCollisionCheck(part->Object, false);
        DestroyBody(part);
    }
    AttachJoints(rb);
}

void PhysicsWorld::ApplyDynamics(Rigidbody& rb) {
    if (!rb._body) {
        return;
    }
    PhysicsBody& body = *rb._body;
    btRigidBody& object = *body.Object;
    const float step = _engine.GetClock().FixedStep();
    if (!rb._kinematic) {
        btVector3 inertia(0, 0, 0);
        object.getCollisionShape()->calculateLocalInertia(rb._mass, inertia);
        object.setMassProps(rb._mass, inertia);
        object.updateInertiaTensor();
    }
    object.setDamping(DampingFor(rb._drag, step), DampingFor(rb._angularDrag, step));
    object.setLinearFactor(AxisFactors(rb._constraints, RigidbodyConstraints::FreezePositionX,
                                       RigidbodyConstraints::FreezePositionY,
                                       RigidbodyConstraints::FreezePositionZ));
    object.setAngularFactor(AxisFactors(rb._constraints, RigidbodyConstraints::FreezeRotationX,
                                        RigidbodyConstraints::FreezeRotationY,
                                        RigidbodyConstraints::FreezeRotationZ));
    object.setGravity(!rb._kinematic && rb._useGravity ? ToBullet(_gravity) : btVector3(0, 0, 0));
    object.setSleepingThresholds(_sleepLinear, _sleepAngular);
    float inner = 0.0f;
    if (!rb._kinematic && rb._continuous) {
        // Sweep a sphere a little smaller than the thinnest part of the body: it never starts
        // inside what the body is resting on, and it cannot skip a wall thicker than nothing.
        inner = std::numeric_limits<float>::max();
        for (const Collider* child : body.Children) {
            btVector3 min;
            btVector3 max;
            child->_shape->getAabb(btTransform::getIdentity(), min, max);
            const btVector3 half = (max - min) * 0.5f;
            inner = std::min(inner, std::min(half.x(), std::min(half.y(), half.z())));
        }
        if (body.Children.empty()) {
            inner = 0.0f;
        }
    }
    object.setCcdMotionThreshold(inner);
    object.setCcdSweptSphereRadius(inner * 0.8f);
}

void PhysicsWorld::Place(Collider& collider) {
    Rigidbody* owner = ResolveOwner(collider);
    if (collider._body && collider._owner == owner) {
        return;
    }
    Detach(collider);
    if (owner) {
        auto& list = owner->_colliders;
        list.insert(std::upper_bound(list.begin(), list.end(), &collider,
                                     [](const Collider* a, const Collider* b) { return a->_id < b->_id; }),
                    &collider);
        collider._owner = owner;
        Rebuild(*owner);
        return;
    }
    PhysicsBody& body = NewBody(static_cast<int>(PhysicsBody::Kind::Static));
    body.Colliders = {&collider};
    body.Source = &collider.GetTransform();
    collider._owner = nullptr;
    collider._body = &body;
    BuildStatic(body);
}

void PhysicsWorld::Detach(Collider& collider) {
    if (Rigidbody* owner = collider._owner) {
        std::erase(owner->_colliders, &collider);
        collider._owner = nullptr;
        collider._body = nullptr;
        Rebuild(*owner);
        return;
    }
    if (PhysicsBody* body = collider._body) {
        collider._body = nullptr;
        DestroyBody(body);
    }
}

void PhysicsWorld::Register(Collider& collider) {
    if (collider._registered) {
        return;
    }
    if (collider._id == 0) {
        collider._id = _nextColliderId++;
    }
    collider._transform = &collider.GetTransform();
    collider._registered = true;
    Place(collider);
}

void PhysicsWorld::Unregister(Collider& collider) {
    if (!collider._registered) {
        return;
    }
    collider._registered = false;
    std::erase(_unplaced, &collider);
    Detach(collider);
}

void PhysicsWorld::Replace(Collider& collider) {
    if (!collider._registered) {
        return;
    }
    if (collider._owner) {
        Rebuild(*collider._owner);
    } else if (collider._body) {
        BuildStatic(*collider._body);
    } else {
        Place(collider);
    }
}

void PhysicsWorld::Register(Rigidbody& rb) {
    if (rb._registered) {
        return;
    }
    rb._registered = true;
    PhysicsBody& body = NewBody(static_cast<int>(PhysicsBody::Kind::Body));
    body.Owner = &rb;
    body.Source = &rb.GetTransform();
    rb._body = &body;
    ReadPose(*body.Source, body.SyncPosition, body.SyncRotation);
    const btTransform pose = PoseToBullet(body.SyncPosition, body.SyncRotation);
    body.Object->setWorldTransform(pose);
    body.Object->setInterpolationWorldTransform(pose);

    // Colliders below that now belong to this body leave where they were (static or an
    // ancestor's body).
    std::vector<Collider*> adopted;
    std::vector<scene::Object*> stack{&rb.GetObject()};
    while (!stack.empty()) {
        scene::Object* object = stack.back();
        stack.pop_back();
        for (Collider* collider : object->GetComponents<Collider>()) {
            if (collider->_registered && collider->_owner != &rb && ResolveOwner(*collider) == &rb) {
                adopted.push_back(collider);
            }
        }
        const auto& children = object->GetTransform().Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            stack.push_back(&(*it)->GetObject());
        }
    }
    for (Collider* collider : adopted) {
        Detach(*collider);
        collider->_owner = &rb;
        rb._colliders.push_back(collider);
    }
    std::sort(rb._colliders.begin(), rb._colliders.end(),
              [](const Collider* a, const Collider* b) { return a->_id < b->_id; });
    Rebuild(rb);
    if (!rb._kinematic) {
        body.Object->setLinearVelocity(ToBullet(rb._velocity) * body.Object->getLinearFactor());
        body.Object->setAngularVelocity(ToBullet(rb._angularVelocity) * body.Object->getAngularFactor());
    }
}

void PhysicsWorld::Unregister(Rigidbody& rb) {
    if (!rb._registered) {
        return;
    }
    if (rb._body && !rb._kinematic) {
        rb._velocity = ToGlm(rb._body->Object->getLinearVelocity());
        rb._angularVelocity = ToGlm(rb._body->Object->getAngularVelocity());
    }
    DetachJoints(rb);
    rb._registered = false;
    std::vector<Collider*> orphans = std::move(rb._colliders);
    rb._colliders.clear();
    for (Collider* collider : orphans) {
        collider->_owner = nullptr;
        collider->_body = nullptr;
    }
    PhysicsBody* triggers = rb._triggers;
    PhysicsBody* main = rb._body;
    rb._triggers = nullptr;
    rb._body = nullptr;
    DestroyBody(triggers);
    DestroyBody(main);
    // Usually the colliders go with the body (same object, switched off or destroyed next); the
    // ones that stay become static, or join a body further up, at the next step.
    for (Collider* collider : orphans) {
        if (collider->_registered) {
            _unplaced.push_back(collider);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Joints

void PhysicsWorld::Register(SpringJoint& joint) {
    if (!joint._registered) {
        joint._registered = true;
        _springs.push_back(&joint);
    }
}

void PhysicsWorld::Unregister(SpringJoint& joint) {
    if (joint._registered) {
        joint._registered = false;
        std::erase(_springs, &joint);
        joint._lastForce = glm::vec3(0.0f);
    }
}

void PhysicsWorld::Register(CharacterJoint& joint) {
    if (!joint._registered) {
        // Made at the next step: code that adds a joint sets its fields after adding it.
        joint._registered = true;
        _joints.push_back(&joint);
    }
}

void PhysicsWorld::Unregister(CharacterJoint& joint) {
    if (joint._registered) {
        RemoveConstraint(joint);
        joint._registered = false;
        std::erase(_joints, &joint);
    }
}

void PhysicsWorld::RemoveConstraint(CharacterJoint& joint) {
    if (joint._constraint) {
        _world->removeConstraint(joint._constraint.get());
        joint._constraint.reset();
    }
    joint._bodyA = nullptr;
    joint._bodyB = nullptr;
}

void PhysicsWorld::DetachJoints(const Rigidbody& body) {
    for (CharacterJoint* joint : _joints) {
        if (joint->_bodyA == &body || joint->_bodyB == &body) {
            RemoveConstraint(*joint);
        }
    }
}

void PhysicsWorld::AttachJoints(const Rigidbody& body) {
    for (CharacterJoint* joint : _joints) {
        if (!joint->_constraint && joint->_framed &&
            (joint->GetObject().GetComponent<Rigidbody>() == &body || joint->ConnectedBody.Get() == &body)) {
            UpdateJoint(*joint);
        }
    }
}

void PhysicsWorld::UpdateJoint(CharacterJoint& joint) {
    Rigidbody* a = joint.GetObject().GetComponent<Rigidbody>();
    Rigidbody* b = joint.ConnectedBody.Get();
    const bool connectedSet = !joint.ConnectedBody.GetHandle().IsNull();
    const bool wanted = joint._registered && a && a->_body && a != b && (!connectedSet || (b && b->_body));
    if (joint._constraint && (!wanted || joint._bodyA != a || joint._bodyB != b)) {
        RemoveConstraint(joint);
    }
    if (!wanted || joint._constraint) {
        return;
    }
    btRigidBody& bodyA = *a->_body->Object;
    btRigidBody& bodyB = b ? *b->_body->Object : btTypedConstraint::getFixedBody();
    auto frame = [](const glm::vec3& origin, glm::vec3 axis, glm::vec3 swing) {
        axis = glm::length(axis) > 1e-6f ? glm::normalize(axis) : glm::vec3(1, 0, 0);
        swing = swing - axis * glm::dot(axis, swing);
        if (glm::length(swing) < 1e-6f) {
            swing = std::abs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
            swing = swing - axis * glm::dot(axis, swing);
        }
        swing = glm::normalize(swing);
        const glm::vec3 third = glm::cross(axis, swing);
        const btMatrix3x3 basis(axis.x, swing.x, third.x, axis.y, swing.y, third.y, axis.z, swing.z, third.z);
        return btTransform(basis, ToBullet(origin));
    };
    const btTransform frameA = frame(joint.Anchor, joint.Axis, joint.SwingAxis);
    if (!joint._framed || joint._framedFor != b || joint._connectedWasSet != connectedSet) {
        // Where the connected body is now relative to this one becomes the rest pose.
        const btTransform worldFrame = bodyA.getWorldTransform() * frameA;
        const btTransform frameB =
            (b ? bodyB.getWorldTransform().inverse() : btTransform::getIdentity()) * worldFrame;
        joint._frameBPosition = ToGlm(frameB.getOrigin());
        joint._frameBAxis = ToGlm(frameB.getBasis().getColumn(0));
        joint._frameBSwing = ToGlm(frameB.getBasis().getColumn(1));
        joint._framed = true;
        joint._framedFor = b;
        joint._connectedWasSet = connectedSet;
    }
    const btTransform frameB = frame(joint._frameBPosition, joint._frameBAxis, joint._frameBSwing);
    auto constraint = std::make_unique<btConeTwistConstraint>(bodyA, bodyB, frameA, frameB);
    // Bullet's swing span 1 is about the frame's z axis and span 2 about its y axis (SwingAxis).
    constraint->setLimit(glm::radians(std::clamp(joint.Swing2Limit, 0.0f, 180.0f)),
                         glm::radians(std::clamp(joint.Swing1Limit, 0.0f, 180.0f)),
                         glm::radians(std::clamp(joint.TwistLimit, 0.0f, 180.0f)));
    _world->addConstraint(constraint.get(), !joint.EnableCollision);
    _contactsDirty = true;
    joint._constraint = std::move(constraint);
    joint._bodyA = a;
    joint._bodyB = b;
    bodyA.activate(true);
    if (b) {
        bodyB.activate(true);
    }
}

// ---------------------------------------------------------------------------------------------
// The step

void PhysicsWorld::OnFixedStep(float step) {
    if (step <= 0.0f) {
        return;
    }
    FreshWorldIfEmpty();
    ++_steps;
    bool moving = SyncIn();
    for (size_t i = 0; i < _joints.size(); ++i) {
        UpdateJoint(*_joints[i]);
    }
    moving = ApplySprings(step) || moving;
    _world->stepSimulation(step, 1, step);
    WriteBack();
    // With every body asleep and nothing added, taken out or pushed, no manifold changed: the
    // touching pairs stay as they are (this is what makes a settled level cheap).
    if (moving || _contactsDirty) {
        _contactsDirty = false;
        ScanContacts();
    }
    Deliver();
}

bool PhysicsWorld::SyncIn() {
    std::vector<Collider*> unplaced;
    unplaced.swap(_unplaced);
    for (Collider* collider : unplaced) {
        if (collider->_registered && !collider->_body && collider->IsActiveAndEnabled()) {
            Place(*collider);
        }
    }
    // One pass over the bodies (the cost is in touching their memory): poses written by game
    // code, velocities before the step, and what changed shape. Shape changes are applied after
    // the pass, since rebuilding changes the body list.
    bool moving = false;
    std::vector<Collider*> replace;
    std::vector<Rigidbody*> rebuild;
    std::vector<PhysicsBody*> statics;
    const size_t count = _bodies.size();
    for (size_t i = 0; i < count; ++i) {
        // Bullet's own step sweeps the caches, so each transform and collider read here comes from
        // memory: ask for those of the bodies a little ahead while this one is checked.
        if (i + 8 < count) {
            const PhysicsBody& ahead = *_bodies[i + 8];
            __builtin_prefetch(ahead.Colliders.data());
            if (ahead.Source) {
                const auto* pose = reinterpret_cast<const char*>(&ahead.Source->LocalPosition);
                __builtin_prefetch(pose);
                __builtin_prefetch(pose + 48);
            }
        }
        if (i + 4 < count && !_bodies[i + 4]->Colliders.empty()) {
            const auto* ahead = reinterpret_cast<const char*>(_bodies[i + 4]->Colliders.front());
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
        }
        PhysicsBody& body = *_bodies[i];
        btRigidBody& object = *body.Object;
        if (body.Type == PhysicsBody::Kind::Triggers) {
            moving = moving || (body.InWorld && object.isActive());
        }
        if (body.Source && body.InWorld) {
            glm::vec3 position;
            glm::quat rotation;
            ReadPose(*body.Source, position, rotation);
            if (position != body.SyncPosition || rotation != body.SyncRotation) {
                body.SyncPosition = position;
                body.SyncRotation = rotation;
                const btTransform pose = PoseToBullet(position, rotation);
                object.setWorldTransform(pose);
                if (!object.isKinematicObject()) {
                    // A teleport: no velocity from the jump.
                    object.setInterpolationWorldTransform(pose);
                    object.activate(true);
                }
                _world->updateSingleAabb(&object);
                if (body.Owner && body.Owner->_triggers) {
                    btRigidBody& part = *body.Owner->_triggers->Object;
                    part.setWorldTransform(pose);
                    part.setInterpolationWorldTransform(pose);
                    _world->updateSingleAabb(&part);
                }
            }
        }
        if (body.Type == PhysicsBody::Kind::Body) {
            const bool awake = body.InWorld && object.isActive();
            body.StepLinear = awake ? object.getLinearVelocity() : btVector3(0, 0, 0);
            body.StepAngular = awake ? object.getAngularVelocity() : btVector3(0, 0, 0);
            moving = moving || awake;
        }

        bool outdated = false;
        for (Collider* collider : body.Colliders) {
            const scene::Transform* t = collider->_transform->GetParent();
            bool moved = false;
            for (const scene::Transform* expected : collider->_chain) {
                if (t != expected) {
                    moved = true;
                    break;
                }
                t = t->GetParent();
            }
            // A static collider's chain runs to the root; a body's ends at the body.
            if (moved || (!collider->_owner && t)) {
                replace.push_back(collider);
            } else if (!outdated && ShapeOutdated(*collider)) {
                outdated = true;
            }
        }
        if (outdated) {
            if (!body.Owner) {
                statics.push_back(&body);
            } else if (std::find(rebuild.begin(), rebuild.end(), body.Owner) == rebuild.end()) {
                rebuild.push_back(body.Owner);
            }
        }
    }
    for (Collider* collider : replace) {
        Rigidbody* before = collider->_owner;
        Detach(*collider);
        Place(*collider);
        if (before) {
            std::erase(rebuild, before);
        }
    }
    for (Rigidbody* rb : rebuild) {
        Rebuild(*rb);
    }
    for (PhysicsBody* body : statics) {
        if (std::any_of(_bodies.begin(), _bodies.end(), [&](const auto& b) { return b.get() == body; })) {
            BuildStatic(*body);
        }
    }
    return moving || !replace.empty() || !rebuild.empty() || !statics.empty();
}

bool PhysicsWorld::ApplySprings(float step) {
    bool pushed = false;
    for (size_t i = 0; i < _springs.size(); ++i) {
        SpringJoint& joint = *_springs[i];
        joint._lastForce = glm::vec3(0.0f);
        Rigidbody* a = joint.GetObject().GetComponent<Rigidbody>();
        if (!a || !a->_body || a->_kinematic || !joint.IsActiveAndEnabled()) {
            continue;
        }
        Rigidbody* b = joint.ConnectedBody.Get();
        if (!joint.ConnectedBody.GetHandle().IsNull() && (!b || !b->_body)) {
            continue; // the connected body is gone or out of the simulation
        }
        if (b == a) {
            continue;
        }
        btRigidBody* bodyA = a->_body->Object;
        btRigidBody* bodyB = b ? b->_body->Object : nullptr;
        const btVector3 pA = bodyA->getWorldTransform() * ToBullet(joint.Anchor);
        if (joint.AutoConfigureConnectedAnchor && (!joint._configured || joint._configuredFor != b)) {
            joint.ConnectedAnchor = ToGlm(bodyB ? bodyB->getWorldTransform().inverse() * pA : pA);
            joint._configured = true;
            joint._configuredFor = b;
        }
        const btVector3 pB = bodyB ? bodyB->getWorldTransform() * ToBullet(joint.ConnectedAnchor)
                                   : ToBullet(joint.ConnectedAnchor);
        const btVector3 d = pB - pA;
        const float length = d.length();
        const float minD = std::max(0.0f, joint.MinDistance);
        const float maxD = std::max(minD, joint.MaxDistance);
        const float x = length > maxD ? length - maxD : (length < minD ? length - minD : 0.0f);
        if (x == 0.0f || length < 1e-6f) {
            continue; // inside the slack range: no force at all
        }
        const btVector3 n = d / length;
        const btVector3 rA = pA - bodyA->getCenterOfMassPosition();
        const btVector3 rB = bodyB ? pB - bodyB->getCenterOfMassPosition() : btVector3(0, 0, 0);
        const btVector3 vB = bodyB ? bodyB->getVelocityInLocalPoint(rB) : btVector3(0, 0, 0);
        const float u = (vB - bodyA->getVelocityInLocalPoint(rA)).dot(n);
        // Predicting this step's gravity keeps the static sag exact (2 + mg/k for a hang).
        const float u0 = u + step * (GravityOf(bodyB) - GravityOf(bodyA)).dot(n);
        const float w = InverseMassAlong(bodyA, rA, n) + InverseMassAlong(bodyB, rB, n);
        if (w <= 0.0f) {
            continue;
        }
        const float k = std::max(0.0f, joint.Spring);
        const float c = std::max(0.0f, joint.Damper);
        // Implicit Euler on the one-dimensional spring: stable for any stiffness.
        const float f = (k * x + (k * step + c) * u0) / (1.0f + (k * step + c) * step * w);
        bodyA->applyForce(n * f, rA);
        bodyA->activate(true);
        if (bodyB && !bodyB->isStaticOrKinematicObject()) {
            bodyB->applyForce(-n * f, rB);
            bodyB->activate(true);
        }
        joint._lastForce = ToGlm(n * f);
        pushed = true;
    }
    return pushed;
}

void PhysicsWorld::WriteBack() {
    _deferredWrites.clear();
    const size_t count = _bodies.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + 4 < count && _bodies[i + 4]->Source && _bodies[i + 4]->Object->isActive()) {
            __builtin_prefetch(&_bodies[i + 4]->Source->LocalPosition);
        }
        PhysicsBody& body = *_bodies[i];
        if (body.Type != PhysicsBody::Kind::Body || !body.InWorld) {
            continue;
        }
        btRigidBody& object = *body.Object;
        if (object.isStaticOrKinematicObject()) {
            continue;
        }
        // Also write once after falling asleep: the step that put it to sleep still moved it.
        const bool active = object.isActive();
        if (!active && !body.WasActive) {
            continue;
        }
        body.WasActive = active;
        if (!active) {
            // Bullet refreshes boxes of awake bodies only, before it moves them.
            _world->updateSingleAabb(&object);
        }
        scene::Transform& t = *body.Source;
        if (t.GetParent()) {
            _deferredWrites.push_back(&body);
            continue;
        }
        t.LocalPosition = ToGlm(object.getWorldTransform().getOrigin());
        t.LocalRotation = ToGlm(object.getWorldTransform().getRotation());
        body.SyncPosition = t.LocalPosition;
        body.SyncRotation = t.LocalRotation;
    }
    if (!_deferredWrites.empty()) {
        // Parents first, so a child body's local pose is taken against its parent's new pose.
        // Ties keep body order, so the writes are the same from run to run.
        _ordered.clear();
        for (size_t i = 0; i < _deferredWrites.size(); ++i) {
            _ordered.push_back({Depth(*_deferredWrites[i]->Source), i, _deferredWrites[i]});
        }
        std::sort(_ordered.begin(), _ordered.end(), [](const DeferredWrite& a, const DeferredWrite& b) {
            return a.Depth != b.Depth ? a.Depth < b.Depth : a.Order < b.Order;
        });
        for (const DeferredWrite& write : _ordered) {
            scene::Transform& t = *write.Body->Source;
            t.SetPosition(ToGlm(write.Body->Object->getWorldTransform().getOrigin()));
            t.SetRotation(ToGlm(write.Body->Object->getWorldTransform().getRotation()));
        }
        for (const DeferredWrite& write : _ordered) {
            ReadPose(*write.Body->Source, write.Body->SyncPosition, write.Body->SyncRotation);
        }
    }
    for (const auto& entry : _bodies) {
        PhysicsBody& part = *entry;
        if (part.Type == PhysicsBody::Kind::Triggers && part.InWorld && part.Owner->_body) {
            const btTransform& pose = part.Owner->_body->Object->getWorldTransform();
            part.Object->setWorldTransform(pose);
            part.Object->setInterpolationWorldTransform(pose);
            _world->updateSingleAabb(part.Object);
        }
    }
}

void PhysicsWorld::ScanContacts() {
    const uint64_t scan = ++_scan;
    size_t seen = 0;
    _entered.clear();
    const int count = _dispatcher->getNumManifolds();
    btPersistentManifold* const* manifolds = _dispatcher->getInternalManifoldPointer();
    constexpr int Ahead = 16;
    for (int i = 0; i < count; ++i) {
        // Most manifolds are empty or asleep: the cost is the memory traffic, so fetch ahead.
        if (i + Ahead < count) {
            const auto* header = reinterpret_cast<const char*>(&manifolds[i + Ahead]->m_companionIdA);
            __builtin_prefetch(header - 32);
            __builtin_prefetch(header);
        }
        const btPersistentManifold* manifold = manifolds[i];
        const int points = manifold->getNumContacts();
        if (points == 0) {
            continue;
        }
        const btCollisionObject* object0 = manifold->getBody0();
        const btCollisionObject* object1 = manifold->getBody1();
        PhysicsBody* body0 = BodyOf(object0);
        PhysicsBody* body1 = BodyOf(object1);
        if (!body0 || !body1) {
            continue;
        }
        const bool trigger = body0->Trigger || body1->Trigger;
        if (!trigger && object0->isStaticOrKinematicObject() && object1->isStaticOrKinematicObject()) {
            continue; // no dynamic body: no contact to report
        }
        uint64_t id0 = body0->SoleId;
        uint64_t id1 = body1->SoleId;
        if (!id0 || !id1) {
            // A compound: the first point names the child.
            const btManifoldPoint& first = manifold->getContactPoint(0);
            const Collider* c0 = body0->ColliderAt(first.m_partId0, first.m_index0);
            const Collider* c1 = body1->ColliderAt(first.m_partId1, first.m_index1);
            if (!c0 || !c1) {
                continue;
            }
            id0 = c0->_id;
            id1 = c1->_id;
        }
        if (id0 == id1) {
            continue;
        }
        const bool swapped = id0 > id1;
        const PairKey key = swapped ? PairKey{id1, id0} : PairKey{id0, id1};
        if (uint64_t* stamp = _touching.Find(key)) {
            // Touching before, so touching still while its manifold holds a point (hysteresis:
            // no flicker at rest). A second manifold of the pair changes nothing.
            if (*stamp != scan) {
                *stamp = scan;
                ++seen;
            }
            continue;
        }
        bool touching = false;
        if (object0->isActive() || object1->isActive()) {
            for (int k = 0; k < points && !touching; ++k) {
                touching = manifold->getContactPoint(k).getDistance() <= 0.0f;
            }
        }
        if (touching) {
            _touching.Insert(key, scan);
            ++seen;
            _entered.push_back({key, manifold, swapped});
        }
    }
    if (seen != _touching.Size()) {
        _touching.KeepStamped(scan);
    }
    // New pairs are delivered in the order of their ids (each pair enters once, so keys differ).
    std::sort(_entered.begin(), _entered.end(),
              [](const Candidate& a, const Candidate& b) { return a.Key < b.Key; });

    _pendingCount = 0;
    for (const Candidate& candidate : _entered) {
        const auto* manifold = static_cast<const btPersistentManifold*>(candidate.Manifold);
        const btManifoldPoint& first = manifold->getContactPoint(0);
        PhysicsBody* bodies[2] = {BodyOf(manifold->getBody0()), BodyOf(manifold->getBody1())};
        Collider* colliders[2] = {bodies[0]->ColliderAt(first.m_partId0, first.m_index0),
                                  bodies[1]->ColliderAt(first.m_partId1, first.m_index1)};
        // Side 0 of the event is the lower id.
        const int order[2] = {candidate.Swapped ? 1 : 0, candidate.Swapped ? 0 : 1};

        if (_pendingCount == _pending.size()) {
            _pending.emplace_back();
        }
        PendingContact& event = _pending[_pendingCount++];
        event.Trigger = bodies[0]->Trigger || bodies[1]->Trigger;
        std::vector<scene::ContactPoint>& points = _points;
        points.clear();
        for (int k = 0; k < manifold->getNumContacts(); ++k) {
            const btManifoldPoint& point = manifold->getContactPoint(k);
            if (point.getDistance() <= 0.0f) {
                points.push_back({ToGlm((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f),
                                  ToGlm(point.m_normalWorldOnB)});
            }
        }
        if (points.empty()) {
            points.push_back({ToGlm(first.getPositionWorldOnB()), ToGlm(first.m_normalWorldOnB)});
        }
        // Velocity of a side at the first point: before the step for dynamic bodies (the solver
        // has already taken the approach speed away), of this step's move for kinematic ones.
        auto velocityAt = [&](const PhysicsBody& body, const btVector3& p) {
            if (body.Type == PhysicsBody::Kind::Static || !body.Owner || !body.Owner->_body) {
                return btVector3(0, 0, 0);
            }
            const PhysicsBody& main = *body.Owner->_body;
            const btRigidBody& object = *main.Object;
            const bool kinematic = object.isKinematicObject();
            const btVector3 linear = kinematic ? object.getLinearVelocity() : main.StepLinear;
            const btVector3 angular = kinematic ? object.getAngularVelocity() : main.StepAngular;
            return linear + angular.cross(p - object.getCenterOfMassPosition());
        };
        const btVector3 at = ToBullet(points.front().Point);
        const btVector3 velocity[2] = {velocityAt(*bodies[0], at), velocityAt(*bodies[1], at)};
        for (int side = 0; side < 2; ++side) {
            const int self = order[side];
            const int other = 1 - self;
            scene::Collision& info = event.Info[side];
            event.Self[side] = colliders[self];
            event.SelfBody[side] = colliders[self]->_owner;
            info.Collider = colliders[other];
            info.Rigidbody = colliders[other]->_owner;
            info.GameObject = &colliders[other]->GetObject();
            info.Contacts = points;
            if (self == 1) {
                // Bullet's normal points from body 1 toward body 0: the receiver's view is wanted.
                for (scene::ContactPoint& contact : info.Contacts) {
                    contact.Normal = -contact.Normal;
                }
            }
            info.RelativeVelocity = ToGlm(velocity[other] - velocity[self]);
        }
    }
}

void PhysicsWorld::Deliver() {
    if (_pendingCount == 0) {
        return;
    }
    // Handlers run on a buffer of their own; both buffers keep their entries for reuse.
    const size_t count = _pendingCount;
    _pendingCount = 0;
    _delivering.swap(_pending);
    auto send = [](scene::Object& object, const scene::Collision& info, bool trigger) {
        // Index loop and fresh reads: a handler may add components or switch the object off.
        for (size_t i = 0; i < object.Components().size(); ++i) {
            if (!object.ActiveInHierarchy()) {
                return;
            }
            scene::Component* component = object.Components()[i].get();
            if (!component || !component->IsAlive()) {
                continue;
            }
            try {
                if (trigger) {
                    component->OnTriggerEnter(info);
                } else {
                    component->OnCollisionEnter(info);
                }
            } catch (const std::exception& e) {
                scene::SceneManager::ReportHookFailure(*component,
                                                       trigger ? "OnTriggerEnter" : "OnCollisionEnter", e);
            }
        }
    };
    for (size_t e = 0; e < count; ++e) {
        const PendingContact& event = _delivering[e];
        for (int side = 0; side < 2; ++side) {
            Collider* self = event.Self[side].Get();
            if (!self || !event.Info[side].Collider) {
                continue; // one of the two was destroyed by an earlier handler
            }
            scene::Object& object = self->GetObject();
            if (object.ActiveInHierarchy()) {
                send(object, event.Info[side], event.Trigger);
            }
            if (Rigidbody* body = event.SelfBody[side].Get();
                body && &body->GetObject() != &object && body->GetObject().ActiveInHierarchy()) {
                send(body->GetObject(), event.Info[side], event.Trigger);
            }
        }
    }
    _delivering.swap(_pending);
}

// ---------------------------------------------------------------------------------------------
// Queries

namespace {

bool Admits(const btBroadphaseProxy* proxy, uint32_t layerMask, bool hitTriggers) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const PhysicsBody* body = BodyOf(object);
    if (!body || body->Children.empty()) {
        return false;
    }
    if (!(static_cast<uint32_t>(proxy->m_collisionFilterGroup) & layerMask)) {
        return false;
    }
    return hitTriggers || !body->Trigger;
}

struct RayCallback : btCollisionWorld::RayResultCallback {
    uint32_t LayerMask = 0;
    bool HitTriggers = false;
    btVector3 Normal{0, 0, 0};
    int Part = -1;
    int Index = -1;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Admits(proxy, LayerMask, HitTriggers);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        if (result.m_hitFraction > m_closestHitFraction) {
            return m_closestHitFraction;
        }
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        Normal = normalInWorldSpace
                     ? result.m_hitNormalLocal
                     : m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        Part = result.m_localShapeInfo ? result.m_localShapeInfo->m_shapePart : -1;
        Index = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        return result.m_hitFraction;
    }
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* Probe = nullptr;
    uint32_t LayerMask = 0;
    bool HitTriggers = false;
    std::vector<Collider*> Found;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Admits(proxy, LayerMask, HitTriggers);
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int part0,
                             int index0, const btCollisionObjectWrapper* wrap1, int part1,
                             int index1) override {
        if (point.getDistance() > 0.0f) {
            return 0; // close but apart
        }
        const bool probeFirst = wrap0->getCollisionObject() == Probe;
        const btCollisionObject* other =
            probeFirst ? wrap1->getCollisionObject() : wrap0->getCollisionObject();
        if (const PhysicsBody* body = BodyOf(other)) {
            if (Collider* collider =
                    probeFirst ? body->ColliderAt(part1, index1) : body->ColliderAt(part0, index0)) {
                Found.push_back(collider);
            }
        }
        return 0;
    }
};

} // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                uint32_t layerMask, bool hitTriggers) const {
    const float length = glm::length(direction);
    if (!(length > 1e-8f) || !(maxDistance > 0.0f) || !std::isfinite(length)) {
        return std::nullopt;
    }
    const float reach = std::min(maxDistance, MaxRayLength);
    const glm::vec3 unit = direction / length;
    const btVector3 from = ToBullet(origin);
    const btVector3 to = ToBullet(origin + unit * reach);
    RayCallback callback;
    callback.LayerMask = layerMask;
    callback.HitTriggers = hitTriggers;
    callback.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    _world->rayTest(from, to, callback);
    if (!callback.hasHit()) {
        return std::nullopt;
    }
    const PhysicsBody* body = BodyOf(callback.m_collisionObject);
    Collider* collider = body ? body->ColliderAt(callback.Part, callback.Index) : nullptr;
    if (!collider) {
        return std::nullopt;
    }
    RaycastHit hit;
    hit.Collider = collider;
    hit.Rigidbody = collider->_owner;
    hit.Distance = callback.m_closestHitFraction * reach;
    hit.Point = origin + unit * hit.Distance;
    const btVector3 normal =
        callback.Normal.length2() > 0 ? callback.Normal.normalized() : btVector3(0, 0, 0);
    hit.Normal = ToGlm(normal);
    return hit;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(glm::vec3 center, float radius, uint32_t layerMask,
                                                   bool hitTriggers) const {
    if (!(radius > 0.0f) || !std::isfinite(radius)) {
        return {};
    }
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBullet(center)));
    OverlapCallback callback;
    callback.Probe = &probe;
    callback.LayerMask = layerMask;
    callback.HitTriggers = hitTriggers;
    _world->contactTest(&probe, callback);
    std::vector<Collider*>& found = callback.Found;
    std::sort(found.begin(), found.end(),
              [](const Collider* a, const Collider* b) { return a->_id < b->_id; });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return std::move(found);
}

std::vector<DebugShape> PhysicsWorld::DebugShapes() const {
    std::vector<DebugShape> shapes;
    for (const auto& entry : _bodies) {
        const PhysicsBody& body = *entry;
        if (!body.InWorld) {
            continue;
        }
        const btRigidBody& object = *body.Object;
        const glm::vec3 bodyPosition = ToGlm(object.getWorldTransform().getOrigin());
        const glm::quat bodyRotation = ToGlm(object.getWorldTransform().getRotation());
        for (const Collider* collider : body.Children) {
            DebugShape& shape = shapes.emplace_back();
            collider->Describe(shape, collider->_builtScale);
            shape.Source = collider;
            shape.Position = bodyPosition + bodyRotation * collider->_relPosition;
            shape.Rotation = bodyRotation * collider->_relRotation;
            for (glm::vec3& corner : shape.Triangles) {
                corner = shape.Position + shape.Rotation * corner;
            }
            shape.IsTrigger = body.Trigger;
            shape.IsStatic = body.Type == PhysicsBody::Kind::Static;
            shape.IsKinematic = body.Owner && body.Owner->_kinematic;
            shape.IsSleeping = !shape.IsStatic && !shape.IsKinematic && !object.isActive();
        }
    }
    return shapes;
}

} // namespace engine::physics
