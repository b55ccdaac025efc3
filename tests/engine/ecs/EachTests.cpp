#include "engine/ecs/Filter.h"
#include "engine/ecs/World.h"
#include "tests/engine/ecs/TestComponents.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

using engine::ecs::Entity;
using engine::ecs::Exc;
using engine::ecs::Filter;
using engine::ecs::Inc;
using engine::ecs::World;
using namespace ecs_test;

using Moving = Filter<Inc<Position, Velocity>, Exc<DeadFlag>>;

struct Visit {
    Entity E;
    const Position* P;
    const Velocity* V;
    friend bool operator==(const Visit&, const Visit&) = default;
};

// What the range-for loop sees, with the world's own component addresses.
std::vector<Visit> ByRangeFor(World& world, Moving& filter) {
    std::vector<Visit> visits;
    for (Entity e : filter) {
        visits.push_back({e, world.TryGet<Position>(e), world.TryGet<Velocity>(e)});
    }
    return visits;
}

std::vector<Visit> ByEach(Moving& filter) {
    std::vector<Visit> visits;
    filter.Each([&](Entity e, Position& p, Velocity& v) { visits.push_back({e, &p, &v}); });
    return visits;
}

Entity Mover(World& world) {
    const Entity e = world.NewEntity();
    world.Get<Position>(e);
    world.Get<Velocity>(e);
    return e;
}

// Each walks storage as arrays where rows follow on from each other; mixed histories (interleaved
// creation, removals in the middle, reused storage, flags, destroyed entities) must still give exactly
// the range-for loop's members, order and components.
TEST(EcsEach, VisitsWhatTheRangeForLoopVisitsAfterAnyHistory) {
    struct Case {
        const char* Name;
        uint32_t Seed;
        int Steps;
    };
    for (const Case& c : {Case{"short", 1, 50}, Case{"long", 7, 4000}, Case{"other seed", 12345, 4000}}) {
        SCOPED_TRACE(c.Name);
        World world;
        Moving& moving = world.GetFilter<Inc<Position, Velocity>, Exc<DeadFlag>>();
        std::vector<Entity> entities;
        uint32_t state = c.Seed;
        const auto next = [&](uint32_t range) {
            state = state * 1664525u + 1013904223u;
            return (state >> 8) % range;
        };
        for (int step = 0; step < c.Steps; ++step) {
            const uint32_t op = next(10);
            if (op < 4 || entities.empty()) {
                entities.push_back(Mover(world));
                world.Get<Position>(entities.back()).X = static_cast<float>(step);
                continue;
            }
            const Entity e = entities[next(static_cast<uint32_t>(entities.size()))];
            if (!world.IsAlive(e)) {
                continue;
            }
            if (op == 4) {
                world.Del<Velocity>(e);
            } else if (op == 5) {
                world.Get<Velocity>(e);
            } else if (op == 6) {
                world.Get<DeadFlag>(e);
            } else if (op == 7) {
                world.Del<DeadFlag>(e);
            } else if (op == 8) {
                world.Destroy(e);
            } else {
                world.Get<Health>(world.NewEntity()); // storage and indices interleave
            }
        }
        EXPECT_EQ(ByEach(moving), ByRangeFor(world, moving));
        size_t withoutEntity = 0;
        moving.Each([&](Position&, Velocity&) { ++withoutEntity; });
        EXPECT_EQ(withoutEntity, moving.size());
    }
}

TEST(EcsEach, HandsFlagsAndWritesReachTheWorld) {
    World world;
    std::vector<Entity> entities;
    for (int i = 0; i < 5; ++i) {
        entities.push_back(Mover(world));
        world.Get<Velocity>(entities.back()).X = static_cast<float>(i);
        if (i % 2 == 0) {
            world.Get<DeadFlag>(entities.back());
        }
    }
    auto& dead = world.GetFilter<Inc<Position, DeadFlag, Velocity>>();
    int visits = 0;
    dead.Each([&](Position& p, DeadFlag&, const Velocity& v) {
        p.X = v.X + 10;
        ++visits;
    });
    EXPECT_EQ(visits, 3);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(world.Get<Position>(entities[i]).X, i % 2 == 0 ? i + 10.0f : 0.0f) << i;
    }
}

// During Each the members are fixed, as in the range-for loop; a member without one of the included
// components has nothing to hand and is skipped until it gets it back.
TEST(EcsEach, ChangesDuringTheLoopKeepTheRangeForContract) {
    World world;
    Moving& moving = world.GetFilter<Inc<Position, Velocity>, Exc<DeadFlag>>();
    std::vector<Entity> all;
    for (int i = 0; i < 8; ++i) {
        all.push_back(Mover(world));
    }
    // Visiting order is row order: the creation order here.
    std::vector<Entity> visited;
    Entity joined;
    moving.Each([&](Entity e, Position& p, Velocity& v) {
        visited.push_back(e);
        EXPECT_EQ(&p, &world.Get<Position>(e));
        EXPECT_EQ(&v, &world.Get<Velocity>(e));
        if (e == all[0]) {
            world.Del<Velocity>(all[2]);            // later in the same stretch: skipped
            world.Destroy(all[3]);                  // destroyed: skipped
            world.Del<Velocity>(all[4]);            // lost, then back elsewhere: visited with the new one
            world.Get<Velocity>(world.NewEntity()); // takes the freed place first
            world.Get<Velocity>(all[4]).X = 7;
            world.Get<DeadFlag>(all[5]);            // leaves only after the loop: still visited
            joined = Mover(world);                  // joins only after the loop
        }
        if (e == all[4]) {
            EXPECT_EQ(v.X, 7);
        }
        EXPECT_EQ(moving.size(), 8u);
    });
    EXPECT_EQ(visited, (std::vector<Entity>{all[0], all[1], all[4], all[5], all[6], all[7]}));
    EXPECT_EQ(ByEach(moving), ByRangeFor(world, moving));
    EXPECT_TRUE(moving.Contains(joined));
    EXPECT_FALSE(moving.Contains(all[5]));
    EXPECT_FALSE(moving.Contains(all[2]));
}

TEST(EcsEach, ExceptionLeavesTheFilterUnlockedWithQueuedChangesApplied) {
    World world;
    Moving& moving = world.GetFilter<Inc<Position, Velocity>, Exc<DeadFlag>>();
    const Entity a = Mover(world);
    Mover(world);
    EXPECT_THROW(moving.Each([&](Entity e, Position&, Velocity&) {
        world.Get<DeadFlag>(a);
        if (e != a) {
            throw std::runtime_error("system failed");
        }
    }),
                 std::runtime_error);
    EXPECT_FALSE(moving.Shared().IsLocked());
    EXPECT_FALSE(moving.Contains(a));
    EXPECT_EQ(moving.size(), 1u);
}

TEST(EcsEach, NestedLoopsAndTypedGetOfTheVisitedEntity) {
    World world;
    Moving& moving = world.GetFilter<Inc<Position, Velocity>, Exc<DeadFlag>>();
    for (int i = 0; i < 3; ++i) {
        Mover(world);
    }
    int inner = 0;
    moving.Each([&](Entity e, Position& p, Velocity&) {
        EXPECT_EQ(&moving.Get<Position>(e), &p);
        moving.Each([&](Position& q, Velocity&) {
            q.Y += 1;
            ++inner;
        });
        EXPECT_EQ(&moving.Get<Position>(e), &p) << "the inner loop gave the visited row back";
    });
    EXPECT_EQ(inner, 9);
    moving.Each([](Position& p, Velocity&) { EXPECT_EQ(p.Y, 3); });
}

} // namespace
