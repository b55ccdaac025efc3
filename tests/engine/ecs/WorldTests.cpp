/*
 * Checks a World through its public calls: how entity handles live and go stale, how components
 * are added, found and removed, and what the world reports about them. Get adds the component when
 * it is absent, so tests use it both to build state and to read it. An entity lives until Destroy
 * or until its last component is removed, and its index is then reused with a higher generation.
 * Old handles are kept on purpose to show that they no longer reach anything.
 */
#include "engine/ecs/World.h"
#include "tests/engine/ecs/TestComponents.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::ecs::Entity;
using engine::ecs::World;
using namespace ecs_test;

// An entity holding one Position, the usual start of a test.
Entity Spawn(World& world, float x = 0) {
    const Entity e = world.NewEntity();
    // The new entity has no Position yet, so this Get adds one with both fields zero before X is
    // set.
    world.Get<Position>(e).X = x;
    return e;
}

TEST(EcsWorld, NullEntityIsNeverAliveAndNeverHandedOut) {
    World world;
    EXPECT_FALSE(world.IsAlive(Entity{}));
    const Entity first = world.NewEntity();
    EXPECT_NE(first.Generation, 0u);
    EXPECT_FALSE(world.Has<Position>(Entity{}));
    EXPECT_EQ(world.TryGet<Position>(Entity{}), nullptr);
    // Queries and removals accept a null handle and do nothing, but Get has to return a reference
    // and can only throw.
    EXPECT_THROW(world.Get<Position>(Entity{}), std::logic_error);
    world.Destroy(Entity{});
    EXPECT_TRUE(world.IsAlive(first));
}

TEST(EcsWorld, DestroyedIndexIsReusedWithAHigherGeneration) {
    World world;
    Entity e = Spawn(world);
    std::set<uint32_t> generations{e.Generation};
    for (int i = 0; i < 5; ++i) {
        const Entity old = e;
        world.Destroy(old);
        e = Spawn(world);
        EXPECT_EQ(e.Index, old.Index);
        EXPECT_GT(e.Generation, old.Generation);
        generations.insert(e.Generation);
    }
    // The first generation plus five reuses; a repeated value would make the set smaller.
    EXPECT_EQ(generations.size(), 6u);
}

TEST(EcsWorld, StaleHandleNeverTouchesTheReusedSlot) {
    World world;
    const Entity stale = Spawn(world, 1);
    world.Get<Health>(stale).Value = 10;
    world.Destroy(stale);
    const Entity fresh = Spawn(world, 5);
    world.Get<Health>(fresh).Value = 50;
    ASSERT_EQ(fresh.Index, stale.Index);

    EXPECT_FALSE(world.IsAlive(stale));
    EXPECT_FALSE(world.Has<Position>(stale));
    EXPECT_EQ(world.TryGet<Position>(stale), nullptr);
    EXPECT_EQ(world.ComponentCount(stale), 0u);
    // Both calls name an index that is in use again. They must compare generations, or they would
    // strip and destroy `fresh`.
    world.Del<Position>(stale);
    world.Destroy(stale);
    // Written as try and catch because the text matters too: it must name the component and say
    // why the handle failed.
    try {
        world.Get<Health>(stale);
        ADD_FAILURE() << "get-or-add on a stale handle must throw";
    } catch (const std::logic_error& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("Health"), std::string::npos) << message;
        EXPECT_NE(message.find("stale"), std::string::npos) << message;
    }

    // The new occupant is untouched by all of the above.
    ASSERT_TRUE(world.IsAlive(fresh));
    EXPECT_EQ(world.Get<Position>(fresh).X, 5);
    EXPECT_EQ(world.Get<Health>(fresh).Value, 50);
    EXPECT_EQ(world.ComponentCount(fresh), 2u);
    EXPECT_EQ(world.EntityCount(), 1u);
}

TEST(EcsWorld, GetOnDestroyedOrForeignEntityThrowsWithTheReason) {
    World world;
    const Entity e = Spawn(world);
    const std::vector<std::pair<Entity, std::string>> cases = {
        {Entity{}, "null"},
        {Entity{e.Index + 100, 1}, "never created"},
    };
    for (const auto& [handle, reason] : cases) {
        try {
            world.Get<Position>(handle);
            ADD_FAILURE() << "expected a throw for " << reason;
        } catch (const std::logic_error& error) {
            EXPECT_NE(std::string(error.what()).find(reason), std::string::npos) << error.what();
        }
    }
    // Nothing reuses the index after this, unlike in the stale handle test, so the expected reason
    // is a destroyed entity.
    world.Destroy(e);
    try {
        world.Get<Position>(e);
        ADD_FAILURE() << "expected a throw for a destroyed entity";
    } catch (const std::logic_error& error) {
        EXPECT_NE(std::string(error.what()).find("destroyed"), std::string::npos) << error.what();
    }
}

