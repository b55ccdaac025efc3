#include "engine/ecs/EntityFilter.h"

#include "engine/ecs/PoolBase.h"
#include "engine/ecs/World.h"

#include <algorithm>

namespace engine::ecs {

EntityFilter::EntityFilter(const World& world, std::vector<PoolBase*> include, std::vector<PoolBase*> exclude)
    : _world(&world), _include(std::move(include)), _exclude(std::move(exclude)) {
}

bool EntityFilter::Matches(Entity e) const noexcept {
    if (!_world->IsAlive(e)) {
        return false;
    }
    for (const PoolBase* pool : _include) {
        if (!pool->Has(e)) {
            return false;
        }
    }
    for (const PoolBase* pool : _exclude) {
        if (pool->Has(e)) {
            return false;
        }
    }
    return true;
}

void EntityFilter::Append(Entity e) {
    if (e.Index >= _positions.size()) {
        _positions.resize(static_cast<size_t>(e.Index) + 1);
    }
    _members.push_back(e);
    _positions[e.Index] = static_cast<uint32_t>(_members.size());
}

void EntityFilter::RemoveAt(uint32_t position) noexcept {
    const Entity removed = _members[position];
    const Entity last = _members.back();
    _members[position] = last;
    _positions[last.Index] = position + 1;
    _members.pop_back();
    _positions[removed.Index] = 0;
}

void EntityFilter::Reconsider(Entity e) {
    if (_lockCount != 0) {
        _pending.push_back(e.Index);
        return;
    }
    // Unlocked, the members are exactly the matching live entities, so the index alone tells
    // membership.
    if ((e.Index >= _positions.size() || _positions[e.Index] == 0) && Matches(e)) {
        Append(e);
    }
}

void EntityFilter::Evict(Entity e) {
    if (_lockCount != 0) {
        _pending.push_back(e.Index);
        return;
    }
    if (e.Index < _positions.size() && _positions[e.Index] != 0) {
        RemoveAt(_positions[e.Index] - 1);
    }
}

void EntityFilter::Recheck(uint32_t index) {
    // While locked the member at this index may have died, and its index may even hold a newer entity.
    const Entity live = _world->LiveEntityAt(index);
    if (index < _positions.size() && _positions[index] != 0) {
        const uint32_t position = _positions[index] - 1;
        if (_members[position] == live && Matches(live)) {
            return;
        }
        RemoveAt(position);
    }
    if (!live.IsNull() && Matches(live)) {
        Append(live);
    }
}

void EntityFilter::ApplyPending() noexcept {
    // Recheck never queues (the lock count is zero), so the queue is stable while it is walked.
    for (const uint32_t index : _pending) {
        Recheck(index);
    }
    _pending.clear();
}

void EntityFilter::Populate() {
    const auto smallest =
        std::min_element(_include.begin(), _include.end(),
                         [](const PoolBase* a, const PoolBase* b) { return a->Size() < b->Size(); });
    const PoolBase& pool = **smallest;
    for (size_t i = 0; i < pool.Size(); ++i) {
        const Entity e = pool.Entities()[i];
        if (Matches(e)) {
            Append(e);
        }
    }
}

} // namespace engine::ecs
