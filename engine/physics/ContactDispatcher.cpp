#include "engine/physics/ContactDispatcher.h"

#include "engine/physics/PhysicsBody.h"

namespace engine::physics {

ContactDispatcher::ContactDispatcher(btCollisionConfiguration* configuration)
    : btCollisionDispatcher(configuration) {
    // Two entries a manifold, as for the pair cache's lists.
    _entries.reserve(16384);
}

PhysicsBody* ContactDispatcher::BodyOf(const btCollisionObject* object) {
    return object ? static_cast<PhysicsBody*>(object->getUserPointer()) : nullptr;
}

const int* ContactDispatcher::HeadOf(const btCollisionObject* object) {
    const PhysicsBody* body = BodyOf(object);
    return body ? &body->ManifoldHead : nullptr;
}

void ContactDispatcher::Link(PhysicsBody* body, btPersistentManifold* manifold) {
    if (!body) {
        return;
    }
    int* head = &body->ManifoldHead;
    ++body->ManifoldCount;
    int entry = _free;
    if (entry >= 0) {
        _free = _entries[entry].Next;
    } else {
        entry = static_cast<int>(_entries.size());
        _entries.push_back({});
    }
    _entries[entry] = {manifold, *head};
    *head = entry;
}

void ContactDispatcher::Unlink(PhysicsBody* body, const btPersistentManifold* manifold) {
    if (!body) {
        return;
    }
    for (int* link = &body->ManifoldHead; *link >= 0; link = &_entries[*link].Next) {
        const int entry = *link;
        if (_entries[entry].Manifold == manifold) {
            *link = _entries[entry].Next;
            _entries[entry].Next = _free;
            _free = entry;
            --body->ManifoldCount;
            return;
        }
    }
}

btPersistentManifold* ContactDispatcher::getNewManifold(const btCollisionObject* body0,
                                                        const btCollisionObject* body1) {
    btPersistentManifold* manifold = btCollisionDispatcher::getNewManifold(body0, body1);
    Link(BodyOf(body0), manifold);
    if (body1 != body0) {
        Link(BodyOf(body1), manifold);
    }
    return manifold;
}

void ContactDispatcher::releaseManifold(btPersistentManifold* manifold) {
    ++_releases;
    const btCollisionObject* body0 = manifold->getBody0();
    const btCollisionObject* body1 = manifold->getBody1();
    Unlink(BodyOf(body0), manifold);
    if (body1 != body0) {
        Unlink(BodyOf(body1), manifold);
    }
    btCollisionDispatcher::releaseManifold(manifold);
}

} // namespace engine::physics
