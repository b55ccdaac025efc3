#pragma once

#include "engine/ecs/Entity.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine::ecs {

class EntityFilter;

/// The type-independent half of a component pool: which entities hold the component, where each
/// component lives, and which filters care about the type. The world owns one pool per component type
/// it has seen; pools live as long as the world, so pointers to them stay valid.
class PoolBase {
public:
    PoolBase(std::string_view name, uint32_t typeIndex) : _name(name), _typeIndex(typeIndex) {}
    PoolBase(const PoolBase&) = delete;
    PoolBase& operator=(const PoolBase&) = delete;
    virtual ~PoolBase() = default;

    std::string_view Name() const noexcept { return _name; }
    uint32_t TypeIndex() const noexcept { return _typeIndex; }

    size_t Size() const noexcept { return _count; }
    bool Empty() const noexcept { return _count == 0; }

    /// The entities holding the component, in dense order. Adding appends; removing moves the last
    /// entity into the gap, so removing from the back keeps the order of the rest.
    const Entity* Entities() const noexcept { return _dense.data(); }
    Entity Back() const noexcept { return _dense[_count - 1]; }

    /// False for the null handle and for stale handles (the slot now belongs to a newer entity).
    bool Has(Entity e) const noexcept {
        return e.Index < _slots.size() && _slots[e.Index].Generation == e.Generation && e.Generation != 0;
    }

    /// Address of the component of the entity at `index`, which must hold one.
    void* AddressAt(uint32_t index) const noexcept {
        return _shared != nullptr ? _shared : _addresses[index];
    }

    /// Removes the component of `e`, which must hold it. Used by World::Destroy, which does not know
    /// the type.
    virtual void RemoveErased(Entity e) noexcept = 0;

    /// Filters whose include (exclude) list names this type, in the order they were created.
    const std::vector<EntityFilter*>& IncludedBy() const noexcept { return _includedBy; }
    const std::vector<EntityFilter*>& ExcludedBy() const noexcept { return _excludedBy; }
    /// For each filter of IncludedBy(), the column of this type in that filter's rows.
    const std::vector<uint32_t>& IncludedColumns() const noexcept { return _includedColumns; }

    // Registration by the world when it creates a filter. Reserve first so that adding cannot fail
    // half-way.
    void ReserveFilters() {
        _includedBy.reserve(_includedBy.size() + 1);
        _includedColumns.reserve(_includedColumns.size() + 1);
        _excludedBy.reserve(_excludedBy.size() + 1);
    }
    void AddIncludingFilter(EntityFilter* filter, uint32_t column) noexcept {
        _includedBy.push_back(filter);
        _includedColumns.push_back(column);
    }
    void AddExcludingFilter(EntityFilter* filter) noexcept { _excludedBy.push_back(filter); }

protected:
    // Per entity index: the generation of the entity holding the component (0 = none) with its place
    // in _dense (together, so that adding and removing touch one cache line), and apart from them the
    // component's address (stored types only; null when absent).
    struct Slot {
        uint32_t Generation;
        uint32_t Position;
    };
    std::vector<Slot> _slots;
    std::vector<void*> _addresses;
    // The holders in dense order: the first _count entries. Kept at full capacity so that adding and
    // removing are plain stores.
    std::vector<Entity> _dense;
    size_t _count = 0;
    // The one object every entity shares for a type without storage (flags); null otherwise.
    void* _shared = nullptr;

private:
    std::string_view _name;
    uint32_t _typeIndex;
    std::vector<EntityFilter*> _includedBy;
    std::vector<uint32_t> _includedColumns;
    std::vector<EntityFilter*> _excludedBy;
};

} // namespace engine::ecs
