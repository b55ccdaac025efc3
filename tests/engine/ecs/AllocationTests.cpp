#include "engine/ecs/Filter.h"
#include "engine/ecs/Systems.h"
#include "engine/ecs/World.h"
#include "tests/engine/ecs/AllocationCounter.h"
#include "tests/engine/ecs/TestComponents.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::ecs::Entity;
using engine::ecs::Exc;
using engine::ecs::Filter;
using engine::ecs::Inc;
using engine::ecs::Injector;
using engine::ecs::ISystem;
using engine::ecs::Systems;
using engine::ecs::World;
using namespace ecs_test;

class MoveSystem : public ISystem {
public:
    void Run() override {
        for (Entity e : _movers) {
            Position& position = _movers.Get<Position>(e);
            const Velocity& velocity = _movers.Get<Velocity>(e);
            position.X += velocity.X;
            position.Y += velocity.Y;
        }
    }

private:
    Filter<Inc<Position, Velocity>, Exc<DeadFlag>> _movers{this};
};

// Raises events on entities of their own (with a non-trivial component beside) and on movers, and
// toggles a flag on a tenth of the movers, every frame.
class ChurnSystem : public ISystem {
public:
    explicit ChurnSystem(std::vector<Entity>& movers) : _movers(movers) {}

    void Inject(const Injector& injector) override { _world = &injector.GetWorld(); }

    void Run() override {
        for (int i = 0; i < 100; ++i) {
            const Entity e = _world->NewEntity();
            _world->Get<LoseEvent>(e).Id = i;
            _world->Get<Inventory>(e).Count = i;
        }
        for (size_t i = 0; i < _movers.size(); i += 50) {
            _world->Get<LoseEvent>(_movers[i]);
        }
        _flagged = !_flagged;
        for (size_t i = 0; i < _movers.size(); i += 10) {
            if (_flagged) {
                _world->Get<DeadFlag>(_movers[i]);
            } else {
                _world->Del<DeadFlag>(_movers[i]);
            }
        }
    }

private:
    std::vector<Entity>& _movers;
    World* _world = nullptr;
    bool _flagged = false;
};

// Consumes the events: drops the Inventory of event entities, while iterating the events.
class ConsumeSystem : public ISystem {
public:
    void Run() override {
        for (Entity e : _events) {
            _events.GetWorld().Del<Inventory>(e);
        }
    }

private:
    Filter<Inc<LoseEvent>, Exc<Velocity>> _events{this};
};

TEST(EcsAllocations, SteadyStateFramesDoNotAllocate) {
    ASSERT_TRUE(AllocationCounter::IsInstalled()) << "another global operator new replaced the counting one";
    World world;
    std::vector<Entity> movers;
    for (int i = 0; i < 2000; ++i) {
        const Entity e = world.NewEntity();
        world.Get<Position>(e);
        world.Get<Velocity>(e).X = 1;
        movers.push_back(e);
    }
    Systems systems(world);
    systems.Add<MoveSystem>();
    systems.Add<ChurnSystem>(movers);
    systems.Add<ConsumeSystem>();
    systems.OneFrame<LoseEvent>();
    systems.Init();

    // Let pools, filters and free lists reach their working size.
    for (int frame = 0; frame < 10; ++frame) {
        systems.Run();
    }
    AllocationCounter counter;
    for (int frame = 0; frame < 100; ++frame) {
        systems.Run();
    }
    EXPECT_EQ(counter.Count(), 0u);
    EXPECT_EQ(world.CountOf("LoseEvent"), 0u);
    EXPECT_EQ(world.EntityCount(), movers.size()) << "the event entities were destroyed with their events";
}

// Reacts to the first events of a fight: every hit event marks its target dead, and a filter over
// dead movers (nothing matched it before) walks them.
class FirstDeathSystem : public ISystem {
public:
    void Inject(const Injector& injector) override { _world = &injector.GetWorld(); }

