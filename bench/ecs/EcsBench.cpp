// ECS benchmarks, each beside the same work done on plain vectors (PlainWorld), so that ratios come
// from one run. Every benchmark runs its body once before timing, then reports heap allocations per
// iteration ("allocs") over the timed loop.

#include "bench/common/AllocationHook.h"
#include "bench/common/ConsoleReport.h"
#include "bench/ecs/BenchComponents.h"
#include "bench/ecs/PlainWorld.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Systems.h"
#include "engine/ecs/World.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace ecs_bench {
namespace {

using bench::AllocationCount;
using engine::ecs::Entity;
using engine::ecs::Exc;
using engine::ecs::Filter;
using engine::ecs::Inc;
using engine::ecs::Injector;
using engine::ecs::ISystem;
using engine::ecs::Systems;
using engine::ecs::World;

// Must be at least kBatch, because the batch benchmarks index the first kBatch entities of a scene
// directly.
constexpr int kEntities = 100'000;
constexpr int kBatch = 10'000;
constexpr int kEvents = 1'000;
// Must divide kEntities for the toggle benchmarks' item count to be exact: 100,000 / 10 = 10,000
// steps per loop.
constexpr int kFlagStride = 10; // every 10th entity: 10%

// Reports allocations per iteration of the timed loop.
class AllocationReport {
public:
    // Takes the starting count, so construct it after all setup and right before the timed loop;
    // whatever is allocated earlier stays out of the result.
    explicit AllocationReport(benchmark::State& state) : _state(state), _start(AllocationCount()) {}
    AllocationReport(const AllocationReport&) = delete;
    AllocationReport& operator=(const AllocationReport&) = delete;
    // Publishes the results at scope exit, once the loop has finished and state.iterations() is
    // final. Declared after the scene, the report is destroyed before it.
    ~AllocationReport() {
        // Read the count first: inserting into the counters map below may itself allocate.
        const double allocations = static_cast<double>(AllocationCount() - _start);
        // kAvgIterations makes the library divide the total by the iteration count, so 500
        // allocations over 100 iterations show as 5.
        _state.counters["allocs"] = benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
        _state.SetItemsProcessed(_state.iterations() * _items);
    }
    void SetItemsPerIteration(int64_t items) { _items = items; }

private:
    benchmark::State& _state;
    size_t _start;
    // Left at 0, the benchmark would report no items processed, so each user sets it before
    // looping.
    int64_t _items = 0;
};

// Runs `body` once untimed, then once per timed iteration with an untimed `reset` after each, and
// reports allocations and items per iteration.
template <class Body, class Reset>
void TimeWithReset(benchmark::State& state, int64_t items, Body& body, Reset& reset) {
    // The untimed round lets storage grow to its working size, so that growth appears in neither
    // the times nor the allocation count.
    body();
    reset();
    AllocationReport report(state);
    report.SetItemsPerIteration(items);
    for (auto _ : state) {
        body();
        // Pausing stops the clock but not the allocation counter: anything reset allocates is
        // still included in "allocs".
        state.PauseTiming();
        reset();
        state.ResumeTiming();
    }
}

// 100k entities with Position, Velocity and Mass; every 10th is frozen when asked.
struct EcsScene {
    // Entity i starts at (i, 0, 0) with velocity (1, 2, 3) and mass 2. Get adds the component when
    // it is absent and returns a reference to it, so the assignments below both attach and fill.
    explicit EcsScene(bool frozen) {
        for (int i = 0; i < kEntities; ++i) {
            const Entity e = world.NewEntity();
            world.Get<Position>(e) = {static_cast<float>(i), 0, 0};
            world.Get<Velocity>(e) = {1, 2, 3};
            world.Get<Mass>(e).Value = 2;
            if (frozen && i % kFlagStride == 0) {
                // The flag has no data, so the call is made only for its effect of adding the
                // component. With 100,000 entities this marks 0, 10, 20 and so on, 10,000 in all.
                world.Get<FrozenFlag>(e);
            }
            entities.push_back(e);
        }
    }
    World world;
    std::vector<Entity> entities;
};

// The counterpart of EcsScene with the same values. Here a component is a slot in a vector plus a
// presence byte beside it, both indexed by entity id, and both must be set for the checked loops
// to see it.
struct PlainScene {
    explicit PlainScene(bool frozen) {
        for (int i = 0; i < kEntities; ++i) {
            const uint32_t id = plain.Create();
            plain.Positions[id] = {static_cast<float>(i), 0, 0};
            plain.HasPosition[id] = 1;
            plain.Velocities[id] = {1, 2, 3};
            plain.HasVelocity[id] = 1;
            plain.Masses[id].Value = 2;
            plain.HasMass[id] = 1;
            // Parsed as (frozen && i % kFlagStride == 0) ? 1 : 0, so with frozen set, entity 20
            // gets 1 and entity 25 gets 0.
            plain.Frozen[id] = frozen && i % kFlagStride == 0 ? 1 : 0;
            // Pairing the id with its current generation lets later code detect that a slot has
            // been reused since the handle was taken.
            handles.push_back({id, plain.Generation[id]});
        }
    }
    PlainWorld plain;
    // Handles as a caller holds them, like EcsScene::entities.
    std::vector<PlainHandle> handles;
};

// Makes the pointer escape and then treats all memory as possibly read. Without it the optimizer
// could drop or merge stores whose results nothing looks at.
void Touch(const void* data) {
    benchmark::DoNotOptimize(data);
    benchmark::ClobberMemory();
}

// ---------------------------------------------------------------------------------------------------
// Create: 10k entities with their first component, on recycled indices.

void BM_Create_Plain(benchmark::State& state) {
    PlainWorld plain;
    std::vector<uint32_t> created;
    // With room for a whole batch, push_back never reallocates, so the bookkeeping vector adds
    // nothing to the allocation count.
    created.reserve(kBatch);
    const auto body = [&] {
        for (int i = 0; i < kBatch; ++i) {
            const uint32_t id = plain.Create();
            plain.Positions[id] = {};
            plain.HasPosition[id] = 1;
            created.push_back(id);
        }
        Touch(plain.Positions.data());
    };
    const auto reset = [&] {
        // Destroying the whole batch returns its ids to the world, which is what makes the next
        // body call work on recycled indices.
        for (const uint32_t id : created) {
            plain.Destroy(id);
        }
        // clear keeps the capacity, so the reserve above holds for every iteration.
        created.clear();
    };
    TimeWithReset(state, kBatch, body, reset);
}

void BM_Create_Ecs(benchmark::State& state) {
    World world;
    std::vector<Entity> created;
    created.reserve(kBatch);
    const auto body = [&] {
        for (int i = 0; i < kBatch; ++i) {
            const Entity e = world.NewEntity();
            // The returned reference is unused: the call itself attaches the Position. The plain
            // version likewise only clears the slot and marks it present.
            world.Get<Position>(e);
            created.push_back(e);
        }
        Touch(created.data());
    };
    const auto reset = [&] {
        // Entities are destroyed in creation order, as in the plain reset, so both worlds get the
        // same sequence of requests.
        for (const Entity e : created) {
            world.Destroy(e);
        }
        created.clear();
    };
    TimeWithReset(state, kBatch, body, reset);
}

// ---------------------------------------------------------------------------------------------------
// Create 100k entities with their first component in a fresh world, as a level load does; `Reserved`
// says how many are coming first. The world is made in the timed part and destroyed outside it.

template <bool Reserved> void BM_Create100k_Plain(benchmark::State& state) {
    AllocationReport report(state);
    report.SetItemsPerIteration(kEntities);
    for (auto _ : state) {
        auto plain = std::make_unique<PlainWorld>();
        // Decided at compile time, so the unreserved variant contains no branch or call for it.
        if constexpr (Reserved) {
            plain->Reserve(kEntities);
        }
        for (int i = 0; i < kEntities; ++i) {
            const uint32_t id = plain->Create();
            plain->Positions[id] = {static_cast<float>(i), 0, 0};
            plain->HasPosition[id] = 1;
        }
        Touch(plain->Positions.data());
        // The world is released by hand while the clock is stopped. Left to the end of the scope,
        // its destructor would run inside the timed part.
        state.PauseTiming();
        plain.reset();
        state.ResumeTiming();
    }
}

// Follows the plain version step by step. The world object made by make_unique counts as an
// allocation in both, so the two "allocs" figures cover the same span.
template <bool Reserved> void BM_Create100k_Ecs(benchmark::State& state) {
    AllocationReport report(state);
    report.SetItemsPerIteration(kEntities);
    for (auto _ : state) {
        auto world = std::make_unique<World>();
        if constexpr (Reserved) {
            // Names the component as well as the count, since Position is the one component these
            // entities receive.
            world->Reserve<Position>(kEntities);
        }
        for (int i = 0; i < kEntities; ++i) {
            // NewEntity runs first as the argument, then Get attaches a Position to the new entity
            // and the assignment fills it.
            world->Get<Position>(world->NewEntity()) = {static_cast<float>(i), 0, 0};
        }
        Touch(world.get());
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}

// ---------------------------------------------------------------------------------------------------
// Get-or-add of a new component on 10k entities (recycled storage), and of an existing one.

void BM_GetOrAddNew_Plain(benchmark::State& state) {
    PlainScene scene(false);
    PlainWorld& plain = scene.plain;
    // Take the velocity away before the first body call, so that the warm-up round already goes
    // through the adding branch.
    for (int i = 0; i < kBatch; ++i) {
        plain.HasVelocity[i] = 0;
    }
    const auto body = [&] {
        for (uint32_t id = 0; id < kBatch; ++id) {
            // The check always succeeds here because reset clears the bytes, but a get-or-add has
            // to make it. The slot is zeroed first since removal leaves the old value in place:
            // after this, X is 1 and Y and Z are 0.
            if (!plain.HasVelocity[id]) {
                plain.Velocities[id] = {};
                plain.HasVelocity[id] = 1;
            }
            plain.Velocities[id].X = 1;
        }
        Touch(plain.Velocities.data());
    };
    const auto reset = [&] {
        // Clearing the presence byte is the whole removal; the next body call overwrites the stale
        // velocity.
        for (uint32_t id = 0; id < kBatch; ++id) {
            plain.HasVelocity[id] = 0;
        }
        Touch(plain.HasVelocity.data());
    };
    TimeWithReset(state, kBatch, body, reset);
}

void BM_GetOrAddNew_Ecs(benchmark::State& state) {
    EcsScene scene(false);
    World& world = scene.world;
    // Position and Mass stay, so the component removed is never the entity's last one.
    for (int i = 0; i < kBatch; ++i) {
        world.Del<Velocity>(scene.entities[i]);
    }
    const auto body = [&] {
        for (int i = 0; i < kBatch; ++i) {
            // Get finds no Velocity, adds one and returns it. The handles come from
            // scene.entities, so reading them is part of the timed work.
            world.Get<Velocity>(scene.entities[i]).X = 1;
        }
        Touch(&world);
    };
    const auto reset = [&] {
        // Undoes the body exactly: each entity is back to Position and Mass only, and the next
        // pass adds again rather than finding.
        for (int i = 0; i < kBatch; ++i) {
            world.Del<Velocity>(scene.entities[i]);
        }
    };
    TimeWithReset(state, kBatch, body, reset);
}

// The scene gives every entity a Position and nothing here removes it, so iterations need no reset
// and the loop can be timed directly.
void BM_GetExisting_Plain(benchmark::State& state) {
    PlainScene scene(false);
    PlainWorld& plain = scene.plain;
    AllocationReport report(state);
    report.SetItemsPerIteration(kBatch);
    for (auto _ : state) {
        for (uint32_t id = 0; id < kBatch; ++id) {
            // Never taken in this benchmark. It stays so that the plain loop pays for the same
            // lookup as a get-or-add.
            if (!plain.HasPosition[id]) {
                plain.Positions[id] = {};
                plain.HasPosition[id] = 1;
            }
            plain.Positions[id].X += 1;
        }
        Touch(plain.Positions.data());
    }
}

void BM_GetExisting_Ecs(benchmark::State& state) {
    EcsScene scene(false);
    World& world = scene.world;
    AllocationReport report(state);
    report.SetItemsPerIteration(kBatch);
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            // The same call as in BM_GetOrAddNew_Ecs, but on a component that is present, so the
            // gap between the two results is the price of adding.
            world.Get<Position>(scene.entities[i]).X += 1;
        }
        Touch(&world);
    }
}

