#pragma once

#include "engine/ecs/Entity.h"
#include "engine/ecs/EntityTable.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine::ecs {

class PoolBase;

/// The world's shared list of the entities that hold every included component type and none of the
/// excluded ones. One exists per distinct include/exclude set; the world keeps it up to date on every
/// add and remove (it is never rebuilt).
///
/// Iteration and locking: while at least one iteration runs (lock count > 0), membership changes are
/// queued instead of applied, so an iteration sees exactly the members it started with, in the same
/// order: nothing appears, nothing vanishes. When the last iteration ends (also when it is left by an
/// exception) the queued entities are re-examined against the world as it is then and join or leave.
/// An entity destroyed during the iteration is still visited: `World::IsAlive` is false for it and its
/// components are gone (`TryGet` gives nullptr, Filter::Get and World::Get throw std::logic_error).
///
/// Storage: one row per member, [entity, address of each included component in Include() order], so
/// that typed access during iteration reads the row instead of looking the entity up in every pool.
/// The iterators mark the row they are visiting (restoring the outer loop's mark when they end), so
/// access to the visited entity needs no lookup at all; other members go through an index -> row map.
/// Component addresses are stable (see Pool), and while the filter is locked a member's row follows
/// the removal (address cleared) and re-adding (new address) of its included components. Joining
/// appends a row; leaving moves the last row into the gap.
///
/// Entities made together usually get their components side by side in every pool, so the rows also
/// keep one bit each that says whether the row's components directly follow the previous row's in
/// every column. Filter::Each walks such stretches as plain arrays, without a pointer per component.
class EntityFilter {
public:
    class RowIterator;
    class Iterator;
    /// End marker of both iterations.
    struct Sentinel {};
    class Range;
    template <class IncList, class ExcList> friend class Filter;

    /// Built by the world (World::GetEntityFilter), which registers it with the pools.
    EntityFilter(const EntityTable& table, std::vector<PoolBase*> include, std::vector<PoolBase*> exclude);
    EntityFilter(const EntityFilter&) = delete;
    EntityFilter& operator=(const EntityFilter&) = delete;

    size_t Size() const noexcept { return _count; }
    bool Empty() const noexcept { return _count == 0; }
    /// True for a listed entity (a stale handle of a listed index gives false).
    bool Contains(Entity e) const noexcept {
        return e.Index < _positions.size() && _positions[e.Index] != 0 &&
               Row(_positions[e.Index] - 1)[0] == Pack(e);
    }

    /// Pools of the included and excluded types, ordered by type index.
    const std::vector<PoolBase*>& Include() const noexcept { return _include; }
    const std::vector<PoolBase*>& Exclude() const noexcept { return _exclude; }

    /// Nested locks count; membership changes wait until the count is back to zero.
    void Lock() noexcept { ++_lockCount; }
    [[gnu::always_inline]] void Unlock() noexcept {
        if (--_lockCount == 0 && !_pending.empty()) {
            ApplyPending();
        }
    }
    bool IsLocked() const noexcept { return _lockCount != 0; }

    /// Locking iteration: the iterator holds the lock from begin() until it is destroyed.
    Iterator begin();
    Sentinel end() const noexcept { return {}; }
    /// A range that holds the lock while it lives: `for (Entity e : filter.Iterate())`.
    Range Iterate();

    /// The address in `column` of `e`'s row; nullptr if `e` is not listed (with this generation) or
    /// lost that component while the filter was locked.
    [[gnu::always_inline]] void* ComponentOf(Entity e, uint32_t column) const noexcept {
        // The row the loop is visiting first: no lookup at all.
        if (_cursor != 0) {
            const uint64_t* current = reinterpret_cast<const uint64_t*>(_cursor);
            if (current[0] == Pack(e)) {
                return reinterpret_cast<void*>(current[1 + column]);
            }
        }
        if (e.Index >= _positions.size()) {
            return nullptr;
        }
        const uint32_t position = _positions[e.Index];
        if (position == 0) {
            return nullptr;
        }
        const uint64_t* row = Row(position - 1);
        return row[0] == Pack(e) ? reinterpret_cast<void*>(row[1 + column]) : nullptr;
    }