TEST(EcsWorld, GetOrAddValueInitialisesEvenOnRecycledStorage) {
    World world;
    // Dirty a slot, free it, then add again: the reused storage must not leak the old values.
    const Entity dirty = world.NewEntity();
    // This reference outlives the component; after Destroy only its address may be used, for the
    // comparison below.
    Inventory& old = world.Get<Inventory>(dirty);
    // Every field gets a value other than its empty one, so anything left over in the slot would
    // show.
    old = Inventory{7, 2.5f, true, 9.0, &old, "sword", {1, 2, 3}, {4, 5}};
    world.Destroy(dirty);

    const Entity e = world.NewEntity();
    const Inventory& fresh = world.Get<Inventory>(e);
    EXPECT_EQ(&fresh, &old) << "expected the freed slot to be reused, which makes this test meaningful";
    EXPECT_EQ(fresh.Count, 0);
    EXPECT_EQ(fresh.Weight, 0.0f);
    EXPECT_FALSE(fresh.Full);
    EXPECT_EQ(fresh.Value, 0.0);
    EXPECT_EQ(fresh.Owner, nullptr);
    EXPECT_TRUE(fresh.Name.empty());
    EXPECT_TRUE(fresh.Items.empty());
    EXPECT_EQ(fresh.Where.X, 0.0f);
    EXPECT_EQ(fresh.Where.Y, 0.0f);
}

TEST(EcsWorld, GetReturnsTheExistingComponent) {
    World world;
    const Entity e = Spawn(world, 3);
    Position& first = world.Get<Position>(e);
    first.Y = 4;
    Position& second = world.Get<Position>(e);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.X, 3);
    EXPECT_EQ(second.Y, 4);
    // Three Get calls, counting the one in Spawn, still leave a single component.
    EXPECT_EQ(world.ComponentCount(e), 1u);
}

TEST(EcsWorld, RemovingTheLastComponentDestroysTheEntity) {
    World world;
    const Entity e = Spawn(world);
    world.Get<Health>(e);
    world.Del<Health>(e);
    EXPECT_TRUE(world.IsAlive(e)) << "one component is left";
    world.Del<Health>(e);
    EXPECT_TRUE(world.IsAlive(e)) << "removing a component it does not have changes nothing";
    world.Del<Position>(e);
    EXPECT_FALSE(world.IsAlive(e));
    EXPECT_EQ(world.EntityCount(), 0u);
    // The index is free again.
    EXPECT_EQ(world.NewEntity().Index, e.Index);
}

TEST(EcsWorld, DestroyRemovesEveryComponentAndRunsDestructors) {
    auto counter = std::make_shared<int>(0);
    {
        World world;
        const Entity a = Spawn(world);
        world.Get<Tracked>(a).Counter = counter;
        world.Get<Health>(a);
        const Entity b = Spawn(world);
        world.Get<Tracked>(b).Counter = counter;
        const Entity c = Spawn(world);
        world.Get<Tracked>(c).Counter = counter;
        // One count for the local pointer and one for each of the three components.
        EXPECT_EQ(counter.use_count(), 4);

        world.Destroy(a);
        EXPECT_EQ(counter.use_count(), 3);
        EXPECT_EQ(world.CountOf("Position"), 2u);
        EXPECT_EQ(world.CountOf("Health"), 0u);
        // b keeps its Position and stays alive, so this shows that Del alone runs the destructor.
        // The entities left are b and c.
        world.Del<Tracked>(b);
        EXPECT_EQ(counter.use_count(), 2);
        EXPECT_EQ(world.EntityCount(), 2u);
    }
    // The world's destructor released c's component.
    EXPECT_EQ(counter.use_count(), 1);
}

