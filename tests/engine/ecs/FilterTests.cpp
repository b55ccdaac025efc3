/*
 * Checks how an entity filter keeps its members while the world changes, above all while a loop
 * over it is running. A loop locks the filter: joins and leaves are queued, so the visited set,
 * size and Contains stay as they were, and the changes apply when the outermost loop ends, breaks
 * or throws. Component access is not frozen, and Get and TryGet must answer from the world's
 * present state even for members that have lost a component or been destroyed. Most tests
 * therefore record the visits inside the loop and compare the membership after it.
 */
#include "engine/ecs/Filter.h"
#include "engine/ecs/World.h"
#include "tests/engine/ecs/TestComponents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::ecs::Entity;
using engine::ecs::Exc;
using engine::ecs::Filter;
using engine::ecs::Inc;
using engine::ecs::World;
using namespace ecs_test;

using Moving = Filter<Inc<Position, Velocity>, Exc<DeadFlag>>;

// Generation breaks ties between handles that share an index, such as a destroyed entity and the
// one that reused its place. The vector is taken by value, so the caller's visiting order stays as
// recorded.
std::vector<Entity> Sorted(std::vector<Entity> entities) {
    std::sort(entities.begin(), entities.end(), [](Entity a, Entity b) {
        return a.Index != b.Index ? a.Index < b.Index : a.Generation < b.Generation;
    });
    return entities;
}

// Collects by looping, which locks the filter for that time, and sorts the result so that a
// comparison does not depend on visiting order.
template <class F> std::vector<Entity> Members(F& filter) {
    std::vector<Entity> members;
    for (Entity e : filter) {
        members.push_back(e);
    }
    return Sorted(members);
}

// A world with a filter over moving, living entities, and helpers to make members.
class EcsFilter : public ::testing::Test {
protected:
    // The entity matches the moving filter only at the second Get, which adds Velocity. Called
    // inside a loop over that filter, it leaves the join queued.
    Entity Mover() {
        const Entity e = world.NewEntity();
        world.Get<Position>(e);
        world.Get<Velocity>(e);
        return e;
    }

    World world;
    // Declared after world because its initializer uses it. It exists before any entity does, so
    // its members come from later changes and not from an initial fill.
    Moving& moving = world.GetFilter<Inc<Position, Velocity>, Exc<DeadFlag>>();
};

TEST_F(EcsFilter, MembershipFollowsIncludesAndExcludesAtOnce) {
    const Entity e = world.NewEntity();
    world.Get<Position>(e);
    EXPECT_FALSE(moving.Contains(e)) << "only one of two included types";
    world.Get<Velocity>(e);
    EXPECT_TRUE(moving.Contains(e));
    world.Get<DeadFlag>(e);
    EXPECT_FALSE(moving.Contains(e)) << "an excluded type was added";
    world.Del<DeadFlag>(e);
    EXPECT_TRUE(moving.Contains(e)) << "the excluded type was removed";
    world.Del<Velocity>(e);
    EXPECT_FALSE(moving.Contains(e)) << "an included type was removed";
    // Makes the entity a member again, so that the checks below depend on Destroy removing it.
    world.Get<Velocity>(e);
    world.Destroy(e);
    EXPECT_FALSE(moving.Contains(e));
    EXPECT_TRUE(moving.empty());
}

TEST_F(EcsFilter, SameIncludeExcludeSetSharesOneFilterAndLateFiltersSeeExistingEntities) {
    const Entity a = Mover();
    const Entity b = Mover();
    world.Get<DeadFlag>(b);
    // The swapped order gives a different C++ type, yet both typed filters must sit on the same
    // shared member list.
    auto& swapped = world.GetFilter<Inc<Velocity, Position>, Exc<DeadFlag>>();
    EXPECT_EQ(&swapped.Shared(), &moving.Shared());
    EXPECT_EQ((&world.GetFilter<Inc<Position, Velocity>, Exc<DeadFlag>>()), &moving) << "same typed filter";

    auto& all = world.GetFilter<Inc<Position>>();
    EXPECT_NE(&all.Shared(), &moving.Shared());
    // b carries DeadFlag but still belongs here, since this filter excludes nothing.
    EXPECT_EQ(Members(all), Sorted({a, b})) << "a filter made later is filled from the current state";
    auto& dead = world.GetFilter<Inc<Position, DeadFlag>>();
    EXPECT_EQ(Members(dead), std::vector<Entity>{b});
}

