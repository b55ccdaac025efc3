#pragma once

#include "engine/ecs/Entity.h"
#include "engine/ecs/EntityFilter.h"
#include "engine/ecs/EntityTable.h"
#include "engine/ecs/Exc.h"
#include "engine/ecs/Inc.h"
#include "engine/ecs/Pool.h"
#include "engine/ecs/TypeIndex.h"
#include "engine/ecs/TypeName.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

namespace engine::ecs {

template <class IncList, class ExcList> class Filter;

/// Entities, their components and the filters over them.
///
/// Components are plain values of any default-constructible type (std::vector and std::string members
/// are fine). Every call that changes components updates the filters at once, except filters that are
/// being iterated (see EntityFilter).
///
/// Not thread-safe; component constructors and destructors must not call back into the world.
/// Destroy every Systems running on a world before the world.
class World {
public:
    World() = default;
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// A new entity without components; add its first component at once (an entity whose last
    /// component is removed is destroyed, but one that never had a component lives until Destroy).
    /// Throws std::length_error when every one of the 2^32 - 1 indices is in use.
    Entity NewEntity();

    /// Room for `count` more entities, so that level loads do not grow the world step by step. The
    /// typed form also makes room for `count` more components of each listed type. Never shrinks;
    /// handles and component references stay valid.
    void Reserve(size_t count);
    template <class... T> void Reserve(size_t count) {
        Reserve(count);
        (GetPool<T>().Reserve(_table.Size() + count, count), ...);
        ReserveFilters({&GetPool<T>()...}, count);
    }

    /// False for null, destroyed and stale handles.
    bool IsAlive(Entity e) const noexcept { return _table.Find(e) != nullptr; }

    /// Removes every component of `e` (filters updated) and frees its index for reuse with a higher
    /// generation. No-op for dead or stale handles.
    void Destroy(Entity e);

    /// Get-or-add: the component T of `e`, added value-initialised (all fields zero, empty or false) if
    /// `e` has none. Adding updates filter membership at once. The reference stays valid until T is
    /// removed from `e` or `e` is destroyed (see Pool).
    /// Throws std::logic_error if `e` is null, destroyed or stale.
    template <class T> [[gnu::always_inline]] T& Get(Entity e) {
        Pool<T>& pool = GetPool<T>();
        EntityTable::Record* record = _table.Find(e);
        if (record == nullptr) [[unlikely]] {
            ThrowNotAlive("Get", TypeName<T>(), e);
        }
        if (pool.Holds(e.Index)) {
            return pool.At(e.Index);
        }
        return Add(pool, e, *record);
    }

    /// The component T of `e`, or nullptr if it has none or `e` is not alive. Never adds.
    template <class T> T* TryGet(Entity e) noexcept {
        Pool<T>* pool = FindPool<T>();
        return pool != nullptr ? pool->TryGet(e) : nullptr;
    }
    template <class T> const T* TryGet(Entity e) const noexcept {
        return const_cast<World*>(this)->TryGet<T>(e);
    }

    /// False for entities without T and for dead or stale handles.
    template <class T> bool Has(Entity e) const noexcept {
        const Pool<T>* pool = FindPool<T>();
        return pool != nullptr && pool->Has(e);
    }

    /// Removes T from `e` (filters updated); removing the last component destroys `e`. No-op if `e` has
    /// no T or is not alive.
    template <class T> [[gnu::always_inline]] void Del(Entity e) {
        Pool<T>* pool = FindPool<T>();
        if (pool == nullptr) {
            return;
        }
        EntityTable::Record* record = _table.Find(e);
        if (record == nullptr || !pool->Holds(e.Index)) {
            return;
        }
        pool->Remove(e);
        if (pool->IsWatched()) {
            NotifyRemoved(*pool, e);
        }
        if (--record->State == EntityTable::kAlive) {
            Release(e.Index);
        }
    }

    /// Number of live entities.
    size_t EntityCount() const noexcept { return _alive; }
    /// Number of components `e` holds; 0 if it is not alive.
    size_t ComponentCount(Entity e) const noexcept {
        const EntityTable::Record* record = _table.Find(e);
        return record != nullptr ? record->Components() : 0;
    }

    /// For tools: every component type this world has seen (in the order first seen), with the number
    /// of entities holding it now.
    void ForEachComponentType(const std::function<void(std::string_view name, size_t count)>& visit) const;
    /// Entities holding a component whose TypeName is `typeName`; 0 for a name never seen. Types that
    /// share an unqualified name are counted together.
    size_t CountOf(std::string_view typeName) const;

    /// The shared filter for this include/exclude set, created on first use (filled from the current
    /// state) and kept up to date from then on. Same set, same filter: `Inc<A, B>` and `Inc<B, A>` share
    /// one membership list. Defined in Filter.h.
    template <class IncList, class ExcList = Exc<>> Filter<IncList, ExcList>& GetFilter();

