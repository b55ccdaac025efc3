#include "engine/physics/PhysicsWorldDetail.h"
#include "engine/physics/ContactDispatcher.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"

#include <algorithm>

namespace engine::physics {

// Inlined into both of its loops: in a full scan it runs for every manifold of the level.
[[gnu::always_inline]] inline void PhysicsWorld::ScanManifold(const void* pointer, uint64_t scan, size_t& seen) {
    const auto* manifold = static_cast<const btPersistentManifold*>(pointer);
    const int points = manifold->getNumContacts();
    if (points == 0) {
        return;
    }
    const btCollisionObject* object0 = manifold->getBody0();
    const btCollisionObject* object1 = manifold->getBody1();
    PhysicsBody* body0 = BodyOf(object0);
    PhysicsBody* body1 = BodyOf(object1);
    if (!body0 || !body1) {
        return;
    }
    const bool trigger = body0->Trigger || body1->Trigger;
    if (!trigger && object0->isStaticOrKinematicObject() && object1->isStaticOrKinematicObject()) {
        return; // no dynamic body: no contact to report
    }
    uint64_t id0 = body0->SoleId;
    uint64_t id1 = body1->SoleId;
    if (!id0 || !id1) {
        // A compound: the first point names the child.
        const btManifoldPoint& first = manifold->getContactPoint(0);
        const Collider* c0 = body0->ColliderAt(first.m_partId0, first.m_index0);
        const Collider* c1 = body1->ColliderAt(first.m_partId1, first.m_index1);
        if (!c0 || !c1) {
            return;
        }
        id0 = c0->_id;
        id1 = c1->_id;
    }
    if (id0 == id1) {
        return;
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
        return;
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

void PhysicsWorld::ScanContacts() {
    const uint64_t scan = ++_scan;
    size_t seen = 0;
    _entered.clear();
    // A manifold changes only in the narrow phase of a pair with a body awake, or is freed.
    // While no body came or went and no manifold was freed, the manifolds of the bodies awake
    // in the step tell everything: the touching pairs of bodies that slept through it stay as
    // they were.
    bool partial = !_contactsDirty && _dispatcher->Releases() == _releasesSeen;
    if (partial) {
        // Following the bodies' lists reads manifolds scattered in memory, twice, where the full
        // scan streams through them: worth it only while the awake bodies hold a small part.
        size_t listed = 0;
        for (const std::vector<PhysicsBody*>* list : {&_world->AwakeBefore(), &_world->AwakeAfter()}) {
            for (const PhysicsBody* body : *list) {
                listed += static_cast<size_t>(_dispatcher->ManifoldCount(*body));
            }
        }
        partial = listed * 4 < static_cast<size_t>(_dispatcher->getNumManifolds());
    }
    for (const std::vector<PhysicsBody*>* list : {&_world->AwakeBefore(), &_world->AwakeAfter()}) {
        for (size_t i = 0; i < list->size() && partial; ++i) {
            PhysicsBody& body = *(*list)[i];
            if (body.ScanVisit == scan) {
                continue; // awake before and after the step: listed twice
            }
            body.ScanVisit = scan;
            partial = _dispatcher->ForEachManifold(*body.Object, [&](const btPersistentManifold& manifold) {
                ScanManifold(&manifold, scan, seen);
            });
            // A pair of colliders of this body and another that no manifold of the two holds
            // any more stopped touching (all of those manifolds were visited just now).
            _dispatcher->ForEachManifold(*body.Object, [&](const btPersistentManifold& manifold) {
                const PhysicsBody* partner = BodyOf(manifold.getBody0() == body.Object ? manifold.getBody1()
                                                                                        : manifold.getBody0());
                if (!partner) {
                    return;
                }
                for (const Collider* mine : body.Children) {
                    for (const Collider* theirs : partner->Children) {
                        const PairKey key = mine->_id < theirs->_id ? PairKey{mine->_id, theirs->_id}
                                                                    : PairKey{theirs->_id, mine->_id};
                        if (const uint64_t* stamp = _touching.Find(key); stamp && *stamp != scan) {
                            _touching.Erase(key);
                        }
                    }
                }
            });
        }
    }
    if (!partial) {
        // Every manifold; what a partial pass already did stands (same scan, same count).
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
            ScanManifold(manifolds[i], scan, seen);
        }
        if (seen != _touching.Size()) {
            _touching.KeepStamped(scan);
        }
    }
    _releasesSeen = _dispatcher->Releases();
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
            PendingContact& added = _pending.emplace_back();
            added.Info[0].Contacts.reserve(4); // a manifold's most
            added.Info[1].Contacts.reserve(4);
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
            const bool noted = main.NotedStep == _world->NotedSteps(); // else asleep: no velocity
            const btVector3 zero(0, 0, 0);
            const btVector3 linear = kinematic ? object.getLinearVelocity() : noted ? main.StepLinear : zero;
            const btVector3 angular = kinematic ? object.getAngularVelocity() : noted ? main.StepAngular : zero;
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

} // namespace engine::physics
