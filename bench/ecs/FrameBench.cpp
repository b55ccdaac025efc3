// A synthetic game frame: 10k entities with a mix of components, 60 systems over 1-3-component filters
// and 22 removals (and the 22 re-adds of the frame before) per frame; beside the same frame on plain
// vectors with presence bytes.

#include "bench/common/AllocationHook.h"
#include "bench/ecs/BenchComponents.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Systems.h"
#include "engine/ecs/World.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace ecs_bench {
namespace {

using engine::ecs::Entity;
using engine::ecs::Exc;
using engine::ecs::Filter;
using engine::ecs::Inc;
using engine::ecs::Injector;
using engine::ecs::ISystem;
using engine::ecs::Systems;
using engine::ecs::World;

// Runs one set of work functors over two storages, PlainFrame's parallel vectors and EcsFrame's
// World, so that the timings differ by storage and iteration rather than by arithmetic. Both start
// from the same StartsWith rules, and both open a frame by giving back the Velocities removed in
// the previous one and removing the next window, then go through ten rounds of six passes in the
// same order. Each benchmark runs one frame untimed before it reads the allocation counter and
// starts its loop. A change to the data, the churn or the pass order on one side must be made on
// the other too, or the comparison stops being like for like.
constexpr int kFrameEntities = 10'000;
constexpr int kRounds = 10; // of the six kinds of system: 60 systems
constexpr int kRemovals = 22;
constexpr float kDt = 1.0f / 60;

// Which components entity i starts with; every kind of filter sees a different share.
bool StartsWithVelocity(int i) { return i % 5 != 0; }
bool StartsWithMass(int i) { return i % 2 == 0; }
bool StartsWithHealth(int i) { return i % 3 == 0; }
bool StartsWithTimer(int i) { return i % 4 == 0; }
bool StartsWithSpin(int i) { return i % 7 < 2; }
// Every index ending in 3 also passes StartsWithVelocity, so the exclusion really takes entities
// away from Move: 8,000 start with Velocity and 1,000 of those are frozen.
bool StartsFrozen(int i) { return i % 10 == 3; }
// The entities whose Velocity comes and goes: a rotating window over those that start with one.
int ChurnedEntity(int frame, int k) {
    // Four in five entities start with Velocity, giving 8,000 slots. The windows of two successive
    // frames cover 44 neighbouring slots, so they never overlap, even where the modulo wraps.
    const int slot = (frame * kRemovals + k) % (kFrameEntities * 4 / 5);
    // Turns a slot into an index that skips multiples of 5: slots 0 to 3 give 1 to 4 and slot 4
    // gives 6. For frame 1, k 0 the slot is 22, so 22 / 4 * 5 + 22 % 4 + 1 = 28. The last slot,
    // 7999, gives 9999, still in range. This must stay in step with StartsWithVelocity.
    return slot / 4 * 5 + slot % 4 + 1;
}

// The six kinds of work, shared by both worlds.
struct Move {
    void operator()(Position& p, const Velocity& v) const {
        p.X += v.X * kDt;
        p.Y += v.Y * kDt;
        p.Z += v.Z * kDt;
    }
};
struct Damp {
    void operator()(Velocity& v) const {
        // Besides being work, the damping bounds the fall: with mass 2, Fall takes about 0.327
        // from Y per round, so Y levels off near -327 instead of growing for as long as the
        // benchmark runs.
        v.X *= 0.999f;
        v.Y *= 0.999f;
        v.Z *= 0.999f;
    }
};
struct Fall {
    void operator()(Velocity& v, const Mass& m) const { v.Y -= 9.8f * kDt * m.Value; }
};
struct Tick {
    // Restarts at 5 once no more than one step is left, so Left stays above 0 and at most 5 after
    // the first tick. A timer starting at 0 goes straight to 5.
    void operator()(Timer& t) const { t.Left = t.Left > kDt ? t.Left - kDt : 5.0f; }
};
struct Turn {
    void operator()(Position& p, Spin& s) const {
        s.Angle += s.Rate * kDt;
        p.X += s.Angle * 0.001f;
    }
};
struct Heal {
    void operator()(Health& h, const Timer& t, const Mass& m) const { h.Value += t.Left * m.Value * 0.01f; }
};

// ---------------------------------------------------------------------------------------------------

struct PlainFrame {
    // Every entity gets an element in every vector, whether or not it has the component, so one
    // index addresses them all. Only the presence bytes tell which values count.
    PlainFrame() {
        for (int i = 0; i < kFrameEntities; ++i) {
            Positions.push_back({static_cast<float>(i), 0, 0});
            Velocities.push_back({1, 2, 3});
            Masses.push_back({2});
            Healths.push_back({100});
            Timers.push_back({static_cast<float>(i % 5)});
            Spins.push_back({0, 1});
            HasPosition.push_back(1);
            HasVelocity.push_back(StartsWithVelocity(i) ? 1 : 0);
            HasMass.push_back(StartsWithMass(i) ? 1 : 0);
            HasHealth.push_back(StartsWithHealth(i) ? 1 : 0);
            HasTimer.push_back(StartsWithTimer(i) ? 1 : 0);
            HasSpin.push_back(StartsWithSpin(i) ? 1 : 0);
            Frozen.push_back(StartsFrozen(i) ? 1 : 0);
        }
    }

