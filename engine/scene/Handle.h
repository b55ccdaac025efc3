#pragma once

#include <cstdint>

namespace engine::scene {

/// Index + generation of a live scene thing (object, component, asset) in the HandleTable.
/// Generation 0 is never handed out, so a default Handle is the reserved null.
struct Handle {
    uint32_t Index = 0;
    uint32_t Generation = 0;

    bool IsNull() const { return Generation == 0; }
    /// Both halves in one number, unique for as long as the table lives.
    uint64_t Packed() const { return (uint64_t(Generation) << 32) | Index; }
    friend bool operator==(const Handle&, const Handle&) = default;
};

} // namespace engine::scene
