#pragma once

#include "engine/ecs/Entity.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::ecs {

/// The world's per-index records: generation, alive bit, component count and one bit per component
/// type the world has seen (a type's bit is the order in which the world first saw it).
///
/// Validating a handle, testing or changing which components an entity holds and counting them all
/// touch the one 16-byte record of the entity; the pools never look their entities up for that. The
/// first 64 types live in the record itself, further types in `Extra` words kept in a separate array
/// (one row of ExtraWords() words per index).
class EntityTable {
public:
    static constexpr uint32_t kAlive = 1u << 31;

    struct Record {
        uint32_t Generation = 1;
        uint32_t State = 0; // alive bit | component count
        uint64_t Bits = 0;  // types 0..63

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

    [[gnu::always_inline]] bool Test(uint32_t index, uint32_t bit) const noexcept {
        if (bit < 64) [[likely]] {
            return (_data[index].Bits >> bit & 1) != 0;
        }
        return (ExtraRow(index)[bit / 64 - 1] >> (bit % 64) & 1) != 0;
    }
    [[gnu::always_inline]] void Set(uint32_t index, uint32_t bit) noexcept {
        if (bit < 64) [[likely]] {
            _data[index].Bits |= uint64_t{1} << bit;
        } else {
            ExtraRow(index)[bit / 64 - 1] |= uint64_t{1} << (bit % 64);
        }
    }
    [[gnu::always_inline]] void Clear(uint32_t index, uint32_t bit) noexcept {
        if (bit < 64) [[likely]] {
            _data[index].Bits &= ~(uint64_t{1} << bit);
        } else {
            ExtraRow(index)[bit / 64 - 1] &= ~(uint64_t{1} << (bit % 64));
        }
    }

    /// True if `e` is alive and holds the type with this bit.
    [[gnu::always_inline]] bool Holds(Entity e, uint32_t bit) const noexcept {
        const Record* record = Find(e);
        return record != nullptr && Test(e.Index, bit);
    }

    /// Words per index beyond the record (types 64 and up).
    uint32_t ExtraWords() const noexcept { return _extraWords; }
    uint64_t* ExtraRow(uint32_t index) noexcept { return _extra.data() + size_t{index} * _extraWords; }
    const uint64_t* ExtraRow(uint32_t index) const noexcept {
        return _extra.data() + size_t{index} * _extraWords;
    }

    /// Appends a record for a new index. Callers reserve first (Reserve) so this does not fail half-way.
    uint32_t Append() {
        const auto index = static_cast<uint32_t>(_records.size());
        _records.emplace_back();
        _extra.resize(_extra.size() + _extraWords, 0);
        _data = _records.data();
        _size = _records.size();
        return index;
    }
    size_t Capacity() const noexcept { return _records.capacity(); }
    void Reserve(size_t capacity) {
        _records.reserve(capacity);
        _extra.reserve(capacity * _extraWords);
        _data = _records.data();
    }

    /// Makes room for type bits up to `bits` - 1. Rare (every 64 types), so rows are simply re-laid.
    void EnsureBits(uint32_t bits) {
        const uint32_t words = bits > 64 ? (bits - 1) / 64 : 0;
        if (words <= _extraWords) {
            return;
        }
        std::vector<uint64_t> extra(_records.size() * words, 0);
        extra.reserve(_records.capacity() * words);
        for (size_t i = 0; i < _records.size(); ++i) {
            for (uint32_t w = 0; w < _extraWords; ++w) {
                extra[i * words + w] = _extra[i * _extraWords + w];
            }
        }
        _extra.swap(extra);
        _extraWords = words;
    }

    /// Clears every type bit of `index` (used when its entity is released).
    void ClearAll(uint32_t index) noexcept {
        _data[index].Bits = 0;
        uint64_t* row = ExtraRow(index);
        for (uint32_t w = 0; w < _extraWords; ++w) {
            row[w] = 0;
        }
    }

private:
    // The hot paths read these copies of _records' data pointer and size: loads through a vector
    // are re-done after every store the compiler cannot prove unrelated.
    Record* _data = nullptr;
    size_t _size = 0;
    std::vector<Record> _records;
    std::vector<uint64_t> _extra;
    uint32_t _extraWords = 0;
};

} // namespace engine::ecs