    void Run() {
        for (int k = 0; k < kRemovals; ++k) {
            // The first frame has no earlier window to give back. From then on each frame returns
            // 22 and removes 22, leaving 7,978 entities with Velocity.
            if (frame > 0) {
                const int back = ChurnedEntity(frame - 1, k);
                // A returned Velocity starts from zero, not from the value it had when it was
                // removed.
                Velocities[back] = {};
                HasVelocity[back] = 1;
            }
            HasVelocity[ChurnedEntity(frame, k)] = 0;
        }
        ++frame;
        for (int round = 0; round < kRounds; ++round) {
            for (size_t i = 0; i < Positions.size(); ++i) {
                // HasPosition is 1 for every entity here, but it is tested anyway so that the
                // condition covers the same components as the Inc and Exc lists of the matching
                // system.
                if (HasPosition[i] && HasVelocity[i] && !Frozen[i]) {
                    Move{}(Positions[i], Velocities[i]);
                }
            }
            for (size_t i = 0; i < Positions.size(); ++i) {
                if (HasVelocity[i]) {
                    Damp{}(Velocities[i]);
                }
            }
            for (size_t i = 0; i < Positions.size(); ++i) {
                if (HasVelocity[i] && HasMass[i]) {
                    Fall{}(Velocities[i], Masses[i]);
                }
            }
            for (size_t i = 0; i < Positions.size(); ++i) {
                if (HasTimer[i]) {
                    Tick{}(Timers[i]);
                }
            }
            for (size_t i = 0; i < Positions.size(); ++i) {
                if (HasPosition[i] && HasSpin[i]) {
                    Turn{}(Positions[i], Spins[i]);
                }
            }
            for (size_t i = 0; i < Positions.size(); ++i) {
                if (HasHealth[i] && HasTimer[i] && HasMass[i]) {
                    Heal{}(Healths[i], Timers[i], Masses[i]);
                }
            }
        }
    }

