/*
 * Keeps, for each physics body, a linked list of the contact manifolds it takes part in, updated
 * as Bullet makes and frees them. Lists and entries sit in two vectors and refer to each other by
 * index, so the links survive when a vector grows. Freed slots of either are chained and used
 * again first. getNewManifold links a manifold into the lists of its bodies and stores the entry
 * numbers in it; releaseManifold uses those numbers to take it out again.
 */
#include "engine/physics/ContactDispatcher.h"

#include "engine/physics/PhysicsBody.h"

namespace engine::physics {

ContactDispatcher::ContactDispatcher(btCollisionConfiguration* configuration)
    : btCollisionDispatcher(configuration) {
    // Two entries a manifold, as for the pair cache's lists; a list a body.
    _entries.reserve(16384);
    _lists.reserve(4096);
}

PhysicsBody* ContactDispatcher::BodyOf(const btCollisionObject* object) {
    return object ? static_cast<PhysicsBody*>(object->getUserPointer()) : nullptr;
}

int ContactDispatcher::ListOf(const btCollisionObject* object) {
    const PhysicsBody* body = BodyOf(object);
    return body ? body->ManifoldList : NoBody;
}

int ContactDispatcher::ListFor(const btCollisionObject* object) {
    PhysicsBody* body = BodyOf(object);
    if (!body) {
        return -1;
    }
    // Held stays true until Forget, so a live body keeps its list even while it is empty.
    if (body->ManifoldList < 0) {
        int list = _freeLists;
        if (list >= 0) {
            _freeLists = _lists[list].Head;
        } else {
            list = static_cast<int>(_lists.size());
            _lists.emplace_back();
        }
        _lists[list] = List{-1, 0, true, body->Object};
        body->ManifoldList = list;
    }
    return body->ManifoldList;
}

int ContactDispatcher::ManifoldCount(const PhysicsBody& body) const {
    return body.ManifoldList >= 0 ? _lists[body.ManifoldList].Count : 0;
}

int ContactDispatcher::Link(int list, btPersistentManifold* manifold) {
    if (list < 0) {
        return -1;
    }
    // With _free at 5 and entry 5 pointing to 2, this takes 5 and leaves 2 as the next free one.
    int entry = _free;
    if (entry >= 0) {
        _free = _entries[entry].Next;
    } else {
        entry = static_cast<int>(_entries.size());
        _entries.push_back({});
    }
    List& owner = _lists[list];
    _entries[entry] = {manifold, owner.Head, -1, list};
    if (owner.Head >= 0) {
        _entries[owner.Head].Prev = entry;
    }
    owner.Head = entry;
    ++owner.Count;
    return entry;
}

void ContactDispatcher::Unlink(int entry, const btPersistentManifold* manifold) {
    // An id of -1 (no list), or an entry that now holds another manifold, is left alone.
    if (entry < 0 || entry >= static_cast<int>(_entries.size()) || _entries[entry].Manifold != manifold) {
        return;
    }
    Entry& gone = _entries[entry];
    List& owner = _lists[gone.List];
    if (gone.Prev >= 0) {
        _entries[gone.Prev].Next = gone.Next;
    } else {
        owner.Head = gone.Next;
    }
    if (gone.Next >= 0) {
        _entries[gone.Next].Prev = gone.Prev;
    }
    // Copied out because the next line overwrites gone.List, and FreeList still needs the number.
    const int list = gone.List;
    gone = {nullptr, _free, -1, -1};
    _free = entry;
    --owner.Count;
    if (owner.Count == 0 && !owner.Held) {
        FreeList(list);
    }
}

void ContactDispatcher::FreeList(int list) {
    _lists[list] = List{_freeLists, 0, false, nullptr};
    _freeLists = list;
}

void ContactDispatcher::Forget(PhysicsBody& body) {
    const int list = body.ManifoldList;
    body.ManifoldList = -1;
    if (list < 0) {
        return;
    }
    _lists[list].Held = false;
    _lists[list].Object = nullptr;
    if (_lists[list].Count == 0) {
        FreeList(list);
    }
}

void ContactDispatcher::WakeTouching(const PhysicsBody& body) {
    if (body.ManifoldList < 0) {
        return;
    }
    for (int entry = _lists[body.ManifoldList].Head; entry >= 0; entry = _entries[entry].Next) {
        const btPersistentManifold& manifold = *_entries[entry].Manifold;
        // Bullet also keeps manifolds for pairs that are near but not touching; those wake
        // nothing.
        if (manifold.getNumContacts() == 0) {
            continue;
        }
        // One of the two entries lies in this body's own list, the other leads to the partner's; a
        // list no longer held has no object to wake.
        for (const int side : {manifold.m_companionIdA, manifold.m_companionIdB}) {
            const int list = side >= 0 ? _entries[side].List : -1;
            if (list >= 0 && list != body.ManifoldList && _lists[list].Held) {
                _lists[list].Object->activate(); // not static or kinematic ones
            }
        }
    }
}

btPersistentManifold* ContactDispatcher::getNewManifold(const btCollisionObject* body0,
                                                        const btCollisionObject* body1) {
    btPersistentManifold* manifold = btCollisionDispatcher::getNewManifold(body0, body1);
    const int list0 = ListFor(body0);
    // A manifold of a body with itself gets one entry, so Count and a walk see it once.
    const int list1 = body1 != body0 ? ListFor(body1) : -1;
    manifold->m_companionIdA = Link(list0, manifold);
    manifold->m_companionIdB = Link(list1, manifold);
    return manifold;
}

void ContactDispatcher::releaseManifold(btPersistentManifold* manifold) {
    ++_releases;
    // Before the base call, which gives the manifold's memory back: the ids are read from it.
    Unlink(manifold->m_companionIdA, manifold);
    Unlink(manifold->m_companionIdB, manifold);
    btCollisionDispatcher::releaseManifold(manifold);
}

} // namespace engine::physics
