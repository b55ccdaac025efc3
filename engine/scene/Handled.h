#pragma once

#include "engine/scene/Handle.h"

namespace engine::scene {

/// Base of everything a Ref can point at. Registers itself in the HandleTable on construction and
/// leaves it on destruction, or earlier through Retire() (a destroyed object reads as empty at once
/// even though its memory lives until the end of the frame).
class Handled {
public:
    Handled();
    virtual ~Handled();
    Handled(const Handled&) = delete;
    Handled& operator=(const Handled&) = delete;

    Handle GetHandle() const { return _handle; }
    /// False once Retire() ran: refs to it read as empty.
    bool IsAlive() const { return !_handle.IsNull(); }

    /// Makes every ref to this read as empty; for owners that destroy it (idempotent).
    void Retire();

private:
    Handle _handle;
};

} // namespace engine::scene
