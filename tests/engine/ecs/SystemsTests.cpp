/*
 * Drives a Systems pipeline over small systems defined here and checks phase order, injection,
 * error handling, one-frame removal, observing and profiling. The systems record what happens to
 * them in a log passed by reference or in public fields, which a test reads back through the
 * reference that Add returns. Systems, one-frame removals and injected objects have to be given
 * before Init, because the pipeline throws std::logic_error for them afterwards. Several
 * expectations contain class names of these helpers, so renaming one of them changes the strings a
 * test must expect.
 */
#include "engine/core/Log.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Systems.h"
#include "engine/ecs/World.h"
#include "tests/engine/ecs/TestComponents.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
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
using testing::StrEq;
using testing::ThrowsMessage;

using Log = std::vector<std::string>;

// Writes every phase it goes through to a shared log.
class PhaseLogger : public ISystem {
public:
    // The log is kept by reference and must outlive the system. Locals die in reverse order, so a
    // test declares its Log before its Systems.
    PhaseLogger(std::string name, Log& log) : _name(std::move(name)), _log(log) {}

    void Inject(const Injector& injector) override {
        (void)injector;
        // Reading IsBound here, and not in a later phase, pins down that filter fields are bound
        // before Inject is called.
        _log.push_back("Inject " + _name + (Positions.IsBound() ? " bound" : " unbound"));
    }
    void PreInit() override { _log.push_back("PreInit " + _name); }
    void Init() override { _log.push_back("Init " + _name); }
    void Run() override { _log.push_back("Run " + _name); }
    void Destroy() override { _log.push_back("Destroy " + _name); }
    void PostDestroy() override { _log.push_back("PostDestroy " + _name); }

    // Nothing in this class binds the filter; passing `this` ties it to its system so that the
    // pipeline can bind it to the world.
    Filter<Inc<Position>> Positions{this};

private:
    std::string _name;
    Log& _log;
};

TEST(EcsSystems, InitBindsEverySystemThenRunsAllPreInitsThenAllInits) {
    World world;
    Log log;
    Systems systems(world);
    systems.Add<PhaseLogger>("A", log);
    systems.Add<PhaseLogger>("B", log);
    systems.Add<PhaseLogger>("C", log);
    systems.Init();
    // The phases go across the systems, not system by system: when A enters PreInit, B and C have
    // already been injected.
    const Log expected = {"Inject A bound", "Inject B bound", "Inject C bound", "PreInit A", "PreInit B",
                          "PreInit C",      "Init A",         "Init B",         "Init C"};
    EXPECT_EQ(log, expected);
}

TEST(EcsSystems, RunCallsSystemsInOrderAndDestroyPhasesGoInReverse) {
    World world;
    Log log;
    Systems systems(world);
    systems.Add<PhaseLogger>("A", log);
    // Add also takes a system that is already built, and it keeps its place in the order like one
    // constructed in place.
    systems.Add(std::make_unique<PhaseLogger>("B", log));
    systems.Init();
    // Drops the six lines written by Init, three phases for each of two systems.
    log.clear();
    systems.Run();
    systems.Destroy();
    // A second Destroy must add nothing: the expected log holds each Destroy and PostDestroy line
    // once.
    systems.Destroy();
    const Log expected = {"Run A", "Run B", "Destroy B", "Destroy A", "PostDestroy B", "PostDestroy A"};
    EXPECT_EQ(log, expected);
}

TEST(EcsSystems, PipelineRefusesCallsOutOfOrder) {
    World world;
    Log log;
    Systems systems(world);
    systems.Add<PhaseLogger>("A", log);
    EXPECT_THROW(systems.Run(), std::logic_error) << "Run before Init";
    // std::invalid_argument derives from std::logic_error, so naming the derived type keeps a
    // plain order error from passing here.
    EXPECT_THROW(systems.Add(std::unique_ptr<ISystem>()), std::invalid_argument);
    systems.Init();
    EXPECT_THROW(systems.Init(), std::logic_error);
    EXPECT_THROW(systems.Add<PhaseLogger>("B", log), std::logic_error);
    EXPECT_THROW(systems.OneFrame<LoseEvent>(), std::logic_error);
    EXPECT_THROW(systems.Inject(log), std::logic_error);
    // The null system, the late B and the late one-frame removal left no entry behind, which makes
    // 1 the first index out of range.
    EXPECT_EQ(systems.size(), 1u);
    EXPECT_THROW(systems.At(1), std::out_of_range);
    systems.Destroy();
    EXPECT_THROW(systems.Run(), std::logic_error) << "Run after Destroy";
}

struct Shared {
    int Value;
};
// A SharedChild pointer converts to a Shared pointer implicitly, so only matching by exact type
// keeps the two fields apart.
struct SharedChild : Shared {};
struct NeverOffered {};

