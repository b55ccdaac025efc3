#include "engine/physics/ContactDispatcher.h"

#include "engine/physics/PhysicsBody.h"

namespace engine::physics {

ContactDispatcher::ContactDispatcher(btCollisionConfiguration* configuration)
    : btCollisionDispatcher(configuration) {
    // Two entries a manifold, as for the pair cache's lists.
    _entries.reserve(16384);
}

int* ContactDispatcher::HeadOf(const btCollisionObject* object) {
    auto* body = object ? static_cast<PhysicsBody*>(object->getUserPointer()) : nullptr;
    return body ? &body->ManifoldHead : nullptr;
}

void ContactDispatcher::Link(int* head, btPersistentManifold* manifold) {
    if (!head) {
        return;
    }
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

void ContactDispatcher::Unlink(int* head, const btPersistentManifold* manifold) {
    if (!head) {
        return;
    }
    for (int* link = head; *link >= 0; link = &_entries[*link].Next) {
        const int entry = *link;
        if (_entries[entry].Manifold == manifold) {
            *link = _entries[entry].Next;
            _entries[entry].Next = _free;
            _free = entry;
            return;
        }
    }
}

btPersistentManifold* ContactDispatcher::getNewManifold(const btCollisionObject* body0,
                                                        const btCollisionObject* body1) {
    btPersistentManifold* manifold = btCollisionDispatcher::getNewManifold(body0, body1);
    Link(HeadOf(body0), manifold);
    if (body1 != body0) {
        Link(HeadOf(body1), manifold);
    }
    return manifold;
}

void ContactDispatcher::releaseManifold(btPersistentManifold* manifold) {
    ++_releases;
    const btCollisionObject* body0 = manifold->getBody0();
    const btCollisionObject* body1 = manifold->getBody1();
    Unlink(HeadOf(body0), manifold);
    if (body1 != body0) {
        Unlink(HeadOf(body1), manifold);
    }
    btCollisionDispatcher::releaseManifold(manifold);
}

} // namespace engine::physics