    // Called by the world after a component of a type this filter names was added or removed (the
    // entity's bits already tell the new state). Unlocked, the rows are exactly the matching live
    // entities, so an add of an included type (or removal of an excluded one) can only make the
    // entity join, and the reverse only leave.
    [[gnu::always_inline]] void OnIncludedAdded(Entity e, uint32_t column, void* component) {
        if (_lockCount != 0) [[unlikely]] {
            QueueIncludedAdded(e, column, component);
        } else if (Matches(e.Index)) {
            Append(e);
        }
    }
    [[gnu::always_inline]] void OnIncludedRemoved(Entity e, uint32_t column) {
        if (_lockCount != 0) [[unlikely]] {
            QueueIncludedRemoved(e, column);
        } else {
            Leave(e);
        }
    }
    [[gnu::always_inline]] void OnExcludedAdded(Entity e) {
        if (_lockCount != 0) [[unlikely]] {
            Queue(e);
        } else {
            Leave(e);
        }
    }
    [[gnu::always_inline]] void OnExcludedRemoved(Entity e) {
        if (_lockCount != 0) [[unlikely]] {
            Queue(e);
        } else if (Matches(e.Index)) {
            Append(e);
        }
    }
    /// Room for `members` more members on entity indices below `indices`. Never shrinks.
    void Reserve(size_t indices, size_t members);
    /// Fills an empty filter from the world's current state; used once when the world creates it.
    void Populate();

private:
    static constexpr size_t FirstRoom = 64; // members and queued changes a new filter has room for
    static_assert(sizeof(void*) == sizeof(uint64_t), "rows keep addresses in 64-bit words");

    static uint64_t Pack(Entity e) noexcept { return static_cast<uint64_t>(e.Generation) << 32 | e.Index; }
    static Entity Unpack(uint64_t word) noexcept {
        return {static_cast<uint32_t>(word), static_cast<uint32_t>(word >> 32)};
    }

    const uint64_t* Row(uint32_t position) const noexcept {
        return _rows.data() + size_t{position} * _stride;
    }
    uint64_t* Row(uint32_t position) noexcept { return _rows.data() + size_t{position} * _stride; }

    // Every component of the row at `position` directly follows the previous row's in its pool.
    bool FollowsPrevious(uint32_t position) const noexcept {
        if (position == 0) {
            return false;
        }
        const uint64_t* row = Row(position);
        const uint64_t* previous = row - _stride;
        for (uint32_t column = 0; column + 1 < _stride; ++column) {
            if (previous[1 + column] == 0 || row[1 + column] != previous[1 + column] + _sizes[column]) {
                return false;
            }
        }
        return true;
    }
    // Brings the stretch bits of the rows at `position` and after it up to date with the row's contents.
    void Relink(uint32_t position) noexcept {
        SetBreak(position, !FollowsPrevious(position));
        if (position + 1 < _count) {
            SetBreak(position + 1, !FollowsPrevious(position + 1));
        }
    }
    void SetBreak(uint32_t position, bool broken) noexcept {
        const uint64_t bit = uint64_t{1} << (position % 64);
        _breaks[position / 64] = broken ? _breaks[position / 64] | bit : _breaks[position / 64] & ~bit;
    }
    // The row of `e` if it is listed (with this generation), else nullptr.
    uint64_t* RowOf(Entity e) noexcept {
        if (e.Index >= _positions.size() || _positions[e.Index] == 0) {
            return nullptr;
        }
        uint64_t* row = Row(_positions[e.Index] - 1);
        return row[0] == Pack(e) ? row : nullptr;
    }

    // The live entity at `index` holds every included type and no excluded one.
    bool Matches(uint32_t index) const noexcept;

    [[gnu::always_inline]] void Leave(Entity e) noexcept {
        if (e.Index < _positions.size() && _positions[e.Index] != 0) {
            RemoveAt(_positions[e.Index] - 1);
        }
    }
    [[gnu::always_inline]] void Append(Entity e) {
        if (e.Index >= _positions.size() || (_count + 1) * _stride > _rows.size()) [[unlikely]] {
            Grow(e.Index);
        }
        FillRow(Row(static_cast<uint32_t>(_count)), e);
        ++_count;
        _positions[e.Index] = static_cast<uint32_t>(_count);
        SetBreak(static_cast<uint32_t>(_count - 1), !FollowsPrevious(static_cast<uint32_t>(_count - 1)));
    }
    [[gnu::always_inline]] void RemoveAt(uint32_t position) noexcept {
        const uint32_t last = static_cast<uint32_t>(_count - 1);
        uint64_t* row = Row(position);
        const uint32_t removed = static_cast<uint32_t>(row[0]);
        if (position != last) {
            const uint64_t* from = Row(last);
            for (uint32_t word = 0; word < _stride; ++word) {
                row[word] = from[word];
            }
            _positions[static_cast<uint32_t>(row[0])] = position + 1;
        }
        --_count;
        _positions[removed] = 0;
        if (position != last) {
            Relink(position);
        }
    }
    void FillRow(uint64_t* row, Entity e) const noexcept;
    [[gnu::noinline]] void Grow(uint32_t index);
    void QueueIncludedAdded(Entity e, uint32_t column, void* component);
    void QueueIncludedRemoved(Entity e, uint32_t column);
    void Queue(Entity e);
    void Recheck(uint32_t index);
    void ApplyPending() noexcept;