// ---------------------------------------------------------------------------------------------------
// Remove a component (not the last) from 10k entities.

void BM_Remove_Plain(benchmark::State& state) {
    PlainScene scene(false);
    PlainWorld& plain = scene.plain;
    const auto body = [&] {
        // Removal in the plain world is one byte store per entity; the velocity value is left as
        // it was.
        for (uint32_t id = 0; id < kBatch; ++id) {
            plain.HasVelocity[id] = 0;
        }
        Touch(plain.HasVelocity.data());
    };
    const auto reset = [&] {
        for (uint32_t id = 0; id < kBatch; ++id) {
            // Restores value and presence, so that every timed pass again removes components that
            // exist. The zero velocity is harmless, as nothing in this benchmark reads it.
            plain.Velocities[id] = {};
            plain.HasVelocity[id] = 1;
        }
        Touch(plain.HasVelocity.data());
    };
    AllocationReport report(state);
    report.SetItemsPerIteration(kBatch);
    // The first pass finds the velocities that PlainScene set; later passes find the ones reset
    // put back.
    for (auto _ : state) {
        body();
        state.PauseTiming();
        reset();
        state.ResumeTiming();
    }
}

void BM_Remove_Ecs(benchmark::State& state) {
    EcsScene scene(false);
    World& world = scene.world;
    const auto body = [&] {
        for (int i = 0; i < kBatch; ++i) {
            // Each entity keeps Position and Mass, so it survives the removal and its handle can
            // be used again in reset.
            world.Del<Velocity>(scene.entities[i]);
        }
        Touch(&world);
    };
    const auto reset = [&] {
        for (int i = 0; i < kBatch; ++i) {
            // Re-adds the component outside the timed part; the returned reference is not needed.
            world.Get<Velocity>(scene.entities[i]);
        }
    };
    TimeWithReset(state, kBatch, body, reset);
}

