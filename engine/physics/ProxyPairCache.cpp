/*
 * Keeps, for each body, a linked list of its overlap partners in step with Bullet's hashed pair
 * table. Adding and removing go to the base class first, and the lists change only when the pair
 * count did, so a repeated add or a removal that finds nothing leaves them alone. Each pair is
 * entered from both sides. Taking a body out then walks its own list instead of the whole table.
 */
#include "engine/physics/ProxyPairCache.h"

#include "engine/physics/PhysicsBody.h"

namespace engine::physics {

ProxyPairCache::ProxyPairCache() {
    // Two entries a pair: a few thousand bodies resting against each other fit.
    _entries.reserve(16384);
    _leaving.reserve(64);
}

int* ProxyPairCache::HeadOf(btBroadphaseProxy* proxy) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // Null when the proxy has no collision object or the object no user pointer; Link and Unlink
    // then do nothing.
    auto* body = object ? static_cast<PhysicsBody*>(object->getUserPointer()) : nullptr;
    return body ? &body->PairHead : nullptr;
}

void ProxyPairCache::Link(int* head, btBroadphaseProxy* other) {
    if (!head) {
        return;
    }
    // Reuses a freed entry before growing: with _free at 2 and that entry's Next at 5, entry 2 is
    // taken and _free becomes 5.
    int entry = _free;
    if (entry >= 0) {
        _free = _entries[entry].Next;
    } else {
        entry = static_cast<int>(_entries.size());
        _entries.push_back({});
    }
    _entries[entry] = {other, *head};
    *head = entry;
}

void ProxyPairCache::Unlink(int* head, btBroadphaseProxy* other) {
    if (!head) {
        return;
    }
    // Holds the address of the index that led here, so the head and a middle entry are unlinked
    // alike: removing 4 from 7, 4, 2 writes 2 into entry 7's Next.
    for (int* link = head; *link >= 0; link = &_entries[*link].Next) {
        const int entry = *link;
        if (_entries[entry].Other == other) {
            *link = _entries[entry].Next;
            _entries[entry].Next = _free;
            _free = entry;
            return;
        }
    }
}

btBroadphasePair* ProxyPairCache::addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) {
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
    if (getNumOverlappingPairs() > before) {
        Link(HeadOf(proxy0), proxy1);
        Link(HeadOf(proxy1), proxy0);
    }
    return pair;
}

void* ProxyPairCache::removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                            btDispatcher* dispatcher) {
    const int before = getNumOverlappingPairs();
    void* info = btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
    if (getNumOverlappingPairs() < before) {
        Unlink(HeadOf(proxy0), proxy1);
        Unlink(HeadOf(proxy1), proxy0);
    }
    return info;
}

void ProxyPairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    const int* head = HeadOf(proxy);
    if (!head) {
        btHashedOverlappingPairCache::cleanProxyFromPairs(proxy, dispatcher);
        return;
    }
    // Cleaning drops a pair's collision algorithm but keeps the pair, so the list does not change
    // during this walk.
    for (int entry = *head; entry >= 0; entry = _entries[entry].Next) {
        if (btBroadphasePair* pair = findPair(proxy, _entries[entry].Other)) {
            cleanOverlappingPair(*pair, dispatcher);
        }
    }
}

void ProxyPairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    const int* head = HeadOf(proxy);
    if (!head) {
        btHashedOverlappingPairCache::removeOverlappingPairsContainingProxy(proxy, dispatcher);
        return;
    }
    // Removing a pair edits the list: collect the partners first.
    _leaving.clear();
    for (int entry = *head; entry >= 0; entry = _entries[entry].Next) {
        _leaving.push_back(_entries[entry].Other);
    }
    for (btBroadphaseProxy* other : _leaving) {
        // Goes through the override above, which also unlinks this proxy from the partner's list.
        removeOverlappingPair(proxy, other, dispatcher);
    }
}

} // namespace engine::physics