TEST(EcsWorld, ReferenceSurvivesAddsAndRemovesOfTheSameTypeOnOtherEntities) {
    World world;
    // Enough entities to need many pages, with the keeper in the middle; then remove every other one
    // (before and after the keeper in dense order) and add again.
    std::vector<Entity> others;
    // Count stores the entity's position in `others`, so the final loop can tell whether a
    // component was mixed up with another one.
    const auto addOther = [&] {
        others.push_back(world.NewEntity());
        world.Get<Inventory>(others.back()).Count = static_cast<int>(others.size() - 1);
    };
    for (int i = 0; i < 1000; ++i) {
        addOther();
    }
    const Entity keeper = world.NewEntity();
    Inventory& kept = world.Get<Inventory>(keeper);
    kept.Name = "keeper";
    kept.Items = {1, 2, 3};
    for (int i = 0; i < 19000; ++i) {
        addOther();
    }
    // Destroys the even positions, 10000 of 20000, on both sides of the keeper.
    for (size_t i = 0; i < others.size(); i += 2) {
        world.Destroy(others[i]);
    }
    // These have room in the freed slots; a wrong free list would overwrite the keeper or one of
    // the survivors checked below.
    for (int i = 0; i < 5000; ++i) {
        world.Get<Inventory>(world.NewEntity());
    }

    Inventory* now = world.TryGet<Inventory>(keeper);
    // The address must be the same, not just the values: callers may hold a component reference
    // while other entities gain and lose that type.
    EXPECT_EQ(now, &kept);
    EXPECT_EQ(kept.Name, "keeper");
    EXPECT_EQ(kept.Items, (std::vector<int>{1, 2, 3}));
    for (size_t i = 1; i < others.size(); i += 2) {
        ASSERT_EQ(world.Get<Inventory>(others[i]).Count, static_cast<int>(i));
    }
}

TEST(EcsWorld, FlagsNeedNoStorageButBehaveLikeComponents) {
    World world;
    const Entity a = Spawn(world);
    const Entity b = Spawn(world);
    world.Get<DeadFlag>(a);
    world.Get<DeadFlag>(b);
    world.Del<DeadFlag>(a);
    EXPECT_FALSE(world.Has<DeadFlag>(a));
    EXPECT_TRUE(world.Has<DeadFlag>(b));
    EXPECT_EQ(world.CountOf("DeadFlag"), 1u);
    // Leaves the flag as b's last component, so a type without data must count towards keeping an
    // entity alive.
    world.Del<Position>(b);
    EXPECT_TRUE(world.IsAlive(b)) << "the flag is still a component";
    world.Del<DeadFlag>(b);
    EXPECT_FALSE(world.IsAlive(b));
}

TEST(EcsWorld, ReportsEveryComponentTypeSeenWithItsCount) {
    World world;
    EXPECT_EQ(world.CountOf("Position"), 0u);
    const Entity a = Spawn(world);
    const Entity b = Spawn(world);
    world.Get<Health>(b);
    world.Get<DeadFlag>(a);
    world.Del<DeadFlag>(a);

    std::vector<std::pair<std::string, size_t>> seen;
    // The name arrives as a string_view and is copied into a std::string, so `seen` does not
    // depend on the world's storage.
    world.ForEachComponentType([&](std::string_view name, size_t count) { seen.emplace_back(name, count); });
    // Types come in the order the world first saw them, and DeadFlag stays listed with 0 after its
    // only holder lost it.
    const std::vector<std::pair<std::string, size_t>> expected = {
        {"Position", 2}, {"Health", 1}, {"DeadFlag", 0}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(world.CountOf("Position"), 2u);
    EXPECT_EQ(world.CountOf("Health"), 1u);
    EXPECT_EQ(world.CountOf("DeadFlag"), 0u);
    EXPECT_EQ(world.CountOf("ecs_test::Position"), 0u) << "names are unqualified";
    EXPECT_EQ(world.CountOf("NoSuchComponent"), 0u);
    EXPECT_EQ(world.EntityCount(), 2u);
}

TEST(EcsWorld, WorldsAreIndependent) {
    World first;
    World second;
    const Entity a = Spawn(first, 1);
    const Entity b = Spawn(second, 2);
    // Equal handles from two worlds show that a handle does not tell which world it belongs to;
    // the caller has to keep track of that.
    EXPECT_EQ(a, b) << "both worlds start at the same index and generation";
    EXPECT_EQ(first.Get<Position>(a).X, 1);
    EXPECT_EQ(second.Get<Position>(b).X, 2);
    EXPECT_FALSE(second.Has<Health>(b));
    first.Get<Health>(a);
    EXPECT_FALSE(second.Has<Health>(b));
}

} // namespace