// ---------------------------------------------------------------------------------------------------
// Filter iteration over 100k entities (10% frozen in the exclude variants).

template <bool Exclude> void BM_Iterate1_Plain(benchmark::State& state) {
    PlainScene scene(Exclude);
    PlainWorld& p = scene.plain;
    AllocationReport report(state);
    report.SetItemsPerIteration(kEntities);
    for (auto _ : state) {
        // Held in a local constant so the loop bound is not reread after every write to a
        // position.
        const size_t count = p.Positions.size();
        for (size_t i = 0; i < count; ++i) {
            // With Exclude false the second half folds away at compile time and only the presence
            // check remains.
            if (!p.HasPosition[i] || (Exclude && p.Frozen[i])) {
                continue;
            }
            p.Positions[i].X += 1;
        }
        Touch(p.Positions.data());
    }
}

// For reference: the loop over entities known to hold the component, as the Each cases are held to.
void BM_Iterate1_PlainUnchecked(benchmark::State& state) {
    PlainScene scene(false);
    PlainWorld& p = scene.plain;
    AllocationReport report(state);
    report.SetItemsPerIteration(kEntities);
    for (auto _ : state) {
        const size_t count = p.Positions.size();
        for (size_t i = 0; i < count; ++i) {
            p.Positions[i].X += 1;
        }
        Touch(p.Positions.data());
    }
}

