#pragma once

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine::physics {

/// The collider pairs touching after a contact scan, each stamped with the last scan that saw it.
/// An open-addressing table (linear probing, at most half full): in a level where contacts come
/// and go every step it neither allocates nor frees once it has grown to its working size, which
/// a node-based map does for every pair that starts or stops touching.
class TouchingPairs {
public:
    using Key = std::pair<uint64_t, uint64_t>; // collider ids, lower first; never {0, 0}

    size_t Size() const { return _size; }

    /// The stamp of a pair, or nullptr when it is not touching.
    uint64_t* Find(const Key& key) {
        if (_slots.empty()) {
            return nullptr;
        }
        for (size_t i = Home(key);; i = (i + 1) & _mask) {
            Slot& slot = _slots[i];
            if (slot.Pair == key) {
                return &slot.Stamp;
            }
            if (Empty(slot)) {
                return nullptr;
            }
        }
    }

    /// Adds a pair that is not in the table.
    void Insert(const Key& key, uint64_t stamp) {
        if ((_size + 1) * 2 > _slots.size()) {
            Grow();
        }
        Place(key, stamp);
        ++_size;
    }

    /// Takes a pair out; false when it was not touching.
    bool Erase(const Key& key) {
        if (_slots.empty()) {
            return false;
        }
        size_t i = Home(key);
        while (!(_slots[i].Pair == key)) {
            if (Empty(_slots[i])) {
                return false;
            }
            i = (i + 1) & _mask;
        }
        // Backward shift: each later entry of the run moves into the hole unless its home lies
        // cyclically between the hole and itself, so every lookup still finds it.
        for (size_t j = (i + 1) & _mask; !Empty(_slots[j]); j = (j + 1) & _mask) {
            const size_t home = Home(_slots[j].Pair);
            const bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
            if (!stays) {
                _slots[i] = _slots[j];
                i = j;
            }
        }
        _slots[i] = Slot{};
        --_size;
        return true;
    }

    /// Keeps only the pairs stamped with `stamp`.
    void KeepStamped(uint64_t stamp) {
        _survivors.clear();
        for (const Slot& slot : _slots) {
            if (!Empty(slot) && slot.Stamp == stamp) {
                _survivors.push_back(slot);
            }
        }
        std::fill(_slots.begin(), _slots.end(), Slot{});
        for (const Slot& slot : _survivors) {
            Place(slot.Pair, slot.Stamp);
        }
        _size = _survivors.size();
    }

    void Clear() {
        std::fill(_slots.begin(), _slots.end(), Slot{});
        _size = 0;
    }

private:
    struct Slot {
        Key Pair{0, 0};
        uint64_t Stamp = 0;
    };

    static bool Empty(const Slot& slot) { return slot.Pair.first == 0 && slot.Pair.second == 0; }

    size_t Home(const Key& key) const {
        uint64_t h = key.first * 0x9E3779B97F4A7C15ull ^ (key.second + 0x632BE59BD9B4E019ull);
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 32;
        return static_cast<size_t>(h) & _mask;
    }

    void Place(const Key& key, uint64_t stamp) {
        size_t i = Home(key);
        while (!Empty(_slots[i])) {
            i = (i + 1) & _mask;
        }
        _slots[i] = Slot{key, stamp};
    }

    void Grow() {
        std::vector<Slot> old = std::move(_slots);
        _slots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        _mask = _slots.size() - 1;
        for (const Slot& slot : old) {
            if (!Empty(slot)) {
                Place(slot.Pair, slot.Stamp);
            }
        }
        _survivors.reserve(_slots.size() / 2);
    }

    std::vector<Slot> _slots;
    std::vector<Slot> _survivors; // scratch of KeepStamped
    size_t _mask = 0;
    size_t _size = 0;
};

} // namespace engine::physics
