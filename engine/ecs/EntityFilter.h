#pragma once

#include "engine/ecs/Entity.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine::ecs {

class PoolBase;
class World;

/// The world's shared list of the entities that hold every included component type and none of the
/// excluded ones. One exists per distinct include/exclude set; the world keeps it up to date on every
/// add and remove (it is never rebuilt).
///
/// Iteration and locking: while at least one iteration runs (lock count > 0), membership changes are
/// queued instead of applied, so an iteration sees exactly the members it started with, in the same
/// order: nothing appears, nothing vanishes. When the last iteration ends (also when it is left by an
/// exception) the queued entities are re-examined against the world as it is then and join or leave.
/// An entity destroyed during the iteration is still visited: `World::IsAlive` is false for it, its
/// components are gone (`TryGet` gives nullptr) and get-or-add on it throws std::logic_error.
///
/// Order: members are kept in a dense array; joining appends, leaving moves the last member into the
/// gap.
class EntityFilter {
public:
    class Iterator;
    /// End marker of the locking iteration.
    struct Sentinel {};
    class Range;

    EntityFilter(const World& world, std::vector<PoolBase*> include, std::vector<PoolBase*> exclude);
    EntityFilter(const EntityFilter&) = delete;
    EntityFilter& operator=(const EntityFilter&) = delete;

    size_t Size() const noexcept { return _members.size(); }
    bool Empty() const noexcept { return _members.empty(); }
    /// True for a current member (a stale handle of a member's index gives false).
    bool Contains(Entity e) const noexcept {
        return e.Index < _positions.size() && _positions[e.Index] != 0 &&
               _members[_positions[e.Index] - 1] == e;
    }

    /// Pools of the included and excluded types, ordered by type index.
    const std::vector<PoolBase*>& Include() const noexcept { return _include; }
    const std::vector<PoolBase*>& Exclude() const noexcept { return _exclude; }

    /// Nested locks count; membership changes wait until the count is back to zero.
    void Lock() noexcept { ++_lockCount; }
    void Unlock() noexcept {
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

    // Called by the world after a component of a type this filter names was added or removed.
    /// `e` may now match (an included type was added or an excluded one removed).
    void Reconsider(Entity e);
    /// `e` no longer matches (an included type was removed or an excluded one added).
    void Evict(Entity e);
    /// Fills an empty filter from the world's current state; used once when the world creates it.
    void Populate();

private:
    bool Matches(Entity e) const noexcept;
    void Append(Entity e);
    void RemoveAt(uint32_t position) noexcept;
    void Recheck(uint32_t index);
    void ApplyPending() noexcept;

    const World* _world;
    std::vector<PoolBase*> _include;
    std::vector<PoolBase*> _exclude;
    std::vector<Entity> _members;
    std::vector<uint32_t> _positions; // entity index -> position + 1, 0 = not a member
    std::vector<uint32_t> _pending;   // entity indices to re-examine when unlocked
    uint32_t _lockCount = 0;
};

/// Iterator that holds the filter's lock while it lives. Move-only, so there is exactly one unlock.
class EntityFilter::Iterator {
public:
    using value_type = Entity;
    using difference_type = std::ptrdiff_t;

    explicit Iterator(EntityFilter& filter) noexcept : _filter(&filter) {
        filter.Lock();
        _current = filter._members.data();
        _end = _current + filter._members.size();
    }
    Iterator(Iterator&& other) noexcept
        : _filter(std::exchange(other._filter, nullptr)), _current(other._current), _end(other._end) {}
    Iterator& operator=(Iterator&& other) noexcept {
        if (this != &other) {
            Release();
            _filter = std::exchange(other._filter, nullptr);
            _current = other._current;
            _end = other._end;
        }
        return *this;
    }
    ~Iterator() { Release(); }

    Entity operator*() const noexcept { return *_current; }
    Iterator& operator++() noexcept {
        ++_current;
        return *this;
    }
    void operator++(int) noexcept { ++_current; }
    friend bool operator==(const Iterator& it, Sentinel) noexcept { return it._current == it._end; }

private:
    void Release() noexcept {
        if (_filter != nullptr) {
            std::exchange(_filter, nullptr)->Unlock();
        }
    }

    EntityFilter* _filter;
    const Entity* _current;
    const Entity* _end;
};

/// Holds the filter's lock from construction to destruction; begin()/end() are plain pointers.
class EntityFilter::Range {
public:
    explicit Range(EntityFilter& filter) noexcept : _filter(filter) { filter.Lock(); }
    Range(const Range&) = delete;
    Range& operator=(const Range&) = delete;
    ~Range() { _filter.Unlock(); }

    const Entity* begin() const noexcept { return _filter._members.data(); }
    const Entity* end() const noexcept { return _filter._members.data() + _filter._members.size(); }
    size_t size() const noexcept { return _filter._members.size(); }

private:
    EntityFilter& _filter;
};

inline EntityFilter::Iterator EntityFilter::begin() {
    return Iterator(*this);
}
inline EntityFilter::Range EntityFilter::Iterate() {
    return Range(*this);
}

} // namespace engine::ecs