// Takes any filter type that includes Position, so the plain and the excluding variants share one
// loop. The template keyword is required because Get is a member template of a dependent type.
template <class F> void Iterate1(F& filter) {
    for (Entity e : filter) {
        filter.template Get<Position>(e).X += 1;
    }
}

template <bool Exclude> void BM_Iterate1_Ecs(benchmark::State& state) {
    EcsScene scene(Exclude);
    // Two branches are needed because each query is a different filter type. Both fetch the filter
    // after the scene is filled and before the report starts, so obtaining it is not measured.
    if constexpr (Exclude) {
        auto& filter = scene.world.GetFilter<Inc<Position>, Exc<FrozenFlag>>();
        AllocationReport report(state);
        report.SetItemsPerIteration(kEntities);
        for (auto _ : state) {
            Iterate1(filter);
            Touch(&filter);
        }
    } else {
        auto& filter = scene.world.GetFilter<Inc<Position>>();
        AllocationReport report(state);
        report.SetItemsPerIteration(kEntities);
        for (auto _ : state) {
            Iterate1(filter);
            Touch(&filter);
        }
    }
}

// The same loop through Each, which hands the components straight from storage.
template <bool Exclude> void BM_Iterate1Each_Ecs(benchmark::State& state) {
    EcsScene scene(Exclude);
    // A generic lambda keeps the timing code in one place although the two filters have different
    // types. It takes a reference, so the filter is used where the world keeps it.
    auto run = [&](auto& filter) {
        AllocationReport report(state);
        report.SetItemsPerIteration(kEntities);
        for (auto _ : state) {
            // Only the component is passed, not the entity, so the callback does no lookup of its
            // own.
            filter.Each([](Position& position) { position.X += 1; });
            Touch(&filter);
        }
    };
    if constexpr (Exclude) {
        run(scene.world.GetFilter<Inc<Position>, Exc<FrozenFlag>>());
    } else {
        run(scene.world.GetFilter<Inc<Position>>());
    }
}

template <bool Exclude> void BM_Iterate2_Plain(benchmark::State& state) {
    PlainScene scene(Exclude);
    PlainWorld& p = scene.plain;
    AllocationReport report(state);
    report.SetItemsPerIteration(kEntities);
    for (auto _ : state) {
        const size_t count = p.Positions.size();
        for (size_t i = 0; i < count; ++i) {
            // Each further component adds one more presence check per entity, which is the cost
            // this loop shows against its unchecked form.
            if (!p.HasPosition[i] || !p.HasVelocity[i] || (Exclude && p.Frozen[i])) {
                continue;
            }
            Position& position = p.Positions[i];
            const Velocity& velocity = p.Velocities[i];
            // Every pass moves an entity by (1, 2, 3): entity 5 goes from (5, 0, 0) to (6, 2, 3).
            // Passes accumulate, which does not change the amount of work.
            position.X += velocity.X;
            position.Y += velocity.Y;
            position.Z += velocity.Z;
        }
        Touch(p.Positions.data());
    }
}

