#pragma once

#include "engine/scene/Handle.h"

#include <cstdint>
#include <vector>

namespace engine::scene {

class Handled;

/// Process-wide slot table behind every Ref: a handle resolves to its target only while the slot's
/// generation still matches, so a ref to a destroyed thing never reaches whatever reuses the slot.
class HandleTable {
public:
    static Handle Acquire(Handled* target);
    static void Release(Handle handle);
    /// nullptr when the handle is null, stale or released.
    static Handled* Resolve(Handle handle);

private:
    struct Slot {
        Handled* Target = nullptr;
        uint32_t Generation = 0;
    };
    static std::vector<Slot>& Slots();
    static std::vector<uint32_t>& FreeList();
};

} // namespace engine::scene
