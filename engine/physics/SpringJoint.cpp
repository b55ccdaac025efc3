/*
 * Gives spring joints pooled memory and ties them to the physics world while they are enabled.
 * Slots are cut from slabs and kept on a free list that operator new pops and operator delete
 * pushes, so the heap is used only when the list runs dry or Reserve asks for more.
 */
#include "engine/physics/SpringJoint.h"

#include "engine/physics/PhysicsWorldLink.h"
#include "engine/physics/Rigidbody.h"

#include <memory>
#include <new>
#include <vector>

namespace engine::physics {

ENGINE_REFLECT(SpringJoint);

namespace {

// Raw storage with a joint's size and alignment; making a slab constructs no joints.
struct JointSlot {
    alignas(SpringJoint) unsigned char Bytes[sizeof(SpringJoint)];
};

struct JointMemory {
    static constexpr std::size_t SlabSize = 64;
    std::vector<std::unique_ptr<JointSlot[]>> Slabs;
    std::vector<JointSlot*> Free;
    // Slots made so far, both free and handed out.
    std::size_t Capacity = 0;

    void Grow(std::size_t count) {
        auto slab = std::make_unique<JointSlot[]>(count);
        // Leaves room for every slot, including those in use, so the push in the noexcept operator
        // delete need not allocate.
        Free.reserve(Capacity + count);
        // Pushed from last to first, so the slab's first slot ends up at the back of the list and
        // is handed out first.
        for (std::size_t i = count; i-- > 0;) {
            Free.push_back(&slab[i]);
        }
        Slabs.push_back(std::move(slab));
        Capacity += count;
    }
};

// Never freed: a joint may be deleted by an engine torn down during static destruction.
JointMemory& Memory() {
    static JointMemory* memory = new JointMemory;
    return *memory;
}

} // namespace

void* SpringJoint::operator new(std::size_t size) {
    if (size != sizeof(SpringJoint)) {
        return ::operator new(size); // a type derived from this one
    }
    JointMemory& memory = Memory();
    if (memory.Free.empty()) {
        memory.Grow(JointMemory::SlabSize);
    }
    JointSlot* slot = memory.Free.back();
    memory.Free.pop_back();
    return slot;
}

void SpringJoint::operator delete(void* memory, std::size_t size) noexcept {
    if (!memory) {
        return;
    }
    // Must mirror the test in operator new, so that memory goes back to where it came from.
    if (size != sizeof(SpringJoint)) {
        ::operator delete(memory);
        return;
    }
    // Free never outgrows its reserve: it holds at most every slot ever made.
    Memory().Free.push_back(static_cast<JointSlot*>(memory));
}

void SpringJoint::Reserve(std::size_t count) {
    JointMemory& memory = Memory();
    // Counts slots in use as well: with a Capacity of 64, Reserve(100) adds one slab of 36.
    if (memory.Capacity < count) {
        memory.Grow(count - memory.Capacity);
    }
}

void SpringJoint::Reflect(scene::TypeBuilder<SpringJoint>& type) {
    using S = SpringJoint;
    type.Field("Spring", &S::Spring)
        .Field("Damper", &S::Damper)
        .Field("AutoConfigureConnectedAnchor", &S::AutoConfigureConnectedAnchor)
        .Field("Anchor", &S::Anchor)
        .Field("ConnectedAnchor", &S::ConnectedAnchor)
        .Field("MinDistance", &S::MinDistance)
        .Field("MaxDistance", &S::MaxDistance)
        .Field("ConnectedBody", &S::ConnectedBody);
}

void SpringJoint::OnEnable() {
    PhysicsWorld::Link::Register(*this);
}

void SpringJoint::OnDisable() {
    PhysicsWorld::Link::Unregister(*this);
}

} // namespace engine::physics
