#pragma once

// Internal to the physics module: not for game code.

#include "engine/physics/PhysicsBody.h"

#include <memory>
#include <new>
#include <vector>

namespace engine::physics {

/// Bodies live in slabs of 64, in the order they are made: Bullet walks every body each step,
/// and bodies side by side in memory make that walk a stream instead of a chase.
class BodyPool {
public:
    PhysicsBody* Make(btCollisionShape* placeholder) {
        if (_free.empty()) {
            auto slab = std::make_unique<Slot[]>(SlabSize);
            for (int i = SlabSize - 1; i >= 0; --i) {
                _free.push_back(&slab[i]);
            }
            _slabs.push_back(std::move(slab));
            // Room for every slot ever made: freeing a body never allocates.
            _free.reserve(_slabs.size() * SlabSize);
        }
        Slot* slot = _free.back();
        _free.pop_back();
        return new (slot->Bytes) PhysicsBody(placeholder);
    }
    void Free(PhysicsBody* body) {
        body->~PhysicsBody();
        _free.push_back(reinterpret_cast<Slot*>(body));
    }

private:
    static constexpr int SlabSize = 64;
    struct Slot {
        alignas(PhysicsBody) unsigned char Bytes[sizeof(PhysicsBody)];
    };
    std::vector<std::unique_ptr<Slot[]>> _slabs;
    std::vector<Slot*> _free;
};

} // namespace engine::physics