// For reference only: the loop a programmer writes when every entity is known to hold both.
void BM_Iterate2_PlainUnchecked(benchmark::State& state) {
    PlainScene scene(false);
    PlainWorld& p = scene.plain;
    AllocationReport report(state);
    report.SetItemsPerIteration(kEntities);
    for (auto _ : state) {
        const size_t count = p.Positions.size();
        for (size_t i = 0; i < count; ++i) {
            Position& position = p.Positions[i];
            const Velocity& velocity = p.Velocities[i];
            position.X += velocity.X;
            position.Y += velocity.Y;
            position.Z += velocity.Z;
        }
        Touch(p.Positions.data());
    }
}

// Fetches each component by entity through the filter, two lookups per step, in contrast to the
// Each variant below, where the callback receives both.
template <class F> void Iterate2(F& filter) {
    for (Entity e : filter) {
        Position& position = filter.template Get<Position>(e);
        const Velocity& velocity = filter.template Get<Velocity>(e);
        position.X += velocity.X;
        position.Y += velocity.Y;
        position.Z += velocity.Z;
    }
}

// The template argument must reach both the scene and the filter: an excluding filter over a scene
// with nothing frozen would skip no one.
template <bool Exclude> void BM_Iterate2_Ecs(benchmark::State& state) {
    EcsScene scene(Exclude);
    if constexpr (Exclude) {
        auto& filter = scene.world.GetFilter<Inc<Position, Velocity>, Exc<FrozenFlag>>();
        AllocationReport report(state);
        report.SetItemsPerIteration(kEntities);
        for (auto _ : state) {
            Iterate2(filter);
            Touch(&filter);
        }
    } else {
        auto& filter = scene.world.GetFilter<Inc<Position, Velocity>>();
        AllocationReport report(state);
        report.SetItemsPerIteration(kEntities);
        for (auto _ : state) {
            Iterate2(filter);
            Touch(&filter);
        }
    }
}

template <bool Exclude> void BM_Iterate2Each_Ecs(benchmark::State& state) {
    EcsScene scene(Exclude);
    auto run = [&](auto& filter) {
        AllocationReport report(state);
        report.SetItemsPerIteration(kEntities);
        for (auto _ : state) {
            // The parameters follow the order of the Inc list. Velocity is taken as const because
            // only the position is written.
            filter.Each([](Position& position, const Velocity& velocity) {
                position.X += velocity.X;
                position.Y += velocity.Y;
                position.Z += velocity.Z;
            });
            Touch(&filter);
        }
    };
    if constexpr (Exclude) {
        run(scene.world.GetFilter<Inc<Position, Velocity>, Exc<FrozenFlag>>());
    } else {
        run(scene.world.GetFilter<Inc<Position, Velocity>>());
    }
}

template <bool Exclude> void BM_Iterate3_Plain(benchmark::State& state) {
    PlainScene scene(Exclude);
    PlainWorld& p = scene.plain;
    AllocationReport report(state);
    report.SetItemsPerIteration(kEntities);
    for (auto _ : state) {
        const size_t count = p.Positions.size();
        for (size_t i = 0; i < count; ++i) {
            if (!p.HasPosition[i] || !p.HasVelocity[i] || !p.HasMass[i] || (Exclude && p.Frozen[i])) {
                continue;
            }
            Position& position = p.Positions[i];
            const Velocity& velocity = p.Velocities[i];
            // Mass is 2 in the scene, so scale is 0.5 and each pass adds (0.5, 1, 1.5). A mass of
            // 0 would give an infinite scale; the scene never sets one.
            const float scale = 1.0f / p.Masses[i].Value;
            position.X += velocity.X * scale;
            position.Y += velocity.Y * scale;
            position.Z += velocity.Z * scale;
        }
        Touch(p.Positions.data());
    }
}

// Reads the same three vectors as the checked version but skips the presence bytes, so the
// difference between the two is the cost of the checks alone.
void BM_Iterate3_PlainUnchecked(benchmark::State& state) {
    PlainScene scene(false);
    PlainWorld& p = scene.plain;
    AllocationReport report(state);
    report.SetItemsPerIteration(kEntities);
    for (auto _ : state) {
        const size_t count = p.Positions.size();
        for (size_t i = 0; i < count; ++i) {
            Position& position = p.Positions[i];
            const Velocity& velocity = p.Velocities[i];
            const float scale = 1.0f / p.Masses[i].Value;
            position.X += velocity.X * scale;
            position.Y += velocity.Y * scale;
            position.Z += velocity.Z * scale;
        }
        Touch(p.Positions.data());
    }
}

template <class F> void Iterate3(F& filter) {
    for (Entity e : filter) {
        Position& position = filter.template Get<Position>(e);
        const Velocity& velocity = filter.template Get<Velocity>(e);
        // The division is done per entity, as in the plain loops, so the arithmetic is equal on
        // both sides and only the access differs.
        const float scale = 1.0f / filter.template Get<Mass>(e).Value;
        position.X += velocity.X * scale;
        position.Y += velocity.Y * scale;
        position.Z += velocity.Z * scale;
    }
}

