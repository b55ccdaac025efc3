// Edges of the world's storage layout: worlds with more types than a machine word has bits, entity
// indices past a 64-bit word of a pool's bit row, and the lazily kept holder lists of flags.

#include "engine/ecs/Filter.h"
#include "engine/ecs/Systems.h"
#include "engine/ecs/World.h"
#include "tests/engine/ecs/TestComponents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using engine::ecs::Entity;
using engine::ecs::Exc;
using engine::ecs::Filter;
using engine::ecs::Inc;
using engine::ecs::Systems;
using engine::ecs::World;
using namespace ecs_test;

template <int N> struct Value { int V; };
template <int N> struct Tag {};

// Makes the world see Value<From> .. Value<From + Count - 1> in that order.
template <int From, int... N> void SeeValues(World& world, std::integer_sequence<int, N...>) {
    (world.GetPool<Value<From + N>>(), ...);
}

std::vector<Entity> Holders(const engine::ecs::PoolBase& pool) {
    std::vector<Entity> holders(pool.Entities(), pool.Entities() + pool.Size());
    std::sort(holders.begin(), holders.end(), [](Entity a, Entity b) {
        return a.Index != b.Index ? a.Index < b.Index : a.Generation < b.Generation;
    });
    return holders;
}

TEST(EcsLayout, ManyTypesKeepTheirHoldersApart) {
    World world;
    const Entity early = world.NewEntity();
    world.Get<Position>(early); // the first type the world sees
    SeeValues<0>(world, std::make_integer_sequence<int, 63>{});
    const Entity e = world.NewEntity();
    world.Get<Value<62>>(e).V = 63;
    world.Get<Value<63>>(e).V = 64;
    world.Get<Value<64>>(early).V = 1;
    SeeValues<65>(world, std::make_integer_sequence<int, 62>{});
    world.Get<Value<127>>(e).V = 65; // the 129th type, added while `early` and `e` exist

    EXPECT_TRUE(world.Has<Value<63>>(e));
    EXPECT_TRUE(world.Has<Value<127>>(e));
    EXPECT_FALSE(world.Has<Value<64>>(e));
    EXPECT_TRUE(world.Has<Position>(early)) << "the first type survives the later ones";
    EXPECT_TRUE(world.Has<Value<64>>(early));
    EXPECT_FALSE(world.Has<Value<63>>(early));
    EXPECT_EQ(world.ComponentCount(e), 3u);
    EXPECT_EQ(world.Get<Value<63>>(e).V, 64);
    EXPECT_EQ(world.Get<Value<127>>(e).V, 65);

    // Filters over types seen far apart: include early ones, exclude a late one.
    auto& across = world.GetFilter<Inc<Value<62>, Value<63>>, Exc<Value<127>>>();
    EXPECT_FALSE(across.Contains(e));
    world.Del<Value<127>>(e);
    EXPECT_TRUE(across.Contains(e));
    world.Get<Value<127>>(e);
    EXPECT_FALSE(across.Contains(e));

    // Removing the last component still destroys, and a reused index starts with no component at all.
    world.Del<Value<62>>(e);
    world.Del<Value<63>>(e);
    world.Del<Value<127>>(e);
    EXPECT_FALSE(world.IsAlive(e));
    const Entity reused = world.NewEntity();
    ASSERT_EQ(reused.Index, e.Index);
    world.Get<Health>(reused);
    EXPECT_FALSE(world.Has<Value<63>>(reused));
    EXPECT_FALSE(world.Has<Value<127>>(reused));
    EXPECT_EQ(world.ComponentCount(reused), 1u);

    // Destroy finds components of early and late types.
    world.Destroy(early);
    EXPECT_FALSE(world.IsAlive(early));
    EXPECT_EQ(world.CountOf("Value<64>"), 0u);
    EXPECT_EQ(world.CountOf("Position"), 0u);
}

TEST(EcsLayout, FlagHoldersStayExactThroughRemovalsAnywhereAndReusedIndices) {
    World world;
    auto& flags = world.GetPool<DeadFlag>();
    std::vector<Entity> entities;
    for (int i = 0; i < 200; ++i) { // past a 64-bit word of the flag's bookkeeping
        entities.push_back(world.NewEntity());
        world.Get<Position>(entities.back());
        world.Get<DeadFlag>(entities.back());
    }
    // Remove from the front, the middle and the back; destroy some and reuse their indices.
    std::vector<Entity> expected;
    for (int i = 0; i < 200; ++i) {
        if (i % 3 == 0) {
            world.Del<DeadFlag>(entities[i]);
        } else if (i % 7 == 0) {
            world.Destroy(entities[i]);
            const Entity fresh = world.NewEntity();
            world.Get<Health>(fresh);
            if (i % 2 == 0) {
                world.Get<DeadFlag>(fresh); // same index, newer generation
                expected.push_back(fresh);
            }
        } else {
            expected.push_back(entities[i]);
        }
    }
    world.Get<DeadFlag>(entities[0]); // back again after leaving
    expected.push_back(entities[0]);
    std::sort(expected.begin(), expected.end(), [](Entity a, Entity b) {
        return a.Index != b.Index ? a.Index < b.Index : a.Generation < b.Generation;
    });

    EXPECT_EQ(flags.Size(), expected.size());
    EXPECT_EQ(Holders(flags), expected);
    // A filter made now fills itself from the flag's holders.
    auto& dead = world.GetFilter<Inc<DeadFlag>>();
    std::vector<Entity> members;
    for (Entity e : dead) {
        members.push_back(e);
    }
    std::sort(members.begin(), members.end(), [](Entity a, Entity b) {
        return a.Index != b.Index ? a.Index < b.Index : a.Generation < b.Generation;
    });
    EXPECT_EQ(members, expected);
}

TEST(EcsLayout, OneFrameFlagsAreAllRemovedAfterRemovalsInTheMiddle) {
    World world;
    Systems systems(world);
    systems.OneFrame<DeadFlag>();
    systems.Init();
    const Entity keeper = world.NewEntity();
    world.Get<Health>(keeper).Value = 7;
    world.Get<DeadFlag>(keeper);
    std::vector<Entity> events;
    for (int frame = 0; frame < 3; ++frame) {
        for (int i = 0; i < 100; ++i) {
            events.push_back(world.NewEntity());
            world.Get<DeadFlag>(events.back());
        }
        world.Del<DeadFlag>(events[events.size() - 50]); // leaves the holder list stale
        world.Get<DeadFlag>(keeper);
        systems.Run();
        EXPECT_EQ(world.CountOf("DeadFlag"), 0u);
        EXPECT_EQ(world.EntityCount(), 1u) << "event entities go with their last component";
        ASSERT_TRUE(world.IsAlive(keeper));
        EXPECT_EQ(world.Get<Health>(keeper).Value, 7);
    }
    systems.Destroy();
}

} // namespace
