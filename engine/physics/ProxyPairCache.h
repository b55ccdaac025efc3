#pragma once

// Internal to the physics module: not for game code.

#include <btBulletCollisionCommon.h>

#include <vector>

namespace engine::physics {

/// Bullet's hashed pair cache that also knows the pairs of each proxy. Bullet takes an object out
/// of the world by visiting every overlapping pair of the level to find the object's own (twice:
/// to clean them, then to remove them), so a pool putting objects back one at a time into a level
/// of thousands is quadratic. Here each body keeps a list of the proxies it has a pair with, and
/// taking it out visits only those.
///
/// A list is linked through one array of entries that grows only past the most pairs the level
/// ever had at once (room for a large level is made up front), its head held in the PhysicsBody
/// behind the proxy's collision object. A proxy without a body falls back to Bullet's walk.
class ProxyPairCache : public btHashedOverlappingPairCache {
public:
    ProxyPairCache();

    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) override;
    void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

private:
    struct Entry {
        btBroadphaseProxy* Other;
        int Next; // the next entry of the same proxy's list, -1 at the end
    };

    static int* HeadOf(btBroadphaseProxy* proxy);
    void Link(int* head, btBroadphaseProxy* other);
    void Unlink(int* head, btBroadphaseProxy* other);

    std::vector<Entry> _entries;
    int _free = -1; // entries no list uses, linked through Next
    std::vector<btBroadphaseProxy*> _leaving; // scratch: the partners of a proxy being removed
};

} // namespace engine::physics
