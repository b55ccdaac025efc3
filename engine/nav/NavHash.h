#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace engine::nav {

/// 64-bit FNV-1a over raw bytes: the content key of navmesh builds. Values are hashed by their
/// bits, so the same input on the same machine always gives the same key.
class NavHash {
public:
    NavHash& AddBytes(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            _value = (_value ^ bytes[i]) * 0x100000001b3ull;
        }
        return *this;
    }
    template <class T> NavHash& Add(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        return AddBytes(&value, sizeof(T));
    }
    uint64_t Value() const { return _value; }

private:
    uint64_t _value = 0xcbf29ce484222325ull;
};

} // namespace engine::nav
