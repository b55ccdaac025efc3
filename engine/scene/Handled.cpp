/*
 * Ties each Handled to a slot in one process-wide table and turns handles back into pointers.
 * Construction takes a slot, Retire() or destruction gives it back, and reuse raises the slot's
 * generation, so older handles to that index stop matching.
 */
#include "engine/scene/Handled.h"

#include "engine/scene/HandleTable.h"

namespace engine::scene {

Handled::Handled() : _handle(HandleTable::Acquire(this)) {}

Handled::~Handled() { Retire(); }

void Handled::Retire() {
    if (!_handle.IsNull()) {
        HandleTable::Release(_handle);
        // Clearing the handle makes the destructor's later Retire() a no-op; a second Release
        // would list the slot as free twice.
        _handle = {};
    }
}

std::vector<HandleTable::Slot>& HandleTable::Slots() {
    static std::vector<Slot> slots;
    return slots;
}

std::vector<uint32_t>& HandleTable::FreeList() {
    static std::vector<uint32_t> free;
    return free;
}

Handle HandleTable::Acquire(Handled* target) {
    auto& slots = Slots();
    auto& free = FreeList();
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.push_back({});
    }
    Slot& slot = slots[index];
    slot.Target = target;
    slot.Generation += 1;
    if (slot.Generation == 0) {
        slot.Generation = 1; // wrapped: 0 stays the reserved null
    }
    return {index, slot.Generation};
}

void HandleTable::Release(Handle handle) {
    auto& slots = Slots();
    if (handle.Index >= slots.size() || slots[handle.Index].Generation != handle.Generation) {
        return;
    }
    // The generation stays until reuse, so a handle that still matches it resolves to this null.
    slots[handle.Index].Target = nullptr;
    FreeList().push_back(handle.Index);
}

Handled* HandleTable::Resolve(Handle handle) {
    if (handle.IsNull()) {
        return nullptr;
    }
    const auto& slots = Slots();
    if (handle.Index >= slots.size()) {
        return nullptr;
    }
    const Slot& slot = slots[handle.Index];
    return slot.Generation == handle.Generation ? slot.Target : nullptr;
}

} // namespace engine::scene