class Receiver : public ISystem {
public:
    void Inject(const Injector& injector) override {
        TheWorld = &injector.GetWorld();
        injector.Fill(Base, "Base");
        injector.Fill(Child, "Child");
        injector.Fill(ConstBase, "ConstBase");
        // Fill throws when nothing of the type was offered, while FillOptional leaves the field as
        // it was.
        injector.FillOptional(Missing);
    }

    World* TheWorld = nullptr;
    Shared* Base = nullptr;
    SharedChild* Child = nullptr;
    const Shared* ConstBase = nullptr;
    // A non-null marker that is never dereferenced. Starting from nullptr, the test could not tell
    // an untouched field from one that was set to null.
    NeverOffered* Missing = reinterpret_cast<NeverOffered*>(0x1);
};

TEST(EcsSystems, InjectionFillsFieldsByExactType) {
    World world;
    Shared first{1};
    Shared replacement{2};
    SharedChild child{};
    Systems systems(world);
    Receiver& receiver = systems.Add<Receiver>();
    // The pipeline hands out the addresses of the offered objects, not copies. Two offers are of
    // type Shared, and the later one wins for both Base and ConstBase.
    systems.Inject(child).Inject(first).Inject(replacement);
    systems.Init();
    EXPECT_EQ(receiver.TheWorld, &world);
    EXPECT_EQ(receiver.Base, &replacement) << "a later offer of the same type replaces the earlier one";
    EXPECT_EQ(receiver.Child, &child) << "a derived object does not fill a base field, nor the reverse";
    EXPECT_EQ(receiver.ConstBase, &replacement);
    EXPECT_EQ(receiver.Missing, reinterpret_cast<NeverOffered*>(0x1))
        << "optional: untouched when nothing fits";
}

struct SharedData {};

// Needs a SharedData, and logs its phases after it was injected.
class Needy : public PhaseLogger {
public:
    using PhaseLogger::PhaseLogger;
    // Fill comes first so that a missing SharedData throws before the base class logs; the log
    // then has no Inject line for this system.
    void Inject(const Injector& injector) override {
        injector.Fill(Data, "Data");
        PhaseLogger::Inject(injector);
    }
    SharedData* Data = nullptr;
};

// Throws from its Init phase.
class BadInit : public ISystem {
public:
    void Init() override { throw std::runtime_error("no level loaded"); }
};

// What a failed Init leaves: no run, and Destroy only for systems that were initialised.
TEST(EcsSystems, InitFailsNamingTheSystemAndTheFieldOfAMissingInjection) {
    World world;
    Log log;
    Systems systems(world);
    systems.Add<PhaseLogger>("A", log);
    systems.Add<Needy>("B", log);
    EXPECT_THAT([&] { systems.Init(); },
                ThrowsMessage<std::logic_error>(
                    StrEq("Needy: injected field 'Data' (SharedData) was not offered to the pipeline")));
    EXPECT_THROW(systems.Run(), std::logic_error);
    // A failed Init cannot be retried on the same pipeline, which is why the successful case below
    // builds a second one on the same world.
    EXPECT_THROW(systems.Init(), std::logic_error);
    systems.Destroy();
    // A was injected before B threw, hence its single line.
    EXPECT_EQ(log, Log{"Inject A bound"}) << "no phase ran, so no Destroy phase either";

    SharedData data;
    Log offeredLog;
    Systems offered(world);
    Needy& needy = offered.Add<Needy>("B", offeredLog);
    offered.Inject(data).Init();
    EXPECT_EQ(needy.Data, &data);
    offered.Destroy();
}

TEST(EcsSystems, InitPhaseErrorNamesTheSystemAndStillLetsDestroyReachEverySystem) {
    World world;
    Log log;
    Systems systems(world);
    systems.Add<PhaseLogger>("A", log);
    systems.Add<BadInit>();
    systems.Add<PhaseLogger>("C", log);
    // The error keeps its type, std::runtime_error, and its text gains the system and phase as a
    // prefix.
    EXPECT_THAT([&] { systems.Init(); },
                ThrowsMessage<std::runtime_error>(StrEq("BadInit.Init: no level loaded")));
    EXPECT_THROW(systems.Run(), std::logic_error) << "a half-initialised pipeline does not run";
    log.clear();
    systems.Destroy();
    // C stands after the system that threw and still gets both destroy phases. BadInit overrides
    // only Init, so it leaves no line.
    EXPECT_EQ(log, (Log{"Destroy C", "Destroy A", "PostDestroy C", "PostDestroy A"}));
}

// Counts its runs.
class Counter : public ISystem {
public:
    void Run() override { ++Runs; }
    int Runs = 0;
};

