/*
 * Keeps Bullet's rigid bodies in line with the colliders and Rigidbody components of the scene. A
 * registered collider joins the nearest registered Rigidbody at or above it, or gets a static body
 * of its own. Changes to an owned collider end in Rebuild, which assembles the shape anew, splits
 * solid colliders from triggers and then applies mass, damping and constraints. Bodies enter
 * Bullet in two stages: AddToWorld queues them and AddQueued adds them, while removal takes effect
 * at once. Bare pointers to a body sit in several lists, so DestroyBody has to clear them before
 * the body goes back to its pool.
 */
#include "engine/physics/BodyPool.h"
#include "engine/physics/ContactDispatcher.h"
#include "engine/physics/PhysicsWorldDetail.h"
#include "engine/platform/Engine.h"
#include "engine/scene/Object.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::physics {

namespace {

/// Bullet's damping b scales the velocity by (1 - b)^dt per step; we want (1 - drag·dt).
btScalar DampingFor(float drag, float step) {
    // Solves (1 - b)^step = 1 - drag·step for b. With drag 2 and step 0.02 the factor is 0.96, so
    // b = 1 - 0.96^50, about 0.87; Bullet then scales by 0.13^0.02, which is 0.96 again.
    const float factor = std::clamp(1.0f - std::max(drag, 0.0f) * step, 0.0f, 1.0f);
    // A drag of 1/step or more would stop the body within one step, which is full damping. Testing
    // step here also keeps 1/step below from dividing by zero.
    if (factor <= 0.0f || step <= 0.0f) {
        return 1.0f;
    }
    return std::clamp(1.0f - std::pow(factor, 1.0f / step), 0.0f, 1.0f);
}

// Gives 0 for a frozen axis and 1 for a free one, the form Bullet multiplies into velocity
// changes. Freezing y alone gives (1, 0, 1).
btVector3 AxisFactors(RigidbodyConstraints constraints, RigidbodyConstraints x, RigidbodyConstraints y,
                      RigidbodyConstraints z) {
    return btVector3(HasFlag(constraints, x) ? 0.0f : 1.0f, HasFlag(constraints, y) ? 0.0f : 1.0f,
                     HasFlag(constraints, z) ? 0.0f : 1.0f);
}

} // namespace

// Erasing an entry of _bodies runs this, so the body returns to the pool it was made from instead
// of being deleted.
void PhysicsWorld::BodyDeleter::operator()(PhysicsBody* body) const {
    Pool->Free(body);
}

// The reference returned is to the pooled body, not to the slot in _bodies, so it survives growth
// of that vector. The caller still has to fill in the owner or source and the colliders, and to
// queue the body.
PhysicsBody& PhysicsWorld::NewBody(int kind) {
    FreshWorldIfEmpty();
    auto& body = _bodies.emplace_back(_pool->Make(_placeholder.get()), BodyDeleter{_pool.get()});
    body->Id = _nextBodyId++;
    body->Type = static_cast<PhysicsBody::Kind>(kind);
    // BodyOf reads this pointer back when a contact scan has just the Bullet object in hand.
    body->Object->setUserPointer(body.get());
    return *body;
}

// Accepts null, which Unregister relies on for a Rigidbody without a trigger part. The erase from
// _bodies comes last because it frees the body that the steps before it still read.
void PhysicsWorld::DestroyBody(PhysicsBody* body) {
    if (!body) {
        return;
    }
    RemoveFromWorld(*body);
    _dispatcher->Forget(*body);
    UnmarkActive(*body);
    // The stamp spares a linear search of _moved for a body that was not noted as moved in the
    // current step.
    if (body->MovedStep == _steps) {
        std::erase(_moved, body);
    }
    // Listed is tested rather than Queued: a body queued and then removed has Queued false but
    // still has its entry, and AddQueued would follow that pointer after the body was freed.
    if (body->Listed) {
        std::erase(_queued, body);
    }
    // Bodies are listed in the order of their ids, which only grow.
    const auto it = std::lower_bound(_bodies.begin(), _bodies.end(), body->Id,
                                     [](const auto& b, uint64_t id) { return b->Id < id; });
    if (it != _bodies.end() && it->get() == body) {
        _bodies.erase(it);
    }
}

