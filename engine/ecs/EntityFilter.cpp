#include "engine/ecs/EntityFilter.h"

#include "engine/ecs/PoolBase.h"

#include <algorithm>

namespace engine::ecs {

EntityFilter::EntityFilter(const EntityTable& table, std::vector<PoolBase*> include,
                           std::vector<PoolBase*> exclude)
    : _table(&table), _include(std::move(include)), _exclude(std::move(exclude)),
      _stride(static_cast<uint32_t>(_include.size() + 1)) {
    for (const PoolBase* pool : _include) {
        _sizes.push_back(pool->ElementSize());
    }
    // Room for the first members and for the changes queued while one loop runs, taken as the
    // filter is made, so that a filter that first matches in play allocates nothing.
    Reserve(0, FirstRoom);
    _pending.reserve(FirstRoom);
}

bool EntityFilter::Matches(uint32_t index) const noexcept {
    if (!_table->At(index).IsAlive()) {
        return false;
    }
    for (const PoolBase* pool : _include) {
        if (!pool->Holds(index)) {
            return false;
        }
    }
    for (const PoolBase* pool : _exclude) {
        if (pool->Holds(index)) {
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
        _positions.resize(std::max<size_t>(static_cast<size_t>(index) + 1, _positions.size() * 3 / 2));
    }
    if ((_count + 1) * _stride > _rows.size()) {
        _rows.resize(std::max<size_t>(FirstRoom, _count * 2) * _stride);
        _breaks.resize(_rows.size() / _stride / 64 + 1, 0);
    }
}

void EntityFilter::Reserve(size_t indices, size_t members) {
    if (indices > _positions.size()) {
        _positions.resize(indices);
    }
    if ((_count + members) * _stride > _rows.size()) {
        _rows.resize((_count + members) * _stride);
        _breaks.resize(_rows.size() / _stride / 64 + 1, 0);
    }
}

void EntityFilter::QueueIncludedAdded(Entity e, uint32_t column, void* component) {
    // Listed, lost this component earlier in the loop and got it back: follow its new address.
    if (uint64_t* row = RowOf(e)) {
        row[1 + column] = reinterpret_cast<uint64_t>(component);
        ++_edits;
        Relink(_positions[e.Index] - 1);
    }
    _pending.push_back(e.Index);
}

void EntityFilter::QueueIncludedRemoved(Entity e, uint32_t column) {
    // The row stays until the loop ends, but it must not point at freed (soon reused) storage.
    if (uint64_t* row = RowOf(e)) {
        row[1 + column] = 0;
        ++_edits;
        Relink(_positions[e.Index] - 1);
    }
    _pending.push_back(e.Index);
}

void EntityFilter::Queue(Entity e) {
    _pending.push_back(e.Index);
}

void EntityFilter::Recheck(uint32_t index) {
    // While locked the entity listed at this index may have died, and its index may even hold a newer
    // entity.
    const Entity live = _table->LiveAt(index);
    if (index < _positions.size() && _positions[index] != 0) {
        const uint32_t position = _positions[index] - 1;
        if (Unpack(Row(position)[0]) == live && Matches(index)) {
            FillRow(Row(position), live);
            Relink(position);
            return;
        }
        RemoveAt(position);
    }
    if (!live.IsNull() && Matches(index)) {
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
    const Entity* holders = pool.Entities();
    for (size_t i = 0; i < pool.Size(); ++i) {
        if (Matches(holders[i].Index)) {
            Append(holders[i]);
        }
    }
}

} // namespace engine::ecs
