#include "engine/ecs/EntityFilter.h"

#include "engine/ecs/PoolBase.h"
#include "engine/ecs/World.h"

#include <algorithm>

namespace engine::ecs {

EntityFilter::EntityFilter(const World& world, std::vector<PoolBase*> include, std::vector<PoolBase*> exclude)
    : _world(&world), _include(std::move(include)), _exclude(std::move(exclude)),
      _stride(static_cast<uint32_t>(_include.size() + 1)) {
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

void EntityFilter::FillRow(uint64_t* row, Entity e) const noexcept {
    row[0] = Pack(e);
    for (size_t column = 0; column < _include.size(); ++column) {
        row[1 + column] = reinterpret_cast<uint64_t>(_include[column]->AddressAt(e.Index));
    }
}

void EntityFilter::Grow(uint32_t index) {
    if (index >= _positions.size()) {
        _positions.resize(static_cast<size_t>(index) + 1);
    }
    if ((_count + 1) * _stride > _rows.size()) {
        _rows.resize(std::max<size_t>(64, _count * 2) * _stride);
    }
}

void EntityFilter::Append(Entity e) {
    if (e.Index >= _positions.size() || (_count + 1) * _stride > _rows.size()) {
        Grow(e.Index);
    }
    FillRow(Row(static_cast<uint32_t>(_count)), e);
    ++_count;
    _positions[e.Index] = static_cast<uint32_t>(_count);
}

void EntityFilter::RemoveAt(uint32_t position) noexcept {
    const uint32_t last = static_cast<uint32_t>(_count - 1);
    const uint32_t removed = Unpack(Row(position)[0]).Index;
    if (position != last) {
        std::copy_n(Row(last), _stride, Row(position));
        _positions[Unpack(Row(position)[0]).Index] = position + 1;
    }
    --_count;
    _positions[removed] = 0;
}

void EntityFilter::Reconsider(Entity e) {
    // Unlocked, the rows are exactly the matching live entities, so the index alone tells membership.
    if ((e.Index >= _positions.size() || _positions[e.Index] == 0) && Matches(e)) {
        Append(e);
    }
}

void EntityFilter::Leave(Entity e) noexcept {
    if (e.Index < _positions.size() && _positions[e.Index] != 0) {
        RemoveAt(_positions[e.Index] - 1);
    }
}

void EntityFilter::OnIncludedAdded(Entity e, uint32_t column, void* component) {
    if (_lockCount != 0) {
        // Listed, lost this component earlier in the loop and got it back: follow its new address.
        if (uint64_t* row = RowOf(e)) {
            row[1 + column] = reinterpret_cast<uint64_t>(component);
        }
        _pending.push_back(e.Index);
        return;
    }
    Reconsider(e);
}

void EntityFilter::OnIncludedRemoved(Entity e, uint32_t column) {
    if (_lockCount != 0) {
        // The row stays until the loop ends, but it must not point at freed (soon reused) storage.
        if (uint64_t* row = RowOf(e)) {
            row[1 + column] = 0;
        }
        _pending.push_back(e.Index);
        return;
    }
    Leave(e);
}

void EntityFilter::OnExcludedAdded(Entity e) {
    if (_lockCount != 0) {
        _pending.push_back(e.Index);
        return;
    }
    Leave(e);
}

void EntityFilter::OnExcludedRemoved(Entity e) {
    if (_lockCount != 0) {
        _pending.push_back(e.Index);
        return;
    }
    Reconsider(e);
}

void EntityFilter::Recheck(uint32_t index) {
    // While locked the entity listed at this index may have died, and its index may even hold a newer
    // entity.
    const Entity live = _world->LiveEntityAt(index);
    if (index < _positions.size() && _positions[index] != 0) {
        const uint32_t position = _positions[index] - 1;
        if (Unpack(Row(position)[0]) == live && Matches(live)) {
            FillRow(Row(position), live);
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
