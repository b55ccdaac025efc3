#include "engine/physics/PhysicsBody.h"
#include "engine/physics/ProxyPairCache.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

using engine::physics::PhysicsBody;
using engine::physics::ProxyPairCache;

namespace {

/// A bare collision world of overlapping spheres over one pair cache.
struct Yard {
    explicit Yard(btOverlappingPairCache* cache)
        : Dispatcher(&Configuration), Broadphase(cache), World(&Dispatcher, &Broadphase, &Configuration) {}

    btDefaultCollisionConfiguration Configuration;
    btCollisionDispatcher Dispatcher;
    btDbvtBroadphase Broadphase;
    btCollisionWorld World;
};

/// The pairs of the cache whose boxes overlap, as (lower, higher) object index. (A pair whose boxes
/// have parted stays until the broadphase's incremental clean-up reaches it, which depends on the
/// order of the pair array: the two caches may drop such pairs at different steps.)
std::vector<std::pair<int, int>> Pairs(btOverlappingPairCache& cache, const std::vector<btCollisionObject*>& objects) {
    std::vector<std::pair<int, int>> pairs;
    btBroadphasePairArray& array = cache.getOverlappingPairArray();
    auto index = [&](const btBroadphaseProxy* proxy) {
        const auto it = std::find(objects.begin(), objects.end(), proxy->m_clientObject);
        return static_cast<int>(it - objects.begin());
    };
    for (int i = 0; i < array.size(); ++i) {
        const btBroadphaseProxy& p0 = *array[i].m_pProxy0;
        const btBroadphaseProxy& p1 = *array[i].m_pProxy1;
        if (!TestAabbAgainstAabb2(p0.m_aabbMin, p0.m_aabbMax, p1.m_aabbMin, p1.m_aabbMax)) {
            continue;
        }
        const int a = index(array[i].m_pProxy0);
        const int b = index(array[i].m_pProxy1);
        pairs.emplace_back(std::min(a, b), std::max(a, b));
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

} // namespace

TEST(ProxyPairCache, TakingObjectsOutLeavesTheSamePairsAsBulletsOwnCache) {
    btSphereShape sphere(0.6f);
    // Made before the worlds, so they outlive them: a broadphase given its cache does not free it.
    auto ours = std::make_unique<ProxyPairCache>();
    auto plain = std::make_unique<btHashedOverlappingPairCache>();
    Yard indexed(ours.get());
    Yard reference(plain.get());
    // A 6x6x2 block of spheres 1 m apart: each overlaps its neighbours. Half of ours have a body
    // behind them (the world's case), half not (the fallback to Bullet's own walk).
    std::vector<std::unique_ptr<PhysicsBody>> bodies;
    std::vector<std::unique_ptr<btCollisionObject>> objects[2];
    std::vector<btCollisionObject*> raw[2];
    for (int i = 0; i < 72; ++i) {
        btTransform pose(btQuaternion::getIdentity(), btVector3(i % 6, (i / 6) % 6, i / 36));
        for (int side = 0; side < 2; ++side) {
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(&sphere);
            object->setWorldTransform(pose);
            if (side == 0 && i % 2 == 0) {
                bodies.push_back(std::make_unique<PhysicsBody>(&sphere));
                object->setUserPointer(bodies.back().get());
            }
            (side == 0 ? indexed : reference).World.addCollisionObject(object.get());
            raw[side].push_back(object.get());
            objects[side].push_back(std::move(object));
        }
    }
    indexed.World.performDiscreteCollisionDetection();
    reference.World.performDiscreteCollisionDetection();
    ASSERT_GT(plain->getNumOverlappingPairs(), 200);
    ASSERT_EQ(Pairs(*ours, raw[0]), Pairs(*plain, raw[1]));

    // Out in a shuffled order, some moved away first (their pairs go by the broadphase's own
    // clean-up), with a detection pass now and then.
    std::vector<int> order(72);
    for (int i = 0; i < 72; ++i) {
        order[i] = i;
    }
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    for (size_t k = 0; k < order.size(); ++k) {
        const int i = order[k];
        for (int side = 0; side < 2; ++side) {
            btCollisionWorld& world = (side == 0 ? indexed : reference).World;
            if (k % 5 == 0 && k + 1 < order.size()) {
                btCollisionObject* moved = raw[side][order[k + 1]];
                moved->getWorldTransform().setOrigin(btVector3(50.0f + k, 0, 0));
                world.updateSingleAabb(moved);
            }
            world.removeCollisionObject(raw[side][i]);
            if (k % 3 == 0) {
                world.performDiscreteCollisionDetection();
            }
        }
        ASSERT_EQ(Pairs(*ours, raw[0]), Pairs(*plain, raw[1])) << "after taking out object " << i;
        btBroadphasePairArray& all = ours->getOverlappingPairArray();
        for (int p = 0; p < all.size(); ++p) {
            ASSERT_TRUE(all[p].m_pProxy0->m_clientObject != raw[0][i] && all[p].m_pProxy1->m_clientObject != raw[0][i])
                << "a pair of object " << i << " outlived it";
        }
    }
    EXPECT_EQ(ours->getNumOverlappingPairs(), 0);
    for (const auto& body : bodies) {
        EXPECT_EQ(body->PairHead, -1) << "a body that left kept pairs in its list";
    }
}