    int frame = 0;
    std::vector<Position> Positions;
    std::vector<Velocity> Velocities;
    std::vector<Mass> Masses;
    std::vector<Health> Healths;
    std::vector<Timer> Timers;
    std::vector<Spin> Spins;
    std::vector<uint8_t> HasPosition, HasVelocity, HasMass, HasHealth, HasTimer, HasSpin, Frozen;
};

// ---------------------------------------------------------------------------------------------------

// A system running one kind of work over its filter, through Each or the range-for loop with Get.
template <class Work, bool UseEach, class IncList, class ExcList = Exc<>> class WorkSystem;
// Only this specialization has a body, since matching Inc<I...> is what unpacks the component
// types. A first list that is not an Inc fails to compile.
template <class Work, bool UseEach, class... I, class ExcList>
class WorkSystem<Work, UseEach, Inc<I...>, ExcList> : public ISystem {
public:
    void Run() override {
        if constexpr (UseEach) {
            _filter.Each(Work{});
        } else {
            for (Entity e : _filter) {
                // The pack expands in Inc order, so Inc must name the components in the order of
                // the functor's parameters: Heal takes Health, Timer, Mass and needs Inc<Health,
                // Timer, Mass>.
                Work{}(_filter.template Get<I>(e)...);
            }
        }
    }

private:
    Filter<Inc<I...>, ExcList> _filter{this};
};

// The counterpart of the churn loop in PlainFrame::Run. It keeps a reference to the entity list,
// which must outlive it, and Inject must have set the world before Run, which uses the pointer
// unchecked.
class ChurnSystem : public ISystem {
public:
    explicit ChurnSystem(const std::vector<Entity>& entities) : _entities(entities) {}
    void Inject(const Injector& injector) override { _world = &injector.GetWorld(); }
    void Run() override {
        for (int k = 0; k < kRemovals; ++k) {
            if (_frame > 0) {
                // Called for its effect alone: Get on an entity without the component adds it,
                // which undoes the previous frame's Del.
                _world->Get<Velocity>(_entities[ChurnedEntity(_frame - 1, k)]);
            }
            _world->Del<Velocity>(_entities[ChurnedEntity(_frame, k)]);
        }
        ++_frame;
    }

private:
    const std::vector<Entity>& _entities;
    World* _world = nullptr;
    int _frame = 0;
};

// Members are destroyed in reverse order, so systems goes before the entities vector that
// ChurnSystem refers to and before the world it was built on. Keep the declaration order.
template <bool UseEach> struct EcsFrame {
    EcsFrame() {
        for (int i = 0; i < kFrameEntities; ++i) {
            const Entity e = world.NewEntity();
            world.Get<Position>(e) = {static_cast<float>(i), 0, 0};
            if (StartsWithVelocity(i)) {
                world.Get<Velocity>(e) = {1, 2, 3};
            }
            if (StartsWithMass(i)) {
                world.Get<Mass>(e) = {2};
            }
            if (StartsWithHealth(i)) {
                world.Get<Health>(e) = {100};
            }
            if (StartsWithTimer(i)) {
                world.Get<Timer>(e) = {static_cast<float>(i % 5)};
            }
            if (StartsWithSpin(i)) {
                world.Get<Spin>(e) = {0, 1};
            }
            if (StartsFrozen(i)) {
                world.Get<FrozenFlag>(e);
            }
            entities.push_back(e);
        }
        // Added ahead of the work systems, to match PlainFrame::Run, where the churn comes before
        // the first round.
        systems.template Add<ChurnSystem>(entities);
        for (int round = 0; round < kRounds; ++round) {
            systems.template Add<WorkSystem<Move, UseEach, Inc<Position, Velocity>, Exc<FrozenFlag>>>();
            systems.template Add<WorkSystem<Damp, UseEach, Inc<Velocity>>>();
            systems.template Add<WorkSystem<Fall, UseEach, Inc<Velocity, Mass>>>();
            systems.template Add<WorkSystem<Tick, UseEach, Inc<Timer>>>();
            systems.template Add<WorkSystem<Turn, UseEach, Inc<Position, Spin>>>();
            systems.template Add<WorkSystem<Heal, UseEach, Inc<Health, Timer, Mass>>>();
        }
        systems.Init();
    }

    World world;
    std::vector<Entity> entities;
    Systems systems{world};
};

void BM_SyntheticFrame_Plain(benchmark::State& state) {
    PlainFrame frame;
    // The first frame removes without re-adding, so it runs untimed. Every timed frame then does
    // both, and whatever the first one allocates stays out of the count.
    frame.Run();
    const size_t start = bench::AllocationCount();
    for (auto _ : state) {
        frame.Run();
        // Together with ClobberMemory this makes the compiler treat the written positions as
        // observed, so it cannot drop the work.
        benchmark::DoNotOptimize(frame.Positions.data());
        benchmark::ClobberMemory();
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(bench::AllocationCount() - start),
                                                  benchmark::Counter::kAvgIterations);
    // An item is one entity per frame, not one component visit, so each iteration counts 10,000
    // however many entities a pass matches.
    state.SetItemsProcessed(state.iterations() * kFrameEntities);
}

// UseEach picks how all 60 work systems iterate; the churn system is the same in both variants.
template <bool UseEach> void BM_SyntheticFrame_Ecs(benchmark::State& state) {
    EcsFrame<UseEach> frame;
    frame.systems.Run();
    const size_t start = bench::AllocationCount();
    for (auto _ : state) {
        frame.systems.Run();
        benchmark::ClobberMemory();
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(bench::AllocationCount() - start),
                                                  benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * kFrameEntities);
}

} // namespace

BENCHMARK(BM_SyntheticFrame_Plain)->Unit(benchmark::kMicrosecond);
// Explicit names replace the template arguments in the report: true runs Filter::Each, false the
// range-for loop.
BENCHMARK(BM_SyntheticFrame_Ecs<true>)->Name("BM_SyntheticFrame_Ecs")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SyntheticFrame_Ecs<false>)->Name("BM_SyntheticFrameRangeFor_Ecs")->Unit(benchmark::kMicrosecond);

} // namespace ecs_bench