template <bool Exclude> void BM_Iterate3_Ecs(benchmark::State& state) {
    EcsScene scene(Exclude);
    if constexpr (Exclude) {
        // FrozenFlag is only named in Exc, so the loop never fetches it; frozen entities are
        // simply not visited.
        auto& filter = scene.world.GetFilter<Inc<Position, Velocity, Mass>, Exc<FrozenFlag>>();
        AllocationReport report(state);
        report.SetItemsPerIteration(kEntities);
        for (auto _ : state) {
            Iterate3(filter);
            Touch(&filter);
        }
    } else {
        auto& filter = scene.world.GetFilter<Inc<Position, Velocity, Mass>>();
        AllocationReport report(state);
        report.SetItemsPerIteration(kEntities);
        for (auto _ : state) {
            Iterate3(filter);
            Touch(&filter);
        }
    }
}

template <bool Exclude> void BM_Iterate3Each_Ecs(benchmark::State& state) {
    EcsScene scene(Exclude);
    auto run = [&](auto& filter) {
        AllocationReport report(state);
        report.SetItemsPerIteration(kEntities);
        for (auto _ : state) {
            // Three components arrive in the order of the Inc list. Keep this body in step with
            // Iterate3 and the plain loops, or their times stop being comparable.
            filter.Each([](Position& position, const Velocity& velocity, const Mass& mass) {
                const float scale = 1.0f / mass.Value;
                position.X += velocity.X * scale;
                position.Y += velocity.Y * scale;
                position.Z += velocity.Z * scale;
            });
            Touch(&filter);
        }
    };
    if constexpr (Exclude) {
        run(scene.world.GetFilter<Inc<Position, Velocity, Mass>, Exc<FrozenFlag>>());
    } else {
        run(scene.world.GetFilter<Inc<Position, Velocity, Mass>>());
    }
}

// ---------------------------------------------------------------------------------------------------
// One-frame churn: 1,000 event entities created, read and removed per frame, beside 100k movers.

void BM_OneFrameChurn_Plain(benchmark::State& state) {
    PlainScene scene(false);
    PlainWorld& p = scene.plain;
    std::vector<uint32_t> raised;
    raised.reserve(kEvents);
    int64_t total = 0;
    // One whole frame: raise, read, remove. It ends with as many entities as it began with, so it
    // can repeat without a reset. The sum grows by 0 + 1 + ... + 999 = 499,500 each time.
    const auto frame = [&] {
        for (int i = 0; i < kEvents; ++i) {
            const uint32_t id = p.Create();
            p.Events[id].Damage = i;
            p.HasEvent[id] = 1;
            raised.push_back(id);
        }
        for (const uint32_t id : raised) {
            total += p.Events[id].Damage;
        }
        // Removal walks last to first, like the one-frame system.
        for (size_t i = raised.size(); i-- > 0;) {
            p.Destroy(raised[i]);
        }
        raised.clear();
        // Marks the sum as used; otherwise the reading loop could be removed as dead code.
        benchmark::DoNotOptimize(total);
    };
    // The first frame makes room for the extra entities, so the timed frames reuse their slots.
    frame();
    AllocationReport report(state);
    report.SetItemsPerIteration(kEvents);
    for (auto _ : state) {
        frame();
    }
}

// The raising half of the frame: each Run creates kEvents entities, each holding nothing but a
// HitEvent. Inject must have been called first, because Run uses the stored world pointer without
// a check.
class RaiseSystem : public ISystem {
public:
    void Inject(const Injector& injector) override { _world = &injector.GetWorld(); }
    void Run() override {
        for (int i = 0; i < kEvents; ++i) {
            _world->Get<HitEvent>(_world->NewEntity()).Damage = i;
        }
    }

private:
    World* _world = nullptr;
};

// The reading half of the frame: it visits the entities holding a HitEvent and adds up their
// damage. Total is never cleared, so it grows by 499,500 for each full set of events.
class ReadSystem : public ISystem {
public:
    void Run() override {
        for (Entity e : _events) {
            Total += _events.Get<HitEvent>(e).Damage;
        }
        benchmark::DoNotOptimize(Total);
    }
    int64_t Total = 0;

private:
    // Constructed with the owning system, so no world is passed here, and the filter lives exactly
    // as long as the system.
    Filter<Inc<HitEvent>> _events{this};
};

void BM_OneFrameChurn_Ecs(benchmark::State& state) {
    EcsScene scene(false);
    Systems systems(scene.world);
    // Registered in the order of the plain frame: raise, read, then remove. The reader has to see
    // the events before they are taken away.
    systems.Add<RaiseSystem>();
    systems.Add<ReadSystem>();
    systems.OneFrame<HitEvent>();
    systems.Init();
    // An untimed frame after Init lets event storage and the filter reach their working size
    // before allocations are counted.
    systems.Run();
    AllocationReport report(state);
    report.SetItemsPerIteration(kEvents);
    for (auto _ : state) {
        systems.Run();
    }
}

