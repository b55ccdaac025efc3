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
                // Room for a body of a few colliders: a body made in play (a pool's spawn, a
                // ragdoll's part waking) then lists them without allocating.
                slab[i].Colliders.reserve(4);
                slab[i].Children.reserve(4);
                _free.push_back(&slab[i]);
            }
            _slabs.push_back(std::move(slab));
            // Room for every slot ever made: freeing a body never allocates.
            _free.reserve(_slabs.size() * SlabSize);
        }
        Slot* slot = _free.back();
        _free.pop_back();
        auto* body = new (slot->Bytes) PhysicsBody(placeholder);
        body->Colliders.swap(slot->Colliders);
        body->Children.swap(slot->Children);
        return body;
    }
    void Free(PhysicsBody* body) {
        // The slot keeps the body's lists, emptied, for the next body made in it.
        Slot* slot = reinterpret_cast<Slot*>(body);
        body->Colliders.clear();
        body->Children.clear();
        slot->Colliders.swap(body->Colliders);
        slot->Children.swap(body->Children);
        body->~PhysicsBody();
        _free.push_back(slot);
    }

private:
    static constexpr int SlabSize = 64;
    struct Slot {
        alignas(PhysicsBody) unsigned char Bytes[sizeof(PhysicsBody)]; // first: a body's address is its slot's
        std::vector<Collider*> Colliders;
        std::vector<Collider*> Children;
    };
    std::vector<std::unique_ptr<Slot[]>> _slabs;
    std::vector<Slot*> _free;
};

} // namespace engine::physics
