#pragma once

#include "engine/ecs/EntityFilter.h"
#include "engine/ecs/Exc.h"
#include "engine/ecs/ISystem.h"
#include "engine/ecs/Inc.h"
#include "engine/ecs/TypeIndex.h"
#include "engine/ecs/World.h"

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace engine::ecs {

namespace detail {

template <class T, class... List> inline constexpr bool Contains = (std::is_same_v<T, List> || ...);

template <class... List> struct AllDistinct : std::true_type {};
template <class First, class... Rest>
struct AllDistinct<First, Rest...>
    : std::bool_constant<!Contains<First, Rest...> && AllDistinct<Rest...>::value> {};

} // namespace detail

/// Typed view of a shared filter: `Filter<Inc<A, B>, Exc<C>>`, or `Filter<Inc<A>>` without excludes.
///
/// As a system field, `Filter<Inc<A>> _filter{this};` registers itself with its system and is bound to
/// the world's shared filter by Systems::Init, before any PreInit. Outside systems,
/// `World::GetFilter<Inc<A>>()` gives one that is bound already.
///
/// Iterating always holds the filter's lock (see EntityFilter for what that means):
///   for (Entity e : _filter) { ... }            // the iterator holds the lock
///   for (Entity e : _filter.Iterate()) { ... }  // the returned range holds the lock
/// Both unlock when the loop ends, by break, return or exception.
///
/// The fastest loop hands the included components straight to a callable, in Inc<...> order:
///   _filter.Each([](A& a, B& b) { ... });
///   _filter.Each([](Entity e, A& a, B& b) { ... });
/// It also holds the lock, so membership is what it was when Each began. A member that loses one of
/// the included components (or is destroyed) during Each is skipped from then on, since there is no
/// component left to hand; one that gets it back later in the same loop is visited with the new one.
///
/// Copies share the binding of the original but are not registered with any system.
template <class IncList, class ExcList = Exc<>> class Filter {
    static_assert(sizeof(IncList) == 0, "write Filter<Inc<A, ...>> or Filter<Inc<A, ...>, Exc<B, ...>>");
};

template <class... I, class... E> class Filter<Inc<I...>, Exc<E...>> {
    static_assert(sizeof...(I) > 0, "a filter needs at least one included component type");
    static_assert(detail::AllDistinct<I...>::value, "a type is listed twice in Inc<...>");
    static_assert(detail::AllDistinct<E...>::value, "a type is listed twice in Exc<...>");
    static_assert(!(detail::Contains<E, I...> || ...), "a type is both included and excluded");

public:
    /// A system field; bound by Systems::Init. Until then it is empty and iterating it throws.
    /// Throws std::invalid_argument for a null owner.
    explicit Filter(ISystem* owner) {
        if (owner == nullptr) {
            throw std::invalid_argument(
                "ecs::Filter: a system field needs its system: write `_filter{this}`");
        }
        owner->RegisterFilter(this, &BindThunk);
    }
    /// Bound at once to `world`'s shared filter.
    explicit Filter(World& world) { Bind(world); }

    /// Locking iteration. Throws std::logic_error if the filter is not bound yet.
    EntityFilter::Iterator begin() { return Shared().begin(); }
    EntityFilter::Sentinel end() const noexcept { return {}; }
    /// A range that holds the lock while it lives. Throws std::logic_error if not bound.
    EntityFilter::Range Iterate() { return Shared().Iterate(); }

    /// Calls `fn(I&...)` or `fn(Entity, I&...)` for each member that holds every included component,
    /// in the order of the range-for loops. Throws std::logic_error if the filter is not bound.
    template <class Fn> void Each(Fn&& fn) {
        static_assert(kWithEntity<Fn> || std::is_invocable_v<Fn&, I&...>,
                      "Filter::Each: the callable takes (I&...) or (Entity, I&...) in Inc<...> order");
        EntityFilter& shared = Shared();
        const EntityFilter::Range lock(shared);
        const uint64_t* const rows = shared._rows.data();
        const size_t count = shared._count;
        const std::array<uint32_t, sizeof...(I)> columns = _columns;
        // Blocks of 64 rows, one word of stretch bits each. A block of few stretches is walked stretch
        // by stretch as arrays (a stretch that reaches the block's end goes on into the next blocks);
        // one of many short stretches row by row, which costs less per row than setting up each little
        // array walk.
        size_t position = 0;
        while (position < count) {
            const size_t block = position & ~size_t{63};
            const size_t offset = position - block;
            const size_t length = std::min<size_t>(64, count - block);
            const uint64_t* const first = rows + block * kStride;
            uint64_t starts = (shared._breaks[block / 64] | uint64_t{1} << offset) & ~uint64_t{0} << offset;
            if (length < 64) {
                starts &= (uint64_t{1} << length) - 1;
            }
            position = block + length;
            if (std::popcount(starts) > kMaxStretches) {
                EachRow(fn, shared, first + offset * kStride, length - offset, columns);
                continue;
            }
            const uint32_t edits = shared._edits;
            while (starts != 0) {
                const auto begin = static_cast<size_t>(std::countr_zero(starts));
                starts &= starts - 1;
                size_t end = starts != 0 ? static_cast<size_t>(std::countr_zero(starts)) : length;
                if (end == 64) {
                    end = 64 + RunOn(shared, block + 64, count);
                    position = block + end;
                }
                const size_t done = EachInStretch(fn, shared, edits, first + begin * kStride, end - begin, columns);
                if (done < end - begin) {
                    // The callable removed or re-added a component somewhere: the stretch bits read
                    // above may be out of date, so go on from fresh ones.
                    position = block + begin + done;
                    break;
                }
            }
        }
    }

    /// An included component of `e`. Fastest for members (it reads the member's row); any other entity
    /// costs a pool lookup. Unlike World::Get it never adds: it throws
    /// std::logic_error if `e` does not hold A (for example because A was removed or `e` destroyed
    /// earlier in the same loop) or the filter is not bound. Use TryGet where that can happen, or
    /// World::Get to get-or-add.
    template <class A> A& Get(Entity e) {
        if (A* component = FastGet<A>(e)) [[likely]] {
            return *component;
        }
        Pool<A>* pool = std::get<Pool<A>*>(_pools);
        if (pool != nullptr) {
            if (A* component = pool->TryGet(e)) {
                return *component;
            }
        }
        // Nothing called from Get returns, so loops around it keep their loads hoisted.
        ThrowMissing(TypeName<A>(), e);
    }

    /// The included component of `e`, or nullptr if `e` no longer holds it (or is not alive).
    template <class A> A* TryGet(Entity e) noexcept {
        if (A* component = FastGet<A>(e)) [[likely]] {
            return component;
        }
        Pool<A>* pool = std::get<Pool<A>*>(_pools);
        return pool != nullptr ? pool->TryGet(e) : nullptr;
    }

    size_t size() const noexcept { return _filter != nullptr ? _filter->Size() : 0; }
    bool empty() const noexcept { return size() == 0; }
    bool Contains(Entity e) const noexcept { return _filter != nullptr && _filter->Contains(e); }
    bool IsBound() const noexcept { return _filter != nullptr; }

    /// Throws std::logic_error if the filter is not bound yet.
    World& GetWorld() const {
        if (_world == nullptr) {
            ThrowUnbound();
        }
        return *_world;
    }

    /// The shared membership list behind this view. Throws std::logic_error if not bound.
    EntityFilter& Shared() const {
        if (_filter == nullptr) {
            ThrowUnbound();
        }
        return *_filter;
    }

    /// Binds (or rebinds) to `world`'s shared filter for this include/exclude set.
    void Bind(World& world) {
        EntityFilter& shared = world.GetEntityFilter({&world.GetPool<I>()...}, {&world.GetPool<E>()...});
        _pools = std::tuple<Pool<I>*...>{&world.GetPool<I>()...};
        _columns = {ColumnOf(shared, &world.GetPool<I>())...};
        _filter = &shared;
        _world = &world;
    }

private:
    template <class A>
    static constexpr size_t kSlotOf = [] {
        constexpr bool matches[] = {std::is_same_v<A, I>...};
        size_t slot = 0;
        while (!matches[slot]) {
            ++slot;
        }
        return slot;
    }();

    static constexpr size_t kStride = 1 + sizeof...(I);
    static constexpr int kMaxStretches = 16;
    template <class Fn> static constexpr bool kWithEntity = std::is_invocable_v<Fn&, Entity, I&...>;

    template <class A> [[gnu::always_inline]] static A* Column(const uint64_t* row, uint32_t column) noexcept {
        return static_cast<A*>(reinterpret_cast<void*>(row[1 + column]));
    }

    // How many rows from `position` on follow on from the row before each of them.
    static size_t RunOn(const EntityFilter& shared, size_t position, size_t count) noexcept {
        size_t next = position;
        while (next < count) {
            uint64_t breaks = shared._breaks[next / 64];
            if (count - next < 64) {
                breaks |= ~uint64_t{0} << (count - next);
            }
            if (breaks != 0) {
                return next + static_cast<size_t>(std::countr_zero(breaks)) - position;
            }
            next += 64;
        }
        return count - position;
    }

    // Each row's own addresses; a row without one of them (its component was removed earlier in this
    // loop, or the entity destroyed) has nothing to hand and is passed over.
    template <class Fn>
    [[gnu::always_inline]] static void EachRow(Fn& fn, EntityFilter& shared, const uint64_t* row, size_t rows,
                                               const std::array<uint32_t, sizeof...(I)>& columns) {
        for (const uint64_t* const end = row + rows * kStride; row != end; row += kStride) {
            const std::tuple<I*...> at{Column<I>(row, columns[kSlotOf<I>])...};
            if (((std::get<I*>(at) == nullptr) || ...)) {
                continue;
            }
            if constexpr (kWithEntity<Fn>) {
                shared._cursor = reinterpret_cast<uint64_t>(row);
                fn(EntityFilter::Unpack(row[0]), *std::get<I*>(at)...);
            } else {
                fn(*std::get<I*>(at)...);
            }
        }
    }

    // Rows whose components follow on from each other in every column: plain arrays from the first
    // row's addresses. Stops after the callable changes any row's addresses; returns the rows done.
    template <class Fn>
    [[gnu::always_inline]] static size_t EachInStretch(Fn& fn, EntityFilter& shared, uint32_t edits,
                                                       const uint64_t* row, size_t rows,
                                                       const std::array<uint32_t, sizeof...(I)>& columns) {
        const std::tuple<I*...> base{Column<I>(row, columns[kSlotOf<I>])...};
        if (((std::get<I*>(base) == nullptr) || ...)) {
            // A row without a component never follows on from another, nor another from it.
            return shared._edits == edits ? rows : 0;
        }
        size_t done = 0;
        while (done < rows && shared._edits == edits) {
            if constexpr (kWithEntity<Fn>) {
                const uint64_t* visited = row + done * kStride;
                shared._cursor = reinterpret_cast<uint64_t>(visited);
                fn(EntityFilter::Unpack(visited[0]), Element<I>(std::get<I*>(base), done)...);
            } else {
                fn(Element<I>(std::get<I*>(base), done)...);
            }
            ++done;
        }
        return done;
    }

    // Flags have one shared object; everything else sits side by side within a stretch.
    template <class A> [[gnu::always_inline]] static A& Element(A* base, size_t offset) noexcept {
        if constexpr (Pool<A>::kStorageless) {
            (void)offset;
            return *base;
        } else {
            return base[offset];
        }
    }

    // Members (the common case) are found through the filter's own rows, one lookup for all types.
    template <class A> [[gnu::always_inline]] A* FastGet(Entity e) const noexcept {
        static_assert(detail::Contains<A, I...>, "Filter::Get<A>: A is not in the filter's Inc<...> list");
        return _filter != nullptr ? static_cast<A*>(_filter->ComponentOf(e, _columns[kSlotOf<A>])) : nullptr;
    }

    [[noreturn, gnu::noinline, gnu::cold]] void ThrowMissing(std::string_view component, Entity e) const {
        if (_world == nullptr) {
            ThrowUnbound();
        }
        std::ostringstream message;
        message << "ecs::Filter<" << TypeName<Filter>() << ">::Get<" << component << ">: entity " << e;
        if (!_world->IsAlive(e)) {
            message << " is not alive (destroyed, possibly earlier in this loop, or a stale handle)";
        } else {
            message << " does not hold " << component << " (removed earlier in this loop?); use TryGet";
        }
        throw std::logic_error(message.str());
    }

    static void BindThunk(void* self, World& world) { static_cast<Filter*>(self)->Bind(world); }

    [[noreturn]] static void ThrowUnbound() {
        throw std::logic_error("ecs::Filter<" + std::string(TypeName<Filter>()) +
                               ">: not bound to a world yet (system filters are bound by Systems::Init)");
    }

    static uint32_t ColumnOf(const EntityFilter& shared, const PoolBase* pool) {
        const auto& include = shared.Include();
        return static_cast<uint32_t>(std::find(include.begin(), include.end(), pool) - include.begin());
    }

    World* _world = nullptr;
    EntityFilter* _filter = nullptr;
    std::tuple<Pool<I>*...> _pools{};
    std::array<uint32_t, sizeof...(I)> _columns{}; // column of each I in the shared filter's rows
};

template <class IncList, class ExcList> Filter<IncList, ExcList>& World::GetFilter() {
    using Typed = Filter<IncList, ExcList>;
    const uint32_t index = TypeIndex<FilterFamily>::Of<Typed>();
    if (index < _typedFilters.size() && _typedFilters[index] != nullptr) {
        return *static_cast<Typed*>(_typedFilters[index].get());
    }
    if (index >= _typedFilters.size()) {
        _typedFilters.resize(static_cast<size_t>(index) + 1);
    }
    auto typed = std::make_shared<Typed>(*this);
    _typedFilters[index] = typed;
    return *typed;
}

} // namespace engine::ecs