// ---------------------------------------------------------------------------------------------------
// A flag added to and removed from 10% of 100k entities per frame.

void BM_FlagToggle_Plain(benchmark::State& state) {
    PlainScene scene(false);
    PlainWorld& p = scene.plain;
    AllocationReport report(state);
    report.SetItemsPerIteration(kEntities / kFlagStride);
    for (auto _ : state) {
        for (size_t i = 0; i < scene.handles.size(); i += kFlagStride) {
            const PlainHandle h = scene.handles[i];
            // A handle is honoured only while its generation matches the slot. Nothing is
            // destroyed here, so the test always passes and only its cost is measured.
            if (p.Generation[h.Index] == h.Generation) {
                p.Frozen[h.Index] = 1;
            }
        }
        // Separates the two loops: without it the compiler could treat the ones as dead stores,
        // since zeros follow at once.
        Touch(p.Frozen.data());
        for (size_t i = 0; i < scene.handles.size(); i += kFlagStride) {
            const PlainHandle h = scene.handles[i];
            if (p.Generation[h.Index] == h.Generation) {
                p.Frozen[h.Index] = 0;
            }
        }
        Touch(p.Frozen.data());
    }
}

// The same toggles with the ids computed from the loop counter: no handles to read, nothing checked.
// For reference only: it shows what handle validation costs the plain world.
void BM_FlagToggle_PlainUnchecked(benchmark::State& state) {
    PlainScene scene(false);
    PlainWorld& p = scene.plain;
    AllocationReport report(state);
    report.SetItemsPerIteration(kEntities / kFlagStride);
    for (auto _ : state) {
        for (uint32_t id = 0; id < kEntities; id += kFlagStride) {
            p.Frozen[id] = 1;
        }
        Touch(p.Frozen.data());
        for (uint32_t id = 0; id < kEntities; id += kFlagStride) {
            p.Frozen[id] = 0;
        }
        Touch(p.Frozen.data());
    }
}

// The least any world that checks handles and counts components must do, written by hand in the
// world's own layout (an 8-byte record of generation and alive bit | count per index, one bit row for
// the flag) with nothing around it. For reference only: the floor under BM_FlagToggle_Ecs.
void BM_FlagToggle_PlainRecords(benchmark::State& state) {
    struct Record {
        uint32_t Generation;
        uint32_t State;
    };
    // The top bit marks the slot as alive, leaving the low 31 bits for the component count, so
    // adding or subtracting 1 changes the count without touching the mark.
    constexpr uint32_t kAlive = 1u << 31;
    PlainScene scene(false);
    std::vector<Record> records(kEntities);
    for (const PlainHandle h : scene.handles) {
        // The count starts at 3 for Position, Velocity and Mass. It becomes 4 while the flag is on
        // and returns to 3. The records vector has kEntities slots, so every handle index must be
        // below that.
        records[h.Index] = {h.Generation, kAlive | 3};
    }
    // One bit per entity: 100,000 / 64 is 1,562 with a remainder, so one more word covers the
    // tail, 1,563 in all.
    std::vector<uint64_t> held(kEntities / 64 + 1, 0);
    AllocationReport report(state);
    report.SetItemsPerIteration(kEntities / kFlagStride);
    for (auto _ : state) {
        for (size_t i = 0; i < scene.handles.size(); i += kFlagStride) {
            const PlainHandle h = scene.handles[i];
            Record& r = records[h.Index];
            // Index 70 falls in word 1, bit 6. The constant is 64 bits wide because the shift can
            // reach 63, beyond the range of an int.
            const uint64_t bit = uint64_t{1} << (h.Index % 64);
            uint64_t& word = held[h.Index / 64];
            // The flag must also be absent, so that a repeated add would leave the count alone.
            // The removal below mirrors this and demands that the bit is set, which keeps count
            // and bits in agreement.
            if (r.Generation == h.Generation && (r.State & kAlive) != 0 && (word & bit) == 0) {
                word |= bit;
                ++r.State;
            }
        }
        Touch(held.data());
        for (size_t i = 0; i < scene.handles.size(); i += kFlagStride) {
            const PlainHandle h = scene.handles[i];
            Record& r = records[h.Index];
            const uint64_t bit = uint64_t{1} << (h.Index % 64);
            uint64_t& word = held[h.Index / 64];
            if (r.Generation == h.Generation && (r.State & kAlive) != 0 && (word & bit) != 0) {
                word &= ~bit;
                --r.State;
            }
        }
        Touch(held.data());
    }
}