// Records the order in which one-frame components are destroyed.
struct Recorded {
    int Id;
    Log* Out;
    // A component fresh from get-or-add has a null Out until the test sets it. A filled copy would
    // log its Id as well when destroyed, so an exact log also shows that none was made and
    // dropped.
    ~Recorded() {
        if (Out != nullptr) {
            Out->push_back(std::to_string(Id));
        }
    }
};

TEST(EcsSystems, OneFrameRemovesLastToFirstAndKeepsTheLongLivedEntitysOtherComponents) {
    World world;
    // Declared after the world and therefore destroyed before it, so no Recorded pointing here may
    // be left when the test ends; the run below removes all three.
    Log removed;
    Systems systems(world);
    systems.OneFrame<Recorded>();
    systems.Init();

    const auto raise = [&](Entity e, int id) {
        Recorded& event = world.Get<Recorded>(e);
        event.Id = id;
        event.Out = &removed;
    };
    const Entity own1 = world.NewEntity();
    raise(own1, 1);
    const Entity enemy = world.NewEntity();
    world.Get<Health>(enemy).Value = 30;
    raise(enemy, 2);
    const Entity own3 = world.NewEntity();
    raise(own3, 3);

    systems.Run();
    // Raised as 1, 2, 3 and removed from the back. own1 and own3 held nothing else and die with
    // the event, while Health keeps the enemy alive.
    EXPECT_EQ(removed, (Log{"3", "2", "1"}));
    EXPECT_FALSE(world.IsAlive(own1));
    EXPECT_FALSE(world.IsAlive(own3));
    ASSERT_TRUE(world.IsAlive(enemy));
    EXPECT_FALSE(world.Has<Recorded>(enemy));
    EXPECT_EQ(world.Get<Health>(enemy).Value, 30);
    EXPECT_EQ(world.EntityCount(), 1u);
}

// Counts the events it sees in each run.
class Observer : public ISystem {
public:
    void Run() override { Seen.push_back(static_cast<int>(Events.size())); }
    Filter<Inc<LoseEvent>> Events{this};
    std::vector<int> Seen;
};

// Raises one event on an entity of its own each run.
class Raiser : public ISystem {
public:
    void Inject(const Injector& injector) override { _world = &injector.GetWorld(); }
    // The event is the entity's only component, so removing it also destroys the entity and no
    // cleanup is needed.
    void Run() override { _world->Get<LoseEvent>(_world->NewEntity()); }

private:
    World* _world = nullptr;
};

