#pragma once

#include "engine/ecs/Entity.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::ecs {

/// The world's per-index records: generation, alive bit and component count, 8 bytes each.
///
/// Validating a handle and counting an entity's components touch this one record. Which types an
/// entity holds is not kept here but in each pool's own bit row (PoolBase): a flag toggled on a
/// scattered tenth of the entities then touches the small records plus one bit row that stays in
/// cache, instead of a wide record that carries every type's bit.
class EntityTable {
public:
    static constexpr uint32_t kAlive = 1u << 31;

    struct Record {
        uint32_t Generation = 1;
        uint32_t State = 0; // alive bit | component count

        bool IsAlive() const noexcept { return (State & kAlive) != 0; }
        uint32_t Components() const noexcept { return State & ~kAlive; }
    };

    size_t Size() const noexcept { return _size; }

    /// The record of a live entity with exactly this handle, else nullptr.
    [[gnu::always_inline]] Record* Find(Entity e) noexcept {
        if (e.Index >= _size) {
            return nullptr;
        }
        Record& record = _data[e.Index];
        return record.Generation == e.Generation && record.IsAlive() ? &record : nullptr;
    }
    const Record* Find(Entity e) const noexcept { return const_cast<EntityTable*>(this)->Find(e); }

    Record& At(uint32_t index) noexcept { return _data[index]; }
    const Record& At(uint32_t index) const noexcept { return _data[index]; }

    /// The live entity at `index`, or null.
    Entity LiveAt(uint32_t index) const noexcept {
        return index < _size && _data[index].IsAlive() ? Entity{index, _data[index].Generation} : Entity{};
    }

    /// Appends a record for a new index. Callers reserve first (Reserve) so this does not fail half-way.
    uint32_t Append() {
        const auto index = static_cast<uint32_t>(_records.size());
        _records.emplace_back();
        _data = _records.data();
        _size = _records.size();
        return index;
    }
    size_t Capacity() const noexcept { return _records.capacity(); }
    void Reserve(size_t capacity) {
        _records.reserve(capacity);
        _data = _records.data();
    }

private:
    // The hot paths read these copies of _records' data pointer and size: loads through a vector
    // are re-done after every store the compiler cannot prove unrelated.
    Record* _data = nullptr;
    size_t _size = 0;
    std::vector<Record> _records;
};

} // namespace engine::ecs