TEST_F(EcsFilter, EntityJoiningDuringIterationIsDeferred) {
    const Entity a = Mover();
    std::vector<Entity> visited;
    Entity joined;
    for (Entity e : moving) {
        visited.push_back(e);
        // The handle starts out null, so just the first pass creates an entity.
        if (joined.IsNull()) {
            joined = Mover();
            EXPECT_FALSE(moving.Contains(joined));
            EXPECT_EQ(moving.size(), 1u);
        }
    }
    EXPECT_EQ(visited, std::vector<Entity>{a});
    EXPECT_TRUE(moving.Contains(joined));
    EXPECT_EQ(Members(moving), Sorted({a, joined}));
}

TEST_F(EcsFilter, EntityLeavingDuringIterationIsStillVisitedThenRemoved) {
    const std::vector<Entity> all = {Mover(), Mover(), Mover()};
    std::vector<Entity> visited;
    for (Entity e : moving) {
        visited.push_back(e);
        // Each entity drops the Velocity of every member, itself included.
        for (Entity other : all) {
            // From the second pass on the Velocity is already gone, so Del also has to accept a
            // missing component.
            world.Del<Velocity>(other);
        }
        EXPECT_EQ(moving.size(), 3u);
        EXPECT_EQ(moving.TryGet<Velocity>(e), nullptr) << "the component is gone from the world";
        EXPECT_NE(moving.TryGet<Position>(e), nullptr);
    }
    EXPECT_EQ(Sorted(visited), Sorted(all));
    EXPECT_TRUE(moving.empty());
}

TEST_F(EcsFilter, ExcludedComponentAddedDuringIterationIsDeferred) {
    const std::vector<Entity> all = {Mover(), Mover(), Mover()};
    std::vector<Entity> visited;
    for (Entity e : moving) {
        visited.push_back(e);
        // The first visit already sets the flag, and later visits find it in place; all[2] must
        // still be visited and then leave once.
        world.Get<DeadFlag>(all[2]);
    }
    EXPECT_EQ(Sorted(visited), Sorted(all));
    EXPECT_EQ(Members(moving), Sorted({all[0], all[1]}));
}

TEST_F(EcsFilter, ExcludedComponentRemovedDuringIterationJoinsAfterwards) {
    const Entity alive = Mover();
    const Entity revived = Mover();
    world.Get<DeadFlag>(revived);
    std::vector<Entity> visited;
    for (Entity e : moving) {
        visited.push_back(e);
        // Removing an excluded component is a join, so it is queued like a new entity and revived
        // is not visited in this loop.
        world.Del<DeadFlag>(revived);
    }
    EXPECT_EQ(visited, std::vector<Entity>{alive});
    EXPECT_EQ(Members(moving), Sorted({alive, revived}));
}

TEST_F(EcsFilter, EntityDestroyedDuringIterationIsVisitedAsDeadThenRemoved) {
    const std::vector<Entity> all = {Mover(), Mover(), Mover()};
    std::vector<Entity> visited;
    Entity reused;
    for (Entity e : moving) {
        visited.push_back(e);
        if (visited.size() == 1) {
            // Destroy every other member, then let a new entity take a freed index at once.
            for (Entity other : all) {
                if (other != e) {
                    world.Destroy(other);
                }
            }
            reused = Mover();
            // The index is still listed for the destroyed member, so Contains has to tell the two
            // handles apart by generation as well.
            EXPECT_FALSE(moving.Contains(reused));
        } else {
            EXPECT_FALSE(world.IsAlive(e));
            EXPECT_EQ(moving.TryGet<Position>(e), nullptr);
            // Get normally adds a missing component, but a destroyed entity has nothing to add it
            // to.
            EXPECT_THROW(moving.Get<Position>(e), std::logic_error) << "get-or-add on a destroyed entity";
        }
    }
    // The handles are compared with their generations, so the loop must have yielded the old
    // handle for the reused index, not the new entity.
    EXPECT_EQ(Sorted(visited), Sorted(all));
    EXPECT_EQ(Members(moving), Sorted({visited[0], reused}));
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](Entity e) { return e.Index == reused.Index; }))
        << "the new entity reused an index that was still listed during the loop";
}

