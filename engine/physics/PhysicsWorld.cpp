#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Log.h"
#include "engine/physics/BodyPool.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/ContactDispatcher.h"
#include "engine/physics/DynamicsWorld.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorldDetail.h"
#include "engine/physics/ProxyPairCache.h"
#include "engine/physics/SpringJoint.h"
#include "engine/platform/Engine.h"

#include <filesystem>

namespace engine::physics {

namespace {

constexpr const char* SettingsPath = "data/Physics.json";

} // namespace

PhysicsWorld::PhysicsWorld(Engine& engine)
    : _engine(engine), _placeholder(std::make_unique<btSphereShape>(0.05f)),
      _pool(std::make_unique<BodyPool>()) {
    _matrix.fill(0xFFFFFFFFu);
    // The gun hangs what it holds on springs made as it picks things up: room for a full load
    // (a pull into the stress yard's pile catches more than a hundred).
    SpringJoint::Reserve(256);
    _springs.reserve(256);
    _unplaced.reserve(64);
    _placing.reserve(64);
    _scratchOrphans.reserve(16);
    // New touches of a step, and the events made of them: a yard of a thousand bodies waking at
    // once starts more than a thousand. Each event keeps room for a manifold's
    // points, both buffers (delivery runs on the other) alike.
    _entered.reserve(ContactRoom);
    _points.reserve(4);
    for (std::vector<PendingContact>* buffer : {&_pending, &_delivering}) {
        buffer->resize(ContactRoom);
        for (PendingContact& event : *buffer) {
            event.Info[0].Contacts.reserve(4);
            event.Info[1].Contacts.reserve(4);
        }
    }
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
    _queued.clear();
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
    _pairs.reset();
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
    _pairs.reset();
    _dispatcher.reset();
    _configuration.reset();
    _configuration = std::make_unique<btDefaultCollisionConfiguration>();
    _dispatcher = std::make_unique<ContactDispatcher>(_configuration.get());
    // Taking a body out visits its own pairs only (see ProxyPairCache).
    _pairs = std::make_unique<ProxyPairCache>();
    _broadphase = std::make_unique<btDbvtBroadphase>(_pairs.get());
    _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    // Taking a body out does not walk the level's bodies either, and bodies asleep are not
    // integrated ahead of the step (see DynamicsWorld).
    _world = std::make_unique<DynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(),
                                             _configuration.get());
    _world->setGravity(ToBullet(_gravity));
    // Bullet refreshes the box of every object each step by default; only awake ones move, and
    // everything this module moves itself (teleports, trigger parts) it refreshes on the spot.
    _world->setForceUpdateAllAabbs(false);
    _touching.Clear();
    _releasesSeen = 0;
    _worldUsed = false;
}

void PhysicsWorld::FreshWorldIfEmpty() {
    // A reused world keeps pair-cache order and warm-start data: a fresh one replays identically.
    if (_worldUsed && _bodies.empty()) {
        MakeBulletWorld();
    }
}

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

int PhysicsWorld::SimulatedObjectCount() const {
    AddQueued();
    return _world->getNumCollisionObjects();
}

int PhysicsWorld::AwakeBodyCount() const {
    int awake = 0;
    for (const auto& body : _bodies) {
        awake += body->Type == PhysicsBody::Kind::Body && body->InWorld && body->Object->isActive() ? 1 : 0;
    }
    return awake;
}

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
    AddQueued(); // what SyncIn rebuilt or placed
    _world->stepSimulation(step, 1, step);
    moving = moving || !_world->AwakeBefore().empty();
    WriteBack();
    // With every body asleep and nothing added, taken out or pushed, no manifold changed: the
    // touching pairs stay as they are (this is what makes a settled level cheap).
    if (moving || _contactsDirty) {
        ScanContacts();
        _contactsDirty = false;
    }
    _world->ForgetStep(); // handlers may destroy what the lists point at
    Deliver();
}

} // namespace engine::physics
