#pragma once

#include "engine/ecs/Entity.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine::ecs {

class EntityFilter;

/// The type-independent half of a component pool: which entities hold the component (a sparse array
/// indexed by entity index plus a dense array of entities) and which filters care about the type.
/// The world owns one pool per component type it has seen; pools live as long as the world, so
/// pointers to them stay valid.
class PoolBase {
public:
    /// Where an entity's component lives. Generation 0 marks "no component" (0 is never handed out).
    struct SparseEntry {
        uint32_t Slot = 0;
        uint32_t Generation = 0;
    };

    PoolBase(std::string_view name, uint32_t typeIndex) : _name(name), _typeIndex(typeIndex) {}
    PoolBase(const PoolBase&) = delete;
    PoolBase& operator=(const PoolBase&) = delete;
    virtual ~PoolBase() = default;

    std::string_view Name() const noexcept { return _name; }
    uint32_t TypeIndex() const noexcept { return _typeIndex; }

    size_t Size() const noexcept { return _dense.size(); }
    bool Empty() const noexcept { return _dense.empty(); }

    /// The entities holding the component, in dense order. Adding appends; removing moves the last
    /// entity into the gap, so removing from the back keeps the order of the rest.
    const Entity* Entities() const noexcept { return _dense.data(); }
    Entity Back() const noexcept { return _dense.back(); }

    /// False for the null handle and for stale handles (the slot now belongs to a newer entity).
    bool Has(Entity e) const noexcept {
        return e.Index < _sparse.size() && _sparse[e.Index].Generation == e.Generation && e.Generation != 0;
    }

    /// Removes the component of `e`, which must hold it. Used by World::Destroy, which does not know
    /// the type.
    virtual void RemoveErased(Entity e) noexcept = 0;

    /// Filters whose include (exclude) list names this type; kept by the world.
    std::vector<EntityFilter*>& IncludedBy() noexcept { return _includedBy; }
    std::vector<EntityFilter*>& ExcludedBy() noexcept { return _excludedBy; }

protected:
    void EnsureSparse(uint32_t index) {
        if (index >= _sparse.size()) {
            _sparse.resize(static_cast<size_t>(index) + 1);
        }
    }

    std::vector<SparseEntry> _sparse;
    std::vector<Entity> _dense;

private:
    std::string_view _name;
    uint32_t _typeIndex;
    std::vector<EntityFilter*> _includedBy;
    std::vector<EntityFilter*> _excludedBy;
};

} // namespace engine::ecs