    const EntityTable* _table;
    std::vector<PoolBase*> _include;
    std::vector<PoolBase*> _exclude;
    uint32_t _stride;            // words per row: 1 + included types
    std::vector<uint64_t> _rows; // the first _count rows are used; kept at full capacity
    std::vector<uint32_t> _sizes;   // per column: the pool's ElementSize
    std::vector<uint64_t> _breaks;  // per row: set when it does not follow on from the previous row
    // Bumped whenever a row's addresses change while locked, so that Each notices mid-stretch.
    uint32_t _edits = 0;
    size_t _count = 0;
    std::vector<uint32_t> _positions; // entity index -> row + 1, 0 = not listed
    std::vector<uint32_t> _pending;   // entity indices to re-examine when unlocked
    uint32_t _lockCount = 0;
    // Address of the row the innermost iteration is visiting, 0 if none. An integer, not a pointer:
    // writing it in every loop step must not make the compiler reload every pointer.
    mutable uint64_t _cursor = 0;
};

/// Walks the rows without owning the lock (the Range or Iterator around it does).
class EntityFilter::RowIterator {
public:
    using value_type = Entity;
    using difference_type = std::ptrdiff_t;

    RowIterator() noexcept = default;
    explicit RowIterator(const EntityFilter& filter) noexcept
        : _filter(&filter), _row(filter._rows.data()),
          _end(filter._rows.data() + filter._count * filter._stride), _stride(filter._stride) {}

    Entity operator*() const noexcept {
        _filter->_cursor = reinterpret_cast<uint64_t>(_row);
        return Unpack(*_row);
    }
    RowIterator& operator++() noexcept {
        _row += _stride;
        return *this;
    }
    void operator++(int) noexcept { _row += _stride; }
    friend bool operator==(const RowIterator& it, Sentinel) noexcept { return it._row == it._end; }

private:
    const EntityFilter* _filter = nullptr;
    const uint64_t* _row = nullptr;
    const uint64_t* _end = nullptr;
    uint32_t _stride = 1;
};

/// Iterator that holds the filter's lock while it lives. Move-only, so there is exactly one unlock.
class EntityFilter::Iterator {
public:
    using value_type = Entity;
    using difference_type = std::ptrdiff_t;

    explicit Iterator(EntityFilter& filter) noexcept
        : _filter((filter.Lock(), &filter)), _outerCursor(filter._cursor), _rows(filter) {}
    Iterator(Iterator&& other) noexcept
        : _filter(std::exchange(other._filter, nullptr)), _outerCursor(other._outerCursor),
          _rows(other._rows) {}
    Iterator& operator=(Iterator&& other) noexcept {
        if (this != &other) {
            Release();
            _filter = std::exchange(other._filter, nullptr);
            _outerCursor = other._outerCursor;
            _rows = other._rows;
        }
        return *this;
    }
    [[gnu::always_inline]] ~Iterator() { Release(); }

    Entity operator*() const noexcept { return *_rows; }
    Iterator& operator++() noexcept {
        ++_rows;
        return *this;
    }
    void operator++(int) noexcept { ++_rows; }
    friend bool operator==(const Iterator& it, Sentinel end) noexcept { return it._rows == end; }

private:
    // Inlined so that the iterator can live in registers during the loop.
    [[gnu::always_inline]] void Release() noexcept {
        if (_filter != nullptr) {
            // Back to the outer loop's row (or none) before unlocking may move the rows.
            _filter->_cursor = _outerCursor;
            std::exchange(_filter, nullptr)->Unlock();
        }
    }

    EntityFilter* _filter;
    uint64_t _outerCursor;
    RowIterator _rows;
};

/// Holds the filter's lock from construction to destruction.
class EntityFilter::Range {
public:
    explicit Range(EntityFilter& filter) noexcept : _filter(filter), _outerCursor(filter._cursor) {
        filter.Lock();
    }
    Range(const Range&) = delete;
    Range& operator=(const Range&) = delete;
    [[gnu::always_inline]] ~Range() {
        _filter._cursor = _outerCursor;
        _filter.Unlock();
    }

    RowIterator begin() const noexcept { return RowIterator(_filter); }
    Sentinel end() const noexcept { return {}; }
    size_t size() const noexcept { return _filter.Size(); }

private:
    EntityFilter& _filter;
    uint64_t _outerCursor;
};

inline EntityFilter::Iterator EntityFilter::begin() {
    return Iterator(*this);
}
inline EntityFilter::Range EntityFilter::Iterate() {
    return Range(*this);
}

} // namespace engine::ecs
