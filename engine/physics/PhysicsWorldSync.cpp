#include "engine/physics/PhysicsWorldDetail.h"

#include <algorithm>

namespace engine::physics {

namespace {

int Depth(const scene::Transform& t) {
    int depth = 0;
    for (const scene::Transform* p = t.GetParent(); p; p = p->GetParent()) {
        ++depth;
    }
    return depth;
}

} // namespace

bool PhysicsWorld::SyncIn() {
    std::vector<Collider*>& unplaced = _placing; // both lists keep their room
    unplaced.clear();
    unplaced.swap(_unplaced);
    for (Collider* collider : unplaced) {
        if (collider->_registered && !collider->_body && collider->IsActiveAndEnabled()) {
            Place(*collider);
        }
    }
    // Queued bodies go in first, so that a transform moved since they came in teleports them.
    AddQueued();
    // One pass over the bodies (the cost is in touching their memory): poses written by game
    // code and what changed shape. Shape changes are applied after the pass, since rebuilding
    // changes the body list. The velocities before the step are noted by the step itself, for
    // the bodies awake then only (DynamicsWorld).
    std::vector<Collider*>& replace = _replace;
    std::vector<Rigidbody*>& rebuild = _rebuild;
    std::vector<PhysicsBody*>& statics = _statics;
    replace.clear();
    rebuild.clear();
    statics.clear();
    // A collider changes body only when some transform gets a new parent.
    const uint64_t hierarchy = scene::Transform::HierarchyVersion();
    const bool reparented = hierarchy != _hierarchy;
    _hierarchy = hierarchy;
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
        if (body.Source && body.InWorld) {
            glm::vec3 position;
            glm::quat rotation;
            ReadPose(*body.Source, position, rotation);
            if (position != body.SyncPosition || rotation != body.SyncRotation) {
                btRigidBody& object = *body.Object;
                body.SyncPosition = position;
                body.SyncRotation = rotation;
                const btTransform pose = PoseToBullet(position, rotation);
                object.setWorldTransform(pose);
                if (!object.isKinematicObject()) {
                    // A teleport: no velocity from the jump.
                    object.setInterpolationWorldTransform(pose);
                }
                object.activate(true);
                _world->updateSingleAabb(&object);
                if (body.Owner && body.Owner->_triggers) {
                    btRigidBody& part = *body.Owner->_triggers->Object;
                    part.setWorldTransform(pose);
                    part.setInterpolationWorldTransform(pose);
                    _world->updateSingleAabb(&part);
                }
            }
        }

        bool outdated = false;
        for (Collider* collider : body.Colliders) {
            bool moved = false;
            if (reparented) {
                const scene::Transform* t = collider->_transform->GetParent();
                for (const scene::Transform* expected : collider->_chain) {
                    if (t != expected) {
                        moved = true;
                        break;
                    }
                    t = t->GetParent();
                }
                // A static collider's chain runs to the root; a body's ends at the body.
                moved = moved || (!collider->_owner && t);
            }
            if (moved) {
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
    return !replace.empty() || !rebuild.empty() || !statics.empty();
}

void PhysicsWorld::WriteBack() {
    _deferredWrites.clear();
    _moved.clear();
    // Only a body awake in this step or after the last one can have moved: those awake as the
    // step began or after it join the list of those awake after the last step.
    for (const std::vector<PhysicsBody*>* list : {&_world->AwakeBefore(), &_world->AwakeAfter()}) {
        for (PhysicsBody* body : *list) {
            if (body->Type == PhysicsBody::Kind::Body) {
                MarkActive(*body);
            }
        }
    }
    for (size_t i = 0; i < _active.size();) {
        PhysicsBody& body = *_active[i];
        btRigidBody& object = *body.Object;
        if (body.Type != PhysicsBody::Kind::Body || !body.InWorld || object.isStaticOrKinematicObject()) {
            ++i;
            continue;
        }
        // Also write once after falling asleep: the step that put it to sleep still moved it.
        if (object.isActive()) {
            ++i;
        } else {
            UnmarkActive(body); // the last one takes its place: i is not advanced
            // Bullet refreshes boxes of awake bodies only, before it moves them.
            _world->updateSingleAabb(&object);
        }
        body.PrevPosition = body.SyncPosition;
        body.PrevRotation = body.SyncRotation;
        body.MovedStep = _steps;
        _moved.push_back(&body);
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
    // Trigger parts follow their bodies; one whose body did not move is where it was put.
    for (PhysicsBody* body : _moved) {
        PhysicsBody* part = body->Owner ? body->Owner->_triggers : nullptr;
        if (part && part->InWorld) {
            const btTransform& pose = body->Object->getWorldTransform();
            part->Object->setWorldTransform(pose);
            part->Object->setInterpolationWorldTransform(pose);
            _world->updateSingleAabb(part->Object);
        }
    }
}

} // namespace engine::physics