// Only queues the body; InWorld stays false until AddQueued runs. Calling it again for a body
// queued or already added changes nothing.
void PhysicsWorld::AddToWorld(PhysicsBody& body) {
    if (body.InWorld || body.Queued) {
        return;
    }
    // A body awakening collider by collider is rebuilt once for each, and taking a body out of
    // Bullet walks every pair of the level: queued, a new body is only ever added, once.
    body.Queued = true;
    // Listed means the pointer is in _queued, Queued means it is still wanted there. Adding,
    // removing and adding again before AddQueued therefore leaves one entry and leads to one
    // addRigidBody.
    if (!body.Listed) {
        body.Listed = true;
        _queued.push_back(&body);
    }
    // Makes the next ScanContacts read every manifold, since its shorter pass holds only while no
    // body came or went.
    _contactsDirty = true;
    MarkActive(body); // written back once, awake or not
    _worldUsed = true;
}

// ActiveIndex remembers the slot in _active, so UnmarkActive needs no search. Both keep the rule
// that _active[body.ActiveIndex] is the body while WasActive is true.
void PhysicsWorld::MarkActive(PhysicsBody& body) {
    if (!body.WasActive) {
        body.WasActive = true;
        body.ActiveIndex = _active.size();
        _active.push_back(&body);
    }
}

void PhysicsWorld::UnmarkActive(PhysicsBody& body) {
    if (!body.WasActive) {
        return;
    }
    body.WasActive = false;
    // The last entry fills the gap, so the order of _active is not kept. Taking A out of [A, B, C]
    // gives [C, B] with C at index 0; if the body is itself the last, it is written over itself
    // and popped.
    PhysicsBody* last = _active.back();
    _active[body.ActiveIndex] = last;
    last->ActiveIndex = body.ActiveIndex;
    _active.pop_back();
}

void PhysicsWorld::AddQueued() const {
    for (PhysicsBody* body : _queued) {
        // Cleared for skipped entries too, because the whole list is emptied below and a later
        // AddToWorld must be able to list the body again.
        body->Listed = false;
        if (!body->Queued) {
            continue;
        }
        body->Queued = false;
        int group = 0;
        int mask = 0;
        SetFilter(*body, group, mask);
        _world->addRigidBody(body->Object, group, mask);
        body->InWorld = true;
        // Counts real changes to Bullet's set of bodies; a body taken back while still queued does
        // not alter it.
        ++_layout;
    }
    _queued.clear();
}

// A queued body has not reached Bullet, so dropping the request is enough; a body in the world is
// taken out at once; for any other this does nothing.
void PhysicsWorld::RemoveFromWorld(PhysicsBody& body) {
    if (body.Queued) {
        // Its entry stays until AddQueued or DestroyBody; it is skipped unless queued again.
        body.Queued = false;
        _contactsDirty = true;
        return;
    }
    if (!body.InWorld) {
        return;
    }
    // Has to precede the removal, during which Bullet drops the body's contact manifolds. A
    // sleeping body resting on this one would otherwise stay asleep with its support gone.
    _dispatcher->WakeTouching(body);
    _world->removeRigidBody(body.Object);
    body.InWorld = false;
    ++_layout;
    _contactsDirty = true;
}

// Climbs from the collider's own object to the root, so the nearest Rigidbody wins. Unregistered
// ones are passed over, and null means the collider is to be static.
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