    void Run() override {
        for (Entity e : _hits) {
            _world->Get<DeadFlag>(e);
        }
        for (Entity e : _dead) {
            _dead.Get<Position>(e).Y = -1;
        }
    }

private:
    World* _world = nullptr;
    Filter<Inc<LoseEvent, Position>> _hits{this};
    Filter<Inc<Position, DeadFlag>> _dead{this};
};

// The pools and filters of a level are made with its systems: the first hit and the first death in
// play (a kind of component nobody held yet, a filter that first matches) allocate nothing.
TEST(EcsAllocations, TheFirstEventsOfAKindInPlayAllocateNothing) {
    ASSERT_TRUE(AllocationCounter::IsInstalled()) << "another global operator new replaced the counting one";
    World world;
    std::vector<Entity> movers;
    for (int i = 0; i < 100; ++i) {
        const Entity e = world.NewEntity();
        world.Get<Position>(e);
        movers.push_back(e);
    }
    Systems systems(world);
    systems.Add<FirstDeathSystem>();
    systems.OneFrame<LoseEvent>();
    systems.Init();
    systems.Run();
    AllocationCounter counter;
    for (int frame = 0; frame < 20; ++frame) {
        world.Get<LoseEvent>(movers[static_cast<size_t>(frame)]);
        systems.Run();
    }
    EXPECT_EQ(counter.Count(), 0u);
    EXPECT_EQ(world.CountOf("DeadFlag"), 20u);
    EXPECT_EQ(world.Get<Position>(movers[19]).Y, -1);
}

// A level load says how many entities are coming; making them then allocates nothing, and what lived
// before (handles, component references, filter members) is untouched.
TEST(EcsAllocations, ReservedLevelLoadAllocatesNothingAndKeepsWhatLivedBefore) {
    ASSERT_TRUE(AllocationCounter::IsInstalled()) << "another global operator new replaced the counting one";
    World world;
    auto& moving = world.GetFilter<Inc<Position, Velocity>, Exc<DeadFlag>>();
    auto& dead = world.GetFilter<Inc<Position, DeadFlag>>();
    std::vector<Entity> before;
    for (int i = 0; i < 100; ++i) {
        const Entity e = world.NewEntity();
        world.Get<Position>(e).X = static_cast<float>(i);
        world.Get<Velocity>(e);
        before.push_back(e);
    }
    // Freed places and indices beside a half-used chunk.
    const Entity destroyed = before[10];
    world.Destroy(destroyed);
    world.Destroy(before[20]);
    const Position* kept = &world.Get<Position>(before[30]);

    constexpr int kLoaded = 20'000;
    world.Reserve<Position, Velocity, DeadFlag>(kLoaded);
    std::vector<Entity> loaded;
    loaded.reserve(kLoaded);
    {
        AllocationCounter counter;
        for (int i = 0; i < kLoaded; ++i) {
            const Entity e = world.NewEntity();
            world.Get<Position>(e).X = -1;
            world.Get<Velocity>(e);
            if (i % 3 == 0) {
                world.Get<DeadFlag>(e);
            }
            loaded.push_back(e);
        }
        EXPECT_EQ(counter.Count(), 0u);
    }
    EXPECT_FALSE(world.IsAlive(destroyed)) << "the reused index does not revive the old handle";
    EXPECT_EQ(&world.Get<Position>(before[30]), kept);
    for (size_t i = 0; i < before.size(); ++i) {
        if (i != 10 && i != 20) {
            ASSERT_TRUE(moving.Contains(before[i])) << i;
            EXPECT_EQ(world.Get<Position>(before[i]).X, static_cast<float>(i));
        }
    }
    EXPECT_EQ(moving.size() + dead.size(), before.size() - 2 + kLoaded);
    for (Entity e : loaded) {
        EXPECT_EQ(world.Get<Position>(e).X, -1);
    }
}

TEST(EcsAllocations, CounterCountsEachAllocationWhileItLives) {
    AllocationCounter counter;
    void* memory = ::operator new(32);
    ::operator delete(memory);
    EXPECT_EQ(counter.Count(), 1u);
}

} // namespace