TEST(EcsSystems, EventsAreSeenBySystemsAfterTheirCreatorUntilTheEndOfTheRun) {
    World world;
    Systems systems(world);
    Observer& before = systems.Add<Observer>();
    systems.Add<Raiser>();
    Observer& after = systems.Add<Observer>();
    // The removal takes its place in the order like a system, so an observer added after it sees
    // no events.
    systems.OneFrame<LoseEvent>();
    Observer& afterRemoval = systems.Add<Observer>();
    systems.Init();

    systems.Run();
    EXPECT_EQ(world.CountOf("LoseEvent"), 0u) << "removed at the end of the run";
    // Raised between runs: seen by every system of the next run.
    world.Get<LoseEvent>(world.NewEntity());
    systems.Run();

    // In the first run `before` sees 0, Raiser adds one and `after` sees 1. The event raised
    // between runs makes that 1 and 2 in the second run, and the removal leaves 0 for the last
    // observer both times.
    EXPECT_EQ(before.Seen, (std::vector<int>{0, 1}));
    EXPECT_EQ(after.Seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(afterRemoval.Seen, (std::vector<int>{0, 0}));
    EXPECT_EQ(world.EntityCount(), 0u);
}

// Changes the membership of the filter it is iterating and then throws out of the loop, to check
// that the filter is unlocked and its queued changes are applied even so. Each run visits one
// entity: `late` gains both included components and joins, while the visited one gains the
// excluded DeadFlag and leaves, so the filter stays at one member.
class FaultyMover : public ISystem {
public:
    void Run() override {
        ++Runs;
        for (Entity e : Movers) {
            // A change that must be queued, then the fault.
            World& world = Movers.GetWorld();
            const Entity late = world.NewEntity();
            world.Get<Position>(late);
            world.Get<Velocity>(late);
            world.Get<DeadFlag>(e);
            throw std::runtime_error("mover " + std::to_string(e.Index) + " has no body");
        }
    }

    Filter<Inc<Position, Velocity>, Exc<DeadFlag>> Movers{this};
    int Runs = 0;
};

// Throws something that is no std::exception.
class OddThrower : public ISystem {
public:
    // An int can only be caught by a handler for int or for everything, so a pipeline that caught
    // just std::exception would let it escape.
    void Run() override { throw 42; }
};

TEST(EcsSystems, SystemErrorIsLoggedOnceAndTheRestOfTheRunStillRunsWithItsOneFrameRemovals) {
    World world;
    Systems systems(world);
    systems.Add<Raiser>();
    FaultyMover& faulty = systems.Add<FaultyMover>();
    systems.Add<OddThrower>();
    Observer& after = systems.Add<Observer>();
    systems.OneFrame<LoseEvent>();
    systems.Init();
    const Entity mover = world.NewEntity();
    world.Get<Position>(mover);
    world.Get<Velocity>(mover);
    // Created after Init and before the first run, so the lines it holds come from the runs.
    const engine::LogCapture captured;

    // Each run the faulty system kills the mover it visits and adds the next one, then throws.
    for (int frame = 0; frame < 3; ++frame) {
        systems.Run();
        EXPECT_EQ(world.CountOf("LoseEvent"), 0u) << "the removal ran in frame " << frame;
        // The throw left the range-for early, so this fails if the lock is released only at the
        // normal end of the loop.
        EXPECT_FALSE(faulty.Movers.Shared().IsLocked());
        EXPECT_EQ(faulty.Movers.size(), 1u) << "the leave and the join queued before the throw are applied";
    }
    EXPECT_FALSE(faulty.Movers.Contains(mover));
    EXPECT_EQ(faulty.Runs, 3);
    EXPECT_EQ(after.Seen, (std::vector<int>{1, 1, 1})) << "systems after the faulty ones ran every frame";
    // Two systems throw in each of three frames, six errors in all, yet only the first of each is
    // logged. Index 0 is `mover`, the first entity of this world.
    EXPECT_EQ(
        captured.Lines(),
        (Log{
            "FaultyMover.Run: mover 0 has no body (later errors of this system are not logged)",
            "OddThrower.Run: an exception of an unknown type (later errors of this system are not logged)"}));
}

TEST(EcsSystems, ObserverIsCalledAfterEachSystemWithItsIndex) {
    World world;
    Systems systems(world);
    Observer& before = systems.Add<Observer>();
    systems.Add<Raiser>();
    systems.OneFrame<LoseEvent>();
    systems.Init();
    std::vector<std::pair<size_t, size_t>> seen; // index, events in the world after that system
    systems.SetObserver([&](size_t index) { seen.emplace_back(index, world.CountOf("LoseEvent")); });
    systems.SetProfiling(false);
    systems.Run();
    // The one-frame removal has an index of its own, 2. One event exists after Raiser at index 1
    // and none after the removal.
    EXPECT_EQ(seen, (std::vector<std::pair<size_t, size_t>>{{0, 0}, {1, 1}, {2, 0}}));
    EXPECT_EQ(before.Seen, std::vector<int>{0});
    EXPECT_EQ(systems.Timings()[1].Runs, 0u) << "profiling off also while observed";
    // An empty function takes the observer away, so the next run leaves `seen` at three entries.
    systems.SetObserver({});
    systems.Run();
    EXPECT_EQ(seen.size(), 3u);
}

TEST(EcsSystems, ProfilerNamesSystemsAndTimesEachRun) {
    World world;
    Systems systems(world);
    systems.Add<Counter>();
    systems.Add(std::make_unique<Raiser>());
    systems.OneFrame<LoseEvent>();
    systems.Init();
    EXPECT_FALSE(systems.IsProfiling()) << "off until someone looks";
    systems.Run();
    EXPECT_EQ(systems.Timings()[0].Runs, 0u);
    systems.SetProfiling(true);
    systems.Run();
    systems.Run();

    // Held by reference across the later calls, so the checks below see the live timings and not a
    // snapshot.
    const auto& timings = systems.Timings();
    ASSERT_EQ(timings.size(), 3u);
    EXPECT_EQ(timings[0].Name, "Counter");
    EXPECT_EQ(timings[1].Name, "Raiser");
    EXPECT_EQ(timings[2].Name, "OneFrame<LoseEvent>");
    for (const auto& timing : timings) {
        // Three runs have happened, but the first came before profiling was switched on.
        EXPECT_EQ(timing.Runs, 2u) << timing.Name;
        EXPECT_GE(timing.TotalNs, timing.LastNs) << timing.Name;
    }

    systems.SetProfiling(false);
    systems.Run();
    EXPECT_EQ(timings[0].Runs, 2u) << "not timed while profiling is off";
    systems.ResetTimings();
    EXPECT_EQ(timings[0].Runs, 0u);
    // With no runs the average is 0 and not a division by zero.
    EXPECT_EQ(timings[0].AverageNs(), 0);
}

} // namespace