    /// The shared membership list for these pools (order and duplicates do not matter).
    /// Throws std::logic_error if `include` is empty or a type is both included and excluded.
    EntityFilter& GetEntityFilter(std::vector<PoolBase*> include, std::vector<PoolBase*> exclude);

    /// The storage of T, created on first use. Pools live as long as the world.
    template <class T> Pool<T>& GetPool() {
        const uint32_t index = TypeIndex<ComponentFamily>::Of<T>();
        if (index < _poolCount && _poolData[index] != nullptr) [[likely]] {
            return static_cast<Pool<T>&>(*_poolData[index]);
        }
        return CreatePool<T>(index);
    }

    /// The live entity at `index`, or null.
    Entity LiveEntityAt(uint32_t index) const noexcept { return _table.LiveAt(index); }

private:
    struct ComponentFamily;
    struct FilterFamily;
    template <class IncList, class ExcList> friend class Filter;

    template <class T> Pool<T>* FindPool() const noexcept {
        const uint32_t index = TypeIndex<ComponentFamily>::Of<T>();
        return index < _poolCount ? static_cast<Pool<T>*>(_poolData[index]) : nullptr;
    }

    template <class T> [[gnu::noinline]] Pool<T>& CreatePool(uint32_t index) {
        if (index >= _pools.size()) {
            _pools.resize(static_cast<size_t>(index) + 1);
            _poolTable.resize(_pools.size(), nullptr);
        }
        _poolOrder.reserve(_poolOrder.size() + 1);
        _pools[index] = std::make_unique<Pool<T>>(index, _table);
        _pools[index]->ReserveIndicesTo(_table.Capacity()); // as FollowTable does for the others
        _poolOrder.push_back(_pools[index].get());
        _poolTable[index] = _pools[index].get();
        _poolCount = _poolTable.size();
        _poolData = _poolTable.data();
        return static_cast<Pool<T>&>(*_pools[index]);
    }

    template <class T> [[gnu::always_inline]] T& Add(Pool<T>& pool, Entity e, EntityTable::Record& record) {
        T& component = pool.Emplace(e);
        ++record.State;
        if (pool.IsWatched()) {
            NotifyAdded(pool, e, &component);
        }
        return component;
    }

    // Filter updates stay out of line: one shared copy for all types keeps Get and Del small.
    [[gnu::noinline]] static void NotifyAdded(const PoolBase& pool, Entity e, void* component) {
        const std::vector<EntityFilter*>& including = pool.IncludedBy();
        for (size_t i = 0; i < including.size(); ++i) {
            including[i]->OnIncludedAdded(e, pool.IncludedColumns()[i], component);
        }
        for (EntityFilter* filter : pool.ExcludedBy()) {
            filter->OnExcludedAdded(e);
        }
    }
    [[gnu::noinline]] static void NotifyRemoved(const PoolBase& pool, Entity e) {
        NotifyIncludedRemoved(pool, e);
        for (EntityFilter* filter : pool.ExcludedBy()) {
            filter->OnExcludedRemoved(e);
        }
    }

    static void NotifyIncludedRemoved(const PoolBase& pool, Entity e) {
        const std::vector<EntityFilter*>& including = pool.IncludedBy();
        for (size_t i = 0; i < including.size(); ++i) {
            including[i]->OnIncludedRemoved(e, pool.IncludedColumns()[i]);
        }
    }

    // Room in every filter the new entities could join: those that include nothing but `pools`.
    void ReserveFilters(std::initializer_list<const PoolBase*> pools, size_t count);
    // The table has grown: pools and filters make room for its new indices at once, so that an
    // entity taking one of them (an event made in a frame) grows nothing.
    void FollowTable(size_t capacity);
    void Release(uint32_t index) noexcept;
    [[noreturn]] void ThrowNotAlive(std::string_view call, std::string_view typeName, Entity e) const;

    // Declaration order matters for destruction: typed filters and filters point into the pools,
    // pools into the table.
    EntityTable _table;
    std::vector<uint32_t> _free; // reusable indices, last freed first
    size_t _alive = 0;
    std::vector<std::unique_ptr<PoolBase>> _pools; // by component type index
    std::vector<PoolBase*> _poolOrder;             // in the order first seen
    // By component type index, as raw pointers with the count beside them, for the hot paths.
    std::vector<PoolBase*> _poolTable;
    PoolBase** _poolData = nullptr;
    size_t _poolCount = 0;
    std::vector<std::unique_ptr<EntityFilter>> _filters;
    std::vector<std::shared_ptr<void>> _typedFilters; // by filter type index
};

} // namespace engine::ecs

#include "engine/ecs/Filter.h"
