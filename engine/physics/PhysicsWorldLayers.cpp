/*
 * Decides which layers collide and passes that on to Bullet. The matrix holds one 32-bit row for
 * each layer from 0 to 31; a body's group is its layer's bit and its mask is that layer's row.
 * SetLayerCollision changes the matrix and has Refilter update the bodies already in the world,
 * with SetFilter deriving the values.
 */
#include "engine/core/Log.h"
#include "engine/physics/ContactDispatcher.h"
#include "engine/physics/PhysicsWorldDetail.h"
#include "engine/scene/Object.h"

#include <string>

namespace engine::physics {

bool PhysicsWorld::GetLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        return false;
    }
    return (_matrix[a] >> b) & 1u;
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Write("PhysicsWorld::SetLayerCollision: layers are 0 to 31, got " + std::to_string(a) + " and " +
                   std::to_string(b));
        return;
    }
    // Bullet's default filter needs both bodies to accept each other, so the matrix is kept
    // symmetric: layers 3 and 5 set bit 5 in row 3 and bit 3 in row 5.
    if (collide) {
        _matrix[a] |= 1u << b;
        _matrix[b] |= 1u << a;
    } else {
        _matrix[a] &= ~(1u << b);
        _matrix[b] &= ~(1u << a);
    }
    for (const auto& body : _bodies) {
        Refilter(*body);
    }
}

uint32_t PhysicsWorld::CollisionMask(int layer) const {
    return layer >= 0 && layer <= 31 ? _matrix[layer] : 0u;
}

// A body has a single layer, from its Rigidbody's object or else its first collider's, even if its
// other colliders sit on objects of other layers.
void PhysicsWorld::SetFilter(PhysicsBody& body, int& group, int& mask) const {
    const scene::Object* object = body.Owner               ? &body.Owner->GetObject()
                                  : body.Colliders.empty() ? nullptr
                                                           : &body.Colliders.front()->GetObject();
    body.Layer = object ? object->GetLayer() : 0;
    if (body.Children.empty()) {
        group = 0; // a body without a usable shape touches nothing
        mask = 0;
        return;
    }
    group = static_cast<int>(1u << body.Layer);
    mask = static_cast<int>(_matrix[body.Layer]);
}

void PhysicsWorld::Refilter(PhysicsBody& body) {
    if (!body.InWorld) {
        return;
    }
    int group = 0;
    int mask = 0;
    SetFilter(body, group, mask);
    btBroadphaseProxy* proxy = body.Object->getBroadphaseHandle();
    // Unchanged filters stop here, so a matrix change does not wake bodies it leaves alone.
    if (!proxy || (proxy->m_collisionFilterGroup == group && proxy->m_collisionFilterMask == mask)) {
        return;
    }
    proxy->m_collisionFilterGroup = group;
    proxy->m_collisionFilterMask = mask;
    // Patching alone keeps the pairs already found; the refresh drops them and finds them anew.
    _dispatcher->WakeTouching(body);
    _world->refreshBroadphaseProxy(body.Object);
    // Makes every RaycastRegion gathered earlier stale, as its candidates were chosen by the old
    // groups.
    ++_layout;
    body.Object->activate(true);
    _contactsDirty = true;
}

} // namespace engine::physics
