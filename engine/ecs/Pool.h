#pragma once

#include "engine/ecs/PoolBase.h"
#include "engine/ecs/TypeName.h"

#include <algorithm>
#include <new>
#include <type_traits>

namespace engine::ecs {

/// Storage for every component of type T in one world.
///
/// Components live in chunks that are never moved or freed while the world lives, and a component
/// stays at its address from the moment it is added until it is removed. So:
/// - a reference returned for entity A's component stays valid while components of the same type are
///   added to or removed from other entities (no reallocation, no swap-moves of component data);
/// - it is invalidated only by removing that component from A (Del<T>, removal of A's last
///   component, Destroy of A) or by the world's destruction.
/// Freed places are reused, last freed first, so the places in use stay packed.
///
/// Per entity index the pool keeps the component's address, so a lookup is the entity's bit test in
/// the pool's bit row plus one load.
///
/// Empty, trivial types (flags) take no storage: every entity's flag is the same object, and the pool
/// keeps nothing per entity (see PoolBase).
template <class T> class Pool final : public PoolBase {
public:
    static_assert(std::is_same_v<T, std::remove_cvref_t<T>>,
                  "components are plain types: no const, no references");
    static_assert(std::is_default_constructible_v<T>, "components are value-initialised on add");
    static_assert(std::is_nothrow_destructible_v<T>, "component destructors must not throw");

    static constexpr bool kStorageless = std::is_empty_v<T> && std::is_trivially_default_constructible_v<T> &&
                                         std::is_trivially_destructible_v<T>;
    // The first chunk holds about 16 KiB of components; each further chunk doubles the capacity.
    static constexpr size_t kFirstChunk = std::max<size_t>(16384 / sizeof(T), 1);

    // The first chunk is taken with the pool (as its systems are made, when a level loads), so
    // that the first component of a kind added in play (the first hit, the first death) allocates
    // nothing.
    Pool(uint32_t typeIndex, EntityTable& table)
        : PoolBase(TypeName<T>(), typeIndex, table, kStorageless ? &_flag : nullptr,
                   kStorageless ? 0 : static_cast<uint32_t>(sizeof(T))) {
        if constexpr (kStorageless) {
            _dense.reserve(64); // a flag's holders
        } else {
            _dense.resize(std::min<size_t>(kFirstChunk, 64));
            AddChunk(0);
        }
    }

    ~Pool() override {
        if constexpr (!kStorageless) {
            for (size_t i = 0; i < _count; ++i) {
                static_cast<T*>(_addresses[_dense[i].Index])->~T();
            }
            for (T* chunk : _chunks) {
                ::operator delete (static_cast<void*>(chunk), std::align_val_t{alignof(T)});
            }
        }
    }

    /// The component of `e`, or nullptr when `e` does not hold one (or is null, stale or not alive).
    T* TryGet(Entity e) noexcept { return Has(e) ? &At(e.Index) : nullptr; }

    /// The component of the entity at `index`, which must hold one.
    T& At(uint32_t index) noexcept {
        if constexpr (kStorageless) {
            (void)index;
            return _flag;
        } else {
            return *static_cast<T*>(_addresses[index]);
        }
    }

    /// Adds a value-initialised component to `e`, which must be alive and must not hold one yet. On an
    /// exception (allocation, T's constructor) the pool is left as it was.
    [[gnu::always_inline]] T& Emplace(Entity e) {
        if constexpr (kStorageless) {
            AddFlag(e);
            return _flag;
        } else {
            ReserveHeld(e.Index);
            if (e.Index >= _positions.size()) [[unlikely]] {
                GrowIndices(e.Index);
            }
            if (_count == _dense.size()) [[unlikely]] {
                GrowDense();
            }
            T* component;
            if (!_free.empty()) {
                component = ::new (static_cast<void*>(_free.back())) T();
                _free.pop_back();
            } else {
                if (_next == _chunkEnd) [[unlikely]] {
                    AddChunk(0);
                }
                component = ::new (static_cast<void*>(_next)) T();
                ++_next;
            }
            _addresses[e.Index] = component;
            _positions[e.Index] = static_cast<uint32_t>(_count);
            _dense[_count++] = e;
            SetHeld(e.Index);
            return *component;
        }
    }

    /// Removes the component of `e`, which must hold one. The last entity of the dense array moves into
    /// the gap; component data never moves.
    [[gnu::always_inline]] void Remove(Entity e) noexcept {
        if constexpr (kStorageless) {
            RemoveFlag(e);
        } else {
            ClearHeld(e.Index);
            const uint32_t position = _positions[e.Index];
            const Entity last = _dense[--_count];
            _dense[position] = last;
            _positions[last.Index] = position;
            T* component = static_cast<T*>(_addresses[e.Index]);
            _addresses[e.Index] = nullptr;
            component->~T();
            // Never allocates: AddChunk reserved room for every place of every chunk.
            _free.push_back(component);
        }
    }

    void RemoveErased(Entity e) noexcept override { Remove(e); }
    void ReserveIndicesTo(size_t indices) override { Reserve(indices, 0); }

    /// Room for `holders` more components on entity indices below `indices`, so that adding them
    /// allocates nothing (level loads). Never shrinks.
    void Reserve(size_t indices, size_t holders) {
        ReserveIndices(indices);
        if constexpr (!kStorageless) {
            if (indices > _positions.size()) {
                _addresses.resize(indices, nullptr);
                _positions.resize(indices, 0);
            }
            if (_count + holders > _dense.size()) {
                _dense.resize(_count + holders);
            }
            const size_t fresh = static_cast<size_t>(_chunkEnd - _next);
            if (_free.size() + fresh < holders) {
                // The rest of the current chunk joins the free places (used front to back) so that the
                // new chunk can take all that is still missing.
                // (A pool without a chunk yet has none: nothing to step back from.)
                for (T* place = _chunkEnd; place != _next;) {
                    _free.push_back(--place);
                }
                _next = _chunkEnd;
                AddChunk(holders - _free.size());
            }
        } else {
            _dense.reserve(_dense.size() + holders);
        }
    }

private:
    // Growth paths stay out of line to keep add and remove small.
    [[gnu::noinline]] void GrowDense() { _dense.resize(std::max<size_t>(64, _dense.size() * 2)); }

    [[gnu::noinline]] void GrowIndices(uint32_t index) {
        const size_t size = std::max<size_t>(static_cast<size_t>(index) + 1, _positions.size() * 3 / 2);
        _addresses.resize(size, nullptr);
        _positions.resize(size, 0);
    }

    // Chunks double so that one type's components sit in a few large blocks even when entities get
    // several types at once: many small interleaved blocks make iteration markedly slower.
    // A new chunk of at least `least` places becomes the one fresh places come from, front to back.
    [[gnu::noinline]] void AddChunk(size_t least) {
        const size_t size = std::max({kFirstChunk, _capacity, least});
        _chunks.reserve(_chunks.size() + 1);
        // Removal pushes onto the free places; with room for every place it never allocates.
        _free.reserve(_capacity + size);
        T* chunk = static_cast<T*>(::operator new (sizeof(T) * size, std::align_val_t{alignof(T)}));
        _chunks.push_back(chunk);
        _capacity += size;
        _next = chunk;
        _chunkEnd = chunk + size;
    }

    std::vector<T*> _chunks;
    size_t _capacity = 0;  // places in all chunks
    std::vector<T*> _free; // freed places, reused last freed first before any fresh one
    T* _next = nullptr;    // the last chunk's places from here to _chunkEnd were never used
    T* _chunkEnd = nullptr;
    struct NoFlag {};
    [[no_unique_address]] std::conditional_t<kStorageless, T, NoFlag> _flag{};
};

} // namespace engine::ecs