TEST_F(EcsFilter, NestedIterationsApplyChangesWhenTheOutermostEnds) {
    Mover();
    Mover();
    Entity joined;
    for (Entity outer : moving) {
        (void)outer;
        for (Entity inner : moving.Iterate()) {
            (void)inner;
            if (joined.IsNull()) {
                joined = Mover();
            }
        }
        // The inner loop has ended by now; if its end released the lock, joined would become a
        // member in the middle of the outer loop.
        EXPECT_TRUE(moving.Shared().IsLocked()) << "the outer loop still holds the lock";
        EXPECT_FALSE(moving.Contains(joined));
    }
    EXPECT_FALSE(moving.Shared().IsLocked());
    EXPECT_TRUE(moving.Contains(joined));
}

TEST_F(EcsFilter, ExceptionLeavingTheLoopUnlocksAndAppliesQueuedChanges) {
    const Entity a = Mover();
    Entity joined;
    // Takes a callable that supplies the range, so the same failing body runs over the filter
    // itself and over the object from Iterate().
    const auto iterate = [&](auto&& range) {
        try {
            for (Entity e : range()) {
                (void)e;
                joined = Mover();
                world.Get<DeadFlag>(a);
                throw std::runtime_error("system fault");
            }
        } catch (const std::runtime_error&) {
        }
    };
    // The explicit reference return type keeps this the filter itself; plain deduction would
    // return by value.
    iterate([&]() -> Moving& { return moving; });
    EXPECT_FALSE(moving.Shared().IsLocked());
    EXPECT_EQ(Members(moving), std::vector<Entity>{joined});

    // Without the flag a is a member again, next to the entity that joined in the first run.
    world.Del<DeadFlag>(a);
    iterate([&] { return moving.Iterate(); });
    EXPECT_FALSE(moving.Shared().IsLocked());
    EXPECT_FALSE(moving.Contains(a));
    // The two members are the entities that joined in the two runs; a left again when the second
    // one threw.
    EXPECT_EQ(moving.size(), 2u);
}

TEST_F(EcsFilter, BreakingOutOfTheLoopUnlocks) {
    Mover();
    Mover();
    for (Entity e : moving) {
        (void)e;
        break;
    }
    EXPECT_FALSE(moving.Shared().IsLocked());
    // With the lock still held this join would be queued and Contains would be false.
    const Entity joined = Mover();
    EXPECT_TRUE(moving.Contains(joined));
}

TEST_F(EcsFilter, TypedGetReadsAndWritesTheWorldsComponents) {
    const Entity e = Mover();
    world.Get<Velocity>(e).X = 2;
    for (Entity member : moving) {
        moving.Get<Position>(member).X += moving.Get<Velocity>(member).X;
    }
    EXPECT_EQ(world.Get<Position>(e).X, 2);
    EXPECT_EQ(&moving.Get<Position>(e), &world.Get<Position>(e));
}

TEST_F(EcsFilter, TypedGetOfAComponentRemovedInTheLoopThrowsAndNeverAdds) {
    const Entity e = Mover();
    for (Entity member : moving) {
        world.Del<Velocity>(member);
        EXPECT_EQ(moving.TryGet<Velocity>(member), nullptr);
        try {
            moving.Get<Velocity>(member);
            // Reached only if Get returns. It records the failure without throwing, so the catch
            // below cannot hide it.
            ADD_FAILURE() << "expected a throw";
        } catch (const std::logic_error& error) {
            // The text is checked because other misuse, such as an unbound filter, also throws
            // logic_error.
            EXPECT_NE(std::string(error.what()).find("does not hold Velocity"), std::string::npos)
                << error.what();
        }
    }
    EXPECT_FALSE(world.Has<Velocity>(e));
    EXPECT_FALSE(moving.Contains(e));
}

