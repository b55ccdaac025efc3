#pragma once

#include "engine/ecs/Entity.h"
#include "engine/ecs/EntityTable.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine::ecs {

class EntityFilter;

/// The type-independent half of a component pool: which entities hold the component, where each
/// component lives, and which filters care about the type. The world owns one pool per component type
/// it has seen; pools live as long as the world, so pointers to them stay valid.
///
/// Whether an entity holds the type is one bit per entity index in the pool's own bit row (12.5 KB for
/// 100k entities, so the rows of the types a loop touches stay in cache); the pool also keeps the list
/// of holders and, for types with data, each holder's component address and place in that list.
///
/// Types without data (flags) keep no per-entity place: adding and removing a flag only changes the
/// entity's bit and its component count. Their holder list is kept lazily: it may hold stale entries
/// after a flag was removed anywhere but at the back, and is compacted the next time someone reads it.
class PoolBase {
public:
    PoolBase(std::string_view name, uint32_t typeIndex, EntityTable& table, void* shared, uint32_t elementSize)
        : _table(&table), _shared(shared), _name(name), _typeIndex(typeIndex), _elementSize(elementSize) {}
    PoolBase(const PoolBase&) = delete;
    PoolBase& operator=(const PoolBase&) = delete;
    virtual ~PoolBase() = default;

    std::string_view Name() const noexcept { return _name; }
    uint32_t TypeIndex() const noexcept { return _typeIndex; }
    /// Bytes from one component to the next in a chunk; 0 for flags (every holder shares one object).
    uint32_t ElementSize() const noexcept { return _elementSize; }

    size_t Size() const noexcept {
        if (_shared != nullptr) {
            // A flag's compacted entry list is exactly its holders; no count is kept on the hot paths.
            if (_stale) {
                Compact();
            }
            return _dense.size();
        }
        return _count;
    }
    bool Empty() const noexcept { return Size() == 0; }

    /// The entities holding the component (Size() of them). For types with data adding appends and
    /// removing moves the last entity into the gap; for flags the order is that of first arrival. For
    /// both, removing the last one keeps the order of the rest, so walking from the back while
    /// removing is a plain walk.
    const Entity* Entities() const noexcept {
        if (_stale) {
            Compact();
        }
        return _dense.data();
    }
    Entity Back() const noexcept { return Entities()[Size() - 1]; }

    /// False for the null handle, stale handles and entities that are not alive.
    bool Has(Entity e) const noexcept { return _table->Find(e) != nullptr && Holds(e.Index); }

    /// True if the entity at `index` holds the type. A holder's bit is cleared whenever it loses the
    /// type (also when it is destroyed), so a set bit always belongs to the index's live entity.
    [[gnu::always_inline]] bool Holds(uint32_t index) const noexcept {
        const size_t word = index / 64;
        return word < _heldWords && (_heldData[word] >> (index % 64) & 1) != 0;
    }

    /// Address of the component of the entity at `index`, which must hold one.
    void* AddressAt(uint32_t index) const noexcept {
        return _shared != nullptr ? _shared : _addresses[index];
    }

    /// Removes the component of `e`, which must hold it. Used by World::Destroy, which does not know
    /// the type.
    virtual void RemoveErased(Entity e) noexcept = 0;
    /// Per-index storage for every entity index below `indices` (never shrinks), so that an entity
    /// of any index the table holds adds this type without growing it.
    virtual void ReserveIndicesTo(size_t indices) = 0;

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
        _watched = true;
    }
    void AddExcludingFilter(EntityFilter* filter) noexcept {
        _excludedBy.push_back(filter);
        _watched = true;
    }
    /// Some filter names this type (one load on the add and remove paths instead of four).
    bool IsWatched() const noexcept { return _watched; }

