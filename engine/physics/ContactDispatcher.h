#pragma once

// Internal to the physics module: not for game code.

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <vector>

namespace engine::physics {

struct PhysicsBody;

/// Bullet's collision dispatcher that also knows the contact manifolds of each body, so the
/// contact scan can visit those of the bodies awake in a step instead of every manifold of the
/// level. Bullet keeps one array of all manifolds; here each body holds a list
/// (PhysicsBody::ManifoldList) of the manifolds it is in, linked through one array of entries that
/// grows only past the most manifolds the level ever had at once. Every manifold Bullet makes or
/// frees goes through getNewManifold and releaseManifold, a compound's manifolds of its children
/// included.
///
/// A manifold notes its two entries in its companion ids (which Bullet's own solver leaves alone),
/// and the lists are linked both ways, so freeing it never reads its bodies (Bullet may free a
/// manifold after one of them is gone) nor walks a list: the floor's holds a manifold for each
/// body resting on it. A list outlives its body (Forget) until the last manifold in it is freed.

class ContactDispatcher : public btCollisionDispatcher {
public:
    explicit ContactDispatcher(btCollisionConfiguration* configuration);

    btPersistentManifold* getNewManifold(const btCollisionObject* body0, const btCollisionObject* body1) override;
    void releaseManifold(btPersistentManifold* manifold) override;

    /// Wakes what touches the body, before it leaves the world or its layer: what rested on it
    /// would otherwise hang in the air asleep, since Bullet wakes nothing when a body goes.
    void WakeTouching(const PhysicsBody& body);
    /// The body is going: its list is let go, at once or when its last manifold is freed.
    void Forget(PhysicsBody& body);

    /// How many manifolds were freed so far: a count that only grows.
    uint64_t Releases() const { return _releases; }
    /// How many manifolds the body is in.
    int ManifoldCount(const PhysicsBody& body) const;
    /// Calls visit(const btPersistentManifold&) for each manifold the object is in; false
    /// (nothing visited) when the object has no body of the physics module behind it.
    template <typename Visit> bool ForEachManifold(const btCollisionObject& object, Visit&& visit) const {
        const int list = ListOf(&object);
        if (list == NoBody) {
            return false;
        }
        for (int entry = list >= 0 ? _lists[list].Head : -1; entry >= 0; entry = _entries[entry].Next) {
            visit(*_entries[entry].Manifold);
        }
        return true;
    }

private:
    static constexpr int NoBody = -2;

    struct Entry {
        btPersistentManifold* Manifold;
        int Next; // the next entry of the same list, -1 at the end; for a free entry, the next free one
        int Prev; // the one before, -1 at the head
        int List;
    };
    struct List {
        int Head = -1; // first entry; for a free list, the next free list
        int Count = 0;
        bool Held = false; // its body still holds it
        btCollisionObject* Object = nullptr; // that body's, while held
    };

    static PhysicsBody* BodyOf(const btCollisionObject* object);
    /// The object's list, -1 when it has none yet, NoBody without a body.
    static int ListOf(const btCollisionObject* object);
    /// The list of a live body, made on first use; -1 without a body.
    int ListFor(const btCollisionObject* object);
    /// The new entry of the manifold in the list, -1 when there is no list.
    int Link(int list, btPersistentManifold* manifold);
    void Unlink(int entry, const btPersistentManifold* manifold);
    void FreeList(int list);

    std::vector<Entry> _entries;
    int _free = -1; // entries no list uses, linked through Next
    std::vector<List> _lists;
    int _freeLists = -1; // lists no body uses, linked through Head
    uint64_t _releases = 0;
};

} // namespace engine::physics
