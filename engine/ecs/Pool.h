#pragma once

#include "engine/ecs/PoolBase.h"
#include "engine/ecs/TypeName.h"

#include <algorithm>
#include <bit>
#include <new>
#include <type_traits>

namespace engine::ecs {

/// Storage for every component of type T in one world.
///
/// Components live in fixed-size pages that are never moved or freed while the world lives. Each
/// component keeps its slot from the moment it is added until it is removed, so:
/// - a reference returned for entity A's component stays valid while components of the same type are
///   added to or removed from other entities (no reallocation, no swap-moves of component data);
/// - it is invalidated only by removing that component from A (Del<T>, removal of A's last
///   component, Destroy of A, or the world's destruction).
/// Freed slots are reused (last freed first), so the slots in use stay packed near the front.
///
/// Empty, trivial types (flags) take no storage: every entity's flag is the same object.
template <class T> class Pool final : public PoolBase {
public:
    static_assert(std::is_same_v<T, std::remove_cvref_t<T>>,
                  "components are plain types: no const, no references");
    static_assert(std::is_default_constructible_v<T>, "components are value-initialised on add");
    static_assert(std::is_nothrow_destructible_v<T>, "component destructors must not throw");

    static constexpr bool kStorageless = std::is_empty_v<T> && std::is_trivially_default_constructible_v<T> &&
                                         std::is_trivially_destructible_v<T>;
    // About 16 KiB per page, a power of two so slot -> page is a shift.
    static constexpr size_t kPageSize = std::bit_floor(std::max<size_t>(16384 / sizeof(T), 1));
    static constexpr uint32_t kPageShift = static_cast<uint32_t>(std::countr_zero(kPageSize));
    static constexpr uint32_t kPageMask = static_cast<uint32_t>(kPageSize - 1);

    explicit Pool(uint32_t typeIndex) : PoolBase(TypeName<T>(), typeIndex) {}

    ~Pool() override {
        if constexpr (!kStorageless) {
            for (const Entity e : _dense) {
                SlotAt(_sparse[e.Index].Slot).~T();
            }
            for (T* page : _pages) {
                ::operator delete (page, std::align_val_t{alignof(T)});
            }
        }
    }

    /// The component of `e`, or nullptr when `e` does not hold one (or is null or stale).
    T* TryGet(Entity e) noexcept {
        if (e.Index >= _sparse.size()) {
            return nullptr;
        }
        const SparseEntry entry = _sparse[e.Index];
        if (entry.Generation != e.Generation || e.Generation == 0) {
            return nullptr;
        }
        return &SlotAt(entry.Slot);
    }

    /// Adds a value-initialised component to `e`, which must be alive and must not hold one yet.
    /// On an exception (allocation, T's constructor) the pool is left as it was.
    T& Emplace(Entity e) {
        EnsureSparse(e.Index);
        if constexpr (kStorageless) {
            GrowForOne(_dense);
            _sparse[e.Index] = {static_cast<uint32_t>(_dense.size()), e.Generation};
            _dense.push_back(e);
            return _shared;
        } else {
            const bool reuse = !_freeSlots.empty();
            const uint32_t slot = reuse ? _freeSlots.back() : _slotCount;
            if (!reuse && (slot >> kPageShift) == _pages.size()) {
                AddPage();
            }
            T* component = ::new (static_cast<void*>(&SlotAt(slot))) T();
            // Nothing below allocates: AddPage reserved room for every slot of every page.
            if (reuse) {
                _freeSlots.pop_back();
            } else {
                ++_slotCount;
            }
            _denseOfSlot[slot] = static_cast<uint32_t>(_dense.size());
            _sparse[e.Index] = {slot, e.Generation};
            _dense.push_back(e);
            return *component;
        }
    }

    /// Removes the component of `e`, which must hold one. The last entity of the dense array moves
    /// into the gap (its component data stays where it is).
    void Remove(Entity e) noexcept {
        SparseEntry& entry = _sparse[e.Index];
        const uint32_t slot = entry.Slot;
        const Entity last = _dense.back();
        if constexpr (kStorageless) {
            _dense[slot] = last;
            _sparse[last.Index].Slot = slot;
            _dense.pop_back();
            entry = {};
        } else {
            const uint32_t position = _denseOfSlot[slot];
            _dense[position] = last;
            _denseOfSlot[_sparse[last.Index].Slot] = position;
            _dense.pop_back();
            entry = {};
            SlotAt(slot).~T();
            _freeSlots.push_back(slot);
        }
    }

    void RemoveErased(Entity e) noexcept override { Remove(e); }

private:
    T& SlotAt(uint32_t slot) noexcept {
        if constexpr (kStorageless) {
            (void)slot;
            return _shared;
        } else {
            return _pages[slot >> kPageShift][slot & kPageMask];
        }
    }

    void AddPage() {
        _pages.reserve(_pages.size() + 1);
        const size_t slots = (_pages.size() + 1) * kPageSize;
        // Reserve the bookkeeping for every slot now so that adds and removes never allocate.
        _denseOfSlot.resize(slots);
        _freeSlots.reserve(slots);
        _dense.reserve(slots);
        void* memory = ::operator new (sizeof(T) * kPageSize, std::align_val_t{alignof(T)});
        _pages.push_back(static_cast<T*>(memory));
    }

    template <class V> static void GrowForOne(V& values) {
        if (values.size() == values.capacity()) {
            values.reserve(std::max<size_t>(64, values.capacity() * 2));
        }
    }

    std::vector<T*> _pages;
    std::vector<uint32_t> _denseOfSlot;
    std::vector<uint32_t> _freeSlots;
    uint32_t _slotCount = 0;
    struct NoShared {};
    [[no_unique_address]] std::conditional_t<kStorageless, T, NoShared> _shared{};
};

} // namespace engine::ecs