// Needs at least one collider and a Source, both set by Place. Serves the first build as well as
// later changes: the body is taken out and queued again, so its filter is worked out afresh when
// it is added.
void PhysicsWorld::BuildStatic(PhysicsBody& body) {
    RemoveFromWorld(body);
    body.Trigger = body.Colliders.front()->_isTrigger;
    AssembleShape(body);
    btRigidBody& object = *body.Object;
    object.setMassProps(0.0f, btVector3(0, 0, 0));
    // The old bits are cleared first, since a collider that was a trigger at the last build may be
    // solid now.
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

// Sets up the part that holds a body's triggers: kinematic and without contact response, it
// reports overlaps but pushes nothing. The owner's main body must exist, as the part takes its
// pose.
void PhysicsWorld::ConfigureTriggerPart(PhysicsBody& part) {
    btRigidBody& object = *part.Object;
    object.setMassProps(0.0f, btVector3(0, 0, 0));
    // The flags are read after setMassProps, which marks a massless body static; that bit has to
    // go for the part to count as kinematic.
    object.setCollisionFlags((object.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                             btCollisionObject::CF_KINEMATIC_OBJECT |
                             btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // The part never falls asleep, so its pairs are still tested while the main body sleeps.
    object.forceActivationState(DISABLE_DEACTIVATION);
    object.setFlags(object.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    object.setGravity(btVector3(0, 0, 0));
    const btTransform& pose = part.Owner->_body->Object->getWorldTransform();
    object.setWorldTransform(pose);
    // Bullet derives a kinematic body's velocity from the difference between these two transforms,
    // so leaving the old one would look like a sudden move.
    object.setInterpolationWorldTransform(pose);
}

// Derives the Bullet side again from the Rigidbody's current colliders and settings. Joints come
// off before the body leaves the world and go back on once both parts are ready.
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
    // Members reused to save allocations; their contents are copied into the bodies, so the next
    // Rebuild may overwrite them.
    std::vector<Collider*>& solid = _scratchSolid;
    std::vector<Collider*>& triggers = _scratchTriggers;
    solid.clear();
    triggers.clear();
    for (Collider* collider : rb._colliders) {
        (collider->_isTrigger ? triggers : solid).push_back(collider);
    }
    // Two solids and a trigger put the solids in the main body and the trigger in a second part.
    // Triggers alone make the main body itself the trigger, and no colliders at all leave it empty
    // and not a trigger.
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
        // Awake while it moves: a kinematic body that stands still falls asleep like any other, so
        // that it stops waking the bodies resting against it (the sync wakes it when moved).
        object.forceActivationState(ACTIVE_TAG);
        object.setDeactivationTime(0.0f);
    } else {
        object.setCollisionFlags(flags);
        object.forceActivationState(ACTIVE_TAG);
        object.setDeactivationTime(0.0f);
    }
    // Without this flag addRigidBody would replace the gravity set by ApplyDynamics with the
    // world's own, since the body is added later, from the queue.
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
        // Undone before the part is given back, or the main body would go on ignoring a pointer to
        // an object it no longer has any tie to.
        main.Object->setIgnoreCollisionCheck(part->Object, false);
        DestroyBody(part);
    }
    AttachJoints(rb);
}

// Expects the shape to be assembled already: the inertia comes from it, and the sweep size from
// the children.
void PhysicsWorld::ApplyDynamics(Rigidbody& rb) {
    if (!rb._body) {
        return;
    }
    PhysicsBody& body = *rb._body;
    btRigidBody& object = *body.Object;
    const float step = _engine.GetClock().FixedStep();
    // A kinematic body keeps the zero mass that Rebuild gave it.
    if (!rb._kinematic) {
        btVector3 inertia(0, 0, 0);
        object.getCollisionShape()->calculateLocalInertia(rb._mass, inertia);
        object.setMassProps(rb._mass, inertia);
        // setMassProps changes the local inertia; this carries it over to the world-space tensor
        // for the current rotation.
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
            // Children with half sizes (0.5, 0.1, 1) and (0.3, 0.3, 0.3) give 0.1, hence a motion
            // threshold of 0.1 and a swept radius of 0.08.
            inner = std::min(inner, std::min(half.x(), std::min(half.y(), half.z())));
        }
        // With no child to measure, inner would still be the largest float. Zero turns the
        // continuous test off in Bullet.
        if (body.Children.empty()) {
            inner = 0.0f;
        }
    }
    object.setCcdMotionThreshold(inner);
    object.setCcdSweptSphereRadius(inner * 0.8f);
}