// `Watched`: a filter excludes the flag, so every add and remove also moves the entity out of and back
// into that filter.
template <bool Watched> void BM_FlagToggle_Ecs(benchmark::State& state) {
    EcsScene scene(false);
    World& world = scene.world;
    if constexpr (Watched) {
        // The result is not needed: asking for the filter is enough to have the world keep it up
        // to date from here on. It happens after the scene is filled, so all 100,000 entities
        // begin inside it.
        world.GetFilter<Inc<Position, Velocity>, Exc<FrozenFlag>>();
    }
    // Adds the flag to every 10th entity, then removes it from the same ones. The scene starts
    // with no flags and each frame ends with none, so all frames do equal work.
    const auto frame = [&] {
        for (size_t i = 0; i < scene.entities.size(); i += kFlagStride) {
            world.Get<FrozenFlag>(scene.entities[i]);
        }
        Touch(&world);
        for (size_t i = 0; i < scene.entities.size(); i += kFlagStride) {
            world.Del<FrozenFlag>(scene.entities[i]);
        }
        Touch(&world);
    };
    // The scene was built without the flag, so this untimed frame is the first to store one and
    // absorbs any setup that needs.
    frame();
    AllocationReport report(state);
    report.SetItemsPerIteration(kEntities / kFlagStride);
    for (auto _ : state) {
        frame();
    }
}

} // namespace

// The BENCHMARK lines register at static initialization, before main runs, and the results follow
// this order; keep each plain case next to the world's version of it.
BENCHMARK(BM_Create_Plain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Create_Ecs)->Unit(benchmark::kMicrosecond);
// Template instances get an explicit name, so reports show no template arguments and the plain and
// Ecs names differ only in their suffix. The names must stay unique to tell the variants apart.
BENCHMARK(BM_Create100k_Plain<false>)->Name("BM_Create100k_Plain")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Create100k_Ecs<false>)->Name("BM_Create100k_Ecs")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Create100k_Plain<true>)->Name("BM_Create100kReserved_Plain")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Create100k_Ecs<true>)->Name("BM_Create100kReserved_Ecs")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetOrAddNew_Plain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetOrAddNew_Ecs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetExisting_Plain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetExisting_Ecs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Remove_Plain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Remove_Ecs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Iterate1_Plain<false>)->Name("BM_Iterate1_Plain")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Iterate1_PlainUnchecked)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Iterate1_Ecs<false>)->Name("BM_Iterate1_Ecs")->Unit(benchmark::kMicrosecond);
// The true instances carry Exc in their name: the scene has 10% frozen entities and the loop skips
// them.
BENCHMARK(BM_Iterate1_Plain<true>)->Name("BM_Iterate1Exc_Plain")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Iterate1_Ecs<true>)->Name("BM_Iterate1Exc_Ecs")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Iterate1Each_Ecs<false>)->Name("BM_Iterate1Each_Ecs")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Iterate1Each_Ecs<true>)->Name("BM_Iterate1ExcEach_Ecs")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Iterate2_Plain<false>)->Name("BM_Iterate2_Plain")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Iterate2_PlainUnchecked)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Iterate2_Ecs<false>)->Name("BM_Iterate2_Ecs")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Iterate2_Plain<true>)->Name("BM_Iterate2Exc_Plain")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Iterate2_Ecs<true>)->Name("BM_Iterate2Exc_Ecs")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Iterate2Each_Ecs<false>)->Name("BM_Iterate2Each_Ecs")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Iterate2Each_Ecs<true>)->Name("BM_Iterate2ExcEach_Ecs")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Iterate3_Plain<false>)->Name("BM_Iterate3_Plain")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Iterate3_PlainUnchecked)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Iterate3_Ecs<false>)->Name("BM_Iterate3_Ecs")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Iterate3_Plain<true>)->Name("BM_Iterate3Exc_Plain")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Iterate3_Ecs<true>)->Name("BM_Iterate3Exc_Ecs")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Iterate3Each_Ecs<false>)->Name("BM_Iterate3Each_Ecs")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Iterate3Each_Ecs<true>)->Name("BM_Iterate3ExcEach_Ecs")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneFrameChurn_Plain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneFrameChurn_Ecs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlagToggle_Plain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlagToggle_PlainUnchecked)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlagToggle_PlainRecords)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlagToggle_Ecs<false>)->Name("BM_FlagToggle_Ecs")->Unit(benchmark::kMicrosecond);
// Same body as the line above, with the excluding filter present; the difference between the two
// is the cost of keeping that filter current.
BENCHMARK(BM_FlagToggle_Ecs<true>)->Name("BM_FlagToggleWatched_Ecs")->Unit(benchmark::kMicrosecond);

} // namespace ecs_bench

// Everything is already registered by now, so main only passes on the command line and returns the
// runner's result as the exit code.
int main(int argc, char** argv) {
    return bench::RunBenchmarks(argc, argv);
}