protected:
    // Bit rows for entity indices below `indices`.
    void ReserveIndices(size_t indices) {
        if (indices > 0) {
            ReserveHeld(static_cast<uint32_t>(indices - 1));
        }
    }

    // The add path calls this before it changes anything: growing the bit rows may throw.
    [[gnu::always_inline]] void ReserveHeld(uint32_t index) {
        if (index / 64 >= _heldWords) [[unlikely]] {
            GrowHeld(index / 64);
        }
    }
    [[gnu::always_inline]] void SetHeld(uint32_t index) noexcept {
        _heldData[index / 64] |= uint64_t{1} << (index % 64);
    }
    [[gnu::always_inline]] void ClearHeld(uint32_t index) noexcept {
        _heldData[index / 64] &= ~(uint64_t{1} << (index % 64));
    }

    // Flags: the holder list, one entry per index at most (an index's bit in _listed says it has an
    // entry). Not stale: exactly the holders. Stale: a superset whose entries may name indices that
    // no longer hold the flag, or an older generation of the index.
    [[gnu::always_inline]] void AddFlag(Entity e) {
        ReserveHeld(e.Index);
        const size_t word = e.Index / 64;
        const uint64_t mask = uint64_t{1} << (e.Index % 64);
        if ((_listedData[word] & mask) == 0) [[unlikely]] {
            // The entries reserve room for every listed index, so this never allocates mid-frame.
            if (_dense.size() == _dense.capacity()) [[unlikely]] {
                _dense.reserve(std::max<size_t>(64, _dense.capacity() * 2));
            }
            _dense.push_back(e);
            _listedData[word] |= mask;
        }
        _heldData[word] |= mask;
    }
    [[gnu::always_inline]] void RemoveFlag(Entity e) noexcept {
        ClearHeld(e.Index);
        if (!_stale && _dense.back().Index == e.Index) {
            _dense.pop_back();
            _listedData[e.Index / 64] &= ~(uint64_t{1} << (e.Index % 64));
        } else {
            _stale = true;
        }
    }

    EntityTable* _table;
    // Types with data: per entity index the place in _dense and the component's address (null when
    // absent). The holders are the first _count entries of _dense, kept at full capacity so that
    // adding and removing are plain stores. Flags keep no count (see Size).
    std::vector<uint32_t> _positions;
    std::vector<void*> _addresses;
    mutable std::vector<Entity> _dense;
    size_t _count = 0;
    // The one object every entity shares for a type without storage (flags); null otherwise.
    void* _shared;

private:
    // Flags' listed row always has the held row's size, so one bound check serves both.
    [[gnu::noinline]] void GrowHeld(size_t word) {
        const size_t words = std::max(word + 1, _held.size() * 2);
        if (_shared != nullptr) {
            _listed.resize(words, 0);
            _listedData = _listed.data();
        }
        _held.resize(words, 0);
        _heldData = _held.data();
        _heldWords = _held.size();
    }
    // Drops stale entries and brings generations up to date, keeping the order of the rest.
    [[gnu::noinline]] void Compact() const noexcept {
        size_t kept = 0;
        for (const Entity entry : _dense) {
            const EntityTable::Record& record = _table->At(entry.Index);
            if (record.IsAlive() && Holds(entry.Index)) {
                _dense[kept++] = Entity{entry.Index, record.Generation};
            } else {
                _listed[entry.Index / 64] &= ~(uint64_t{1} << (entry.Index % 64));
            }
        }
        _dense.resize(kept);
        _stale = false;
    }

    std::vector<uint64_t> _held; // one bit per entity index that holds the type
    uint64_t* _heldData = nullptr;
    size_t _heldWords = 0;
    mutable std::vector<uint64_t> _listed; // flags: one bit per entity index with an entry in _dense
    uint64_t* _listedData = nullptr;
    mutable bool _stale = false;
    bool _watched = false;
    std::string_view _name;
    uint32_t _typeIndex;
    uint32_t _elementSize;
    std::vector<EntityFilter*> _includedBy;
    std::vector<uint32_t> _includedColumns;
    std::vector<EntityFilter*> _excludedBy;
};

} // namespace engine::ecs