// Finds where the collider belongs now and moves it there; if it already has a body under the
// right owner, or is static and should be, nothing is rebuilt.
void PhysicsWorld::Place(Collider& collider) {
    Rigidbody* owner = ResolveOwner(collider);
    if (collider._body && collider._owner == owner) {
        return;
    }
    Detach(collider);
    if (owner) {
        auto& list = owner->_colliders;
        // Keeps the list sorted by id, as Register does for a whole body: id 7 goes between 5 and
        // 9.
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

// An owner's body lives on and is rebuilt from the colliders left, even if none are; a static body
// existed for this collider alone and is destroyed.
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
    // The id is given once and kept through later registrations, so the collider keeps its place
    // in sorted lists.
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
    // The collider may still be waiting for a new place after its Rigidbody was unregistered.
    std::erase(_unplaced, &collider);
    Detach(collider);
}

// Rebuilds the collider where it is without looking for a new owner. One that has neither owner
// nor body, such as one waiting in _unplaced, is placed now.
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
    // Set before the search below, because ResolveOwner sees registered bodies only and would not
    // find this one.
    rb._registered = true;
    PhysicsBody& body = NewBody(static_cast<int>(PhysicsBody::Kind::Body));
    body.Owner = &rb;
    body.Source = &rb.GetTransform();
    rb._body = &body;
    ReadPose(*body.Source, body.SyncPosition, body.SyncRotation);
    const btTransform pose = PoseToBullet(body.SyncPosition, body.SyncRotation);
    // The pose must be in place before Rebuild, where a trigger part copies it.
    body.Object->setWorldTransform(pose);
    body.Object->setInterpolationWorldTransform(pose);

    // Colliders below that now belong to this body leave where they were (static or an
    // ancestor's body).
    std::vector<Collider*>& adopted = _scratchAdopted;
    std::vector<scene::Object*>& stack = _scratchObjects;
    adopted.clear();
    stack.assign(1, &rb.GetObject());
    while (!stack.empty()) {
        scene::Object* object = stack.back();
        stack.pop_back();
        for (const auto& component : object->Components()) {
            auto* collider = dynamic_cast<Collider*>(component.get());
            // Asking ResolveOwner leaves colliders under a nested registered Rigidbody with that
            // one.
            if (collider && component->IsAlive() && collider->_registered && collider->_owner != &rb && ResolveOwner(*collider) == &rb) {
                adopted.push_back(collider);
            }
        }
        const auto& children = object->GetTransform().Children();
        // Pushed in reverse, so children are popped in their own order.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            stack.push_back(&(*it)->GetObject());
        }
    }
    // Colliders are attached by hand rather than through Place, so this body is rebuilt once for
    // all of them. Detach may rebuild a former owner and overwrite the lists Rebuild uses, which
    // is why the adopted ones have a list of their own.
    for (Collider* collider : adopted) {
        Detach(*collider);
        collider->_owner = &rb;
        rb._colliders.push_back(collider);
    }
    std::sort(rb._colliders.begin(), rb._colliders.end(),
              [](const Collider* a, const Collider* b) { return a->_id < b->_id; });
    Rebuild(rb);
    if (!rb._kinematic) {
        // Done after Rebuild, which sets the factors: with y frozen, a stored (3, 4, 5) becomes
        // (3, 0, 5).
        body.Object->setLinearVelocity(ToBullet(rb._velocity) * body.Object->getLinearFactor());
        body.Object->setAngularVelocity(ToBullet(rb._angularVelocity) * body.Object->getAngularFactor());
    }
}

void PhysicsWorld::Unregister(Rigidbody& rb) {
    if (!rb._registered) {
        return;
    }
    // Saved so that a later Register can give the body its motion back.
    if (rb._body && !rb._kinematic) {
        rb._velocity = ToGlm(rb._body->Object->getLinearVelocity());
        rb._angularVelocity = ToGlm(rb._body->Object->getAngularVelocity());
    }
    DetachJoints(rb);
    rb._registered = false;
    // Copied out, so the body keeps its list's room for when it comes back (a pooled object).
    std::vector<Collider*>& orphans = _scratchOrphans;
    orphans.assign(rb._colliders.begin(), rb._colliders.end());
    rb._colliders.clear();
    for (Collider* collider : orphans) {
        collider->_owner = nullptr;
        collider->_body = nullptr;
    }
    // The fields are cleared before the bodies are destroyed, so the Rigidbody does not point at a
    // freed body in between.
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

} // namespace engine::physics
