#pragma once

#include "engine/ecs/EntityFilter.h"
#include "engine/ecs/Exc.h"
#include "engine/ecs/ISystem.h"
#include "engine/ecs/Inc.h"
#include "engine/ecs/TypeIndex.h"
#include "engine/ecs/World.h"

#include <memory>
#include <stdexcept>
#include <string>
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
    explicit Filter(ISystem* owner) { owner->RegisterFilter(this, &BindThunk); }
    /// Bound at once to `world`'s shared filter.
    explicit Filter(World& world) { Bind(world); }

    /// Locking iteration. Throws std::logic_error if the filter is not bound yet.
    EntityFilter::Iterator begin() { return Shared().begin(); }
    EntityFilter::Sentinel end() const noexcept { return {}; }
    /// A range that holds the lock while it lives. Throws std::logic_error if not bound.
    EntityFilter::Range Iterate() { return Shared().Iterate(); }

    /// Fast access to an included component of `e`. It has the same get-or-add meaning as
    /// World::Get: if the component was removed earlier in the same loop it is added again
    /// (value-initialised); if `e` was destroyed it throws std::logic_error. Use TryGet where that
    /// can happen.
    template <class A> A& Get(Entity e) {
        static_assert(detail::Contains<A, I...>, "Filter::Get<A>: A is not in the filter's Inc<...> list");
        Pool<A>* pool = std::get<Pool<A>*>(_pools);
        if (pool == nullptr) {
            ThrowUnbound();
        }
        if (A* component = pool->TryGet(e)) {
            return *component;
        }
        return _world->Get<A>(e);
    }

    /// The included component of `e`, or nullptr if `e` no longer holds it (or is not alive).
    template <class A> A* TryGet(Entity e) noexcept {
        static_assert(detail::Contains<A, I...>, "Filter::TryGet<A>: A is not in the filter's Inc<...> list");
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
        _pools = std::tuple<Pool<I>*...>{&world.GetPool<I>()...};
        _filter = &world.GetEntityFilter({&world.GetPool<I>()...}, {&world.GetPool<E>()...});
        _world = &world;
    }

private:
    static void BindThunk(void* self, World& world) { static_cast<Filter*>(self)->Bind(world); }

    [[noreturn]] static void ThrowUnbound() {
        throw std::logic_error("ecs::Filter<" + std::string(TypeName<Filter>()) +
                               ">: not bound to a world yet (system filters are bound by Systems::Init)");
    }

    World* _world = nullptr;
    EntityFilter* _filter = nullptr;
    std::tuple<Pool<I>*...> _pools{};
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