TEST_F(EcsFilter, TypedGetFollowsAComponentReaddedElsewhereDuringTheLoop) {
    const Entity e = Mover();
    Entity other;
    for (Entity member : moving) {
        world.Del<Velocity>(member);
        // The freed storage goes to another entity first, so the re-added component lives elsewhere.
        other = world.NewEntity();
        // 99 marks the freed place: a Get that still used the member's old location would read 99
        // instead of 5.
        world.Get<Velocity>(other).X = 99;
        world.Get<Velocity>(member).X = 5;
        EXPECT_EQ(&moving.Get<Velocity>(member), &world.Get<Velocity>(member));
        EXPECT_EQ(moving.Get<Velocity>(member).X, 5);
    }
    EXPECT_EQ(world.Get<Velocity>(other).X, 99);
    // Velocity was back before the loop ended, so the removal in between must not cost the entity
    // its membership.
    EXPECT_TRUE(moving.Contains(e));
}

TEST_F(EcsFilter, DestroyedMemberNeverReadsStorageReusedDuringTheLoop) {
    const Entity first = Mover();
    const Entity second = Mover();
    Entity newcomer;
    for (Entity member : moving) {
        if (newcomer.IsNull()) {
            // Whichever comes first destroys the other; the newcomer takes its index and storage.
            const Entity victim = member == first ? second : first;
            world.Destroy(victim);
            newcomer = Mover();
            world.Get<Position>(newcomer).X = 42;
            // Guards the premise: without the reused index, the null results in the other branch
            // would prove much less.
            ASSERT_EQ(newcomer.Index, victim.Index);
        } else {
            EXPECT_FALSE(world.IsAlive(member));
            EXPECT_EQ(moving.TryGet<Position>(member), nullptr);
            EXPECT_EQ(moving.TryGet<Velocity>(member), nullptr);
        }
    }
    EXPECT_EQ(moving.Get<Position>(newcomer).X, 42);
}

TEST_F(EcsFilter, TypedGetServesNonMembersAndNestedLoops) {
    const Entity a = Mover();
    const Entity b = Mover();
    const Entity dead = Mover();
    world.Get<DeadFlag>(dead);
    world.Get<Position>(dead).X = 3;
    EXPECT_EQ(moving.Get<Position>(dead).X, 3) << "not a member, but it holds the component";
    int visits = 0;
    for (Entity outer : moving) {
        for (Entity inner : moving.Iterate()) {
            // Two outer passes each add 1 to both members, which gives the 2 expected for a and b
            // below.
            moving.Get<Position>(inner).X += 1;
        }
        // The inner loop has walked over other rows since, so access to the outer entity must not
        // depend on the row visited last.
        EXPECT_EQ(&moving.Get<Position>(outer), &world.Get<Position>(outer));
        ++visits;
    }
    EXPECT_EQ(visits, 2);
    EXPECT_EQ(world.Get<Position>(a).X, 2);
    EXPECT_EQ(world.Get<Position>(b).X, 2);

    // Once the loops are over their rows may move (here: many joins); access must not use them.
    for (int i = 0; i < 1000; ++i) {
        Mover();
    }
    EXPECT_EQ(&moving.Get<Position>(a), &world.Get<Position>(a));
    EXPECT_EQ(moving.TryGet<Velocity>(b), world.TryGet<Velocity>(b));
}

TEST_F(EcsFilter, UnboundSystemFilterRefusesToIterate) {
    // The filter registers with its owner through this, but the owner is not added to any Systems,
    // so nothing binds the filter to a world.
    struct Owner : engine::ecs::ISystem {
        Filter<Inc<Position>> Positions{this};
    } owner;
    EXPECT_FALSE(owner.Positions.IsBound());
    EXPECT_TRUE(owner.Positions.empty());
    EXPECT_THROW(owner.Positions.begin(), std::logic_error);
    EXPECT_THROW(owner.Positions.Iterate(), std::logic_error);
    // The entity does hold Position, so the throw comes from the missing binding and not from a
    // missing component.
    EXPECT_THROW(owner.Positions.Get<Position>(Mover()), std::logic_error);
    EXPECT_EQ(owner.Positions.TryGet<Position>(Mover()), nullptr);
}

TEST_F(EcsFilter, WorldRefusesFiltersThatCanNeverMatch) {
    auto& positions = world.GetPool<Position>();
    // A filter needs at least one included pool, and a pool both included and excluded contradicts
    // itself; both are refused when the filter is requested.
    EXPECT_THROW(world.GetEntityFilter({}, {&positions}), std::logic_error);
    EXPECT_THROW(world.GetEntityFilter({&positions}, {&positions}), std::logic_error);
}

} // namespace
