#pragma once

// Internal to the physics module: not for game code.

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <vector>

namespace engine::physics {

struct PhysicsBody;

/// Bullet's collision dispatcher that also knows the contact manifolds of each body, so the
/// contact scan can visit those of the bodies awake in a step instead of every manifold of the
/// level. Bullet keeps one array of all manifolds; here each body (PhysicsBody::ManifoldHead)
/// heads a list of the manifolds it is in (ManifoldCount of them), linked through one array of entries that grows only
/// past the most manifolds the level ever had at once. Every manifold Bullet makes or frees goes
/// through getNewManifold and releaseManifold, a compound's manifolds of its children included.
class ContactDispatcher : public btCollisionDispatcher {
public:
    explicit ContactDispatcher(btCollisionConfiguration* configuration);

    btPersistentManifold* getNewManifold(const btCollisionObject* body0, const btCollisionObject* body1) override;
    void releaseManifold(btPersistentManifold* manifold) override;

    /// How many manifolds were freed so far: a count that only grows.
    uint64_t Releases() const { return _releases; }
    /// Calls visit(const btPersistentManifold&) for each manifold the object is in; false
    /// (nothing visited) when the object has no list of its own.
    template <typename Visit> bool ForEachManifold(const btCollisionObject& object, Visit&& visit) const {
        const int* head = HeadOf(&object);
        if (!head) {
            return false;
        }
        for (int entry = *head; entry >= 0; entry = _entries[entry].Next) {
            visit(*_entries[entry].Manifold);
        }
        return true;
    }

private:
    struct Entry {
        btPersistentManifold* Manifold;
        int Next; // the next entry of the same body's list, -1 at the end
    };

    static PhysicsBody* BodyOf(const btCollisionObject* object);
    static const int* HeadOf(const btCollisionObject* object);
    void Link(PhysicsBody* body, btPersistentManifold* manifold);
    void Unlink(PhysicsBody* body, const btPersistentManifold* manifold);

    std::vector<Entry> _entries;
    int _free = -1; // entries no list uses, linked through Next
    uint64_t _releases = 0;
};

} // namespace engine::physics
