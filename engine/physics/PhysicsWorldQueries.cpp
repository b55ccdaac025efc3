/*
 * Answers ray casts and sphere overlaps and lists the simulated shapes for debug drawing. Both
 * Raycast forms end in CastRay, which walks the candidates Gather stored in a region while they
 * are still valid for the ray, and otherwise asks the whole Bullet world. Admits is the filter
 * shared by the callbacks, and the part and index Bullet reports are turned back into a collider
 * through ColliderAt. Reads of the whole world call AddQueued first.
 */
#include "engine/physics/PhysicsWorldDetail.h"
#include "engine/physics/RaycastRegion.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

namespace engine::physics {

namespace {

// Rays longer than this lose precision in single-precision Bullet.
constexpr float MaxRayLength = 1.0e5f;

// Tests the query's layers against the body's group alone; which layers the body itself collides
// with plays no part. A body on layer 3 has group 8 and passes any mask with that bit. Bodies
// without usable colliders are refused, as their placeholder shape has no collider to report. The
// group is cast to unsigned because layer 31 occupies the sign bit.
bool Admits(const btBroadphaseProxy* proxy, uint32_t layerMask, bool hitTriggers) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const PhysicsBody* body = BodyOf(object);
    if (!body || body->Children.empty()) {
        return false;
    }
    if (!(static_cast<uint32_t>(proxy->m_collisionFilterGroup) & layerMask)) {
        return false;
    }
    return hitTriggers || !body->Trigger;
}

// Keeps the nearest hit, along with the part and index that CastRay needs to find the collider
// inside a compound or mesh.
struct RayCallback : btCollisionWorld::RayResultCallback {
    uint32_t LayerMask = 0;
    bool HitTriggers = false;
    btVector3 Normal{0, 0, 0};
    int Part = -1;
    int Index = -1;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Admits(proxy, LayerMask, HitTriggers);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        // An equal fraction is accepted, so of two hits at the same distance the later one tested
        // wins. Returning the fraction lets Bullet cut the rest of the test short there.
        if (result.m_hitFraction > m_closestHitFraction) {
            return m_closestHitFraction;
        }
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        // Bullet may give the normal in the object's own space; it is then turned by the object's
        // rotation, without its translation.
        Normal = normalInWorldSpace
                     ? result.m_hitNormalLocal
                     : m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        Part = result.m_localShapeInfo ? result.m_localShapeInfo->m_shapePart : -1;
        Index = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        return result.m_hitFraction;
    }
};

// Collects the collider behind each touching contact point. One collider can yield several points
// and is then added several times; OverlapSphere removes the repeats.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* Probe = nullptr;
    uint32_t LayerMask = 0;
    bool HitTriggers = false;
    std::vector<Collider*>* Found = nullptr;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Admits(proxy, LayerMask, HitTriggers);
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int part0,
                             int index0, const btCollisionObjectWrapper* wrap1, int part1,
                             int index1) override {
        if (point.getDistance() > 0.0f) {
            return 0; // close but apart
        }
        // Bullet may pass the pair in either order, so the probe is recognised by its address and
        // the part and index are taken from the other side.
        const bool probeFirst = wrap0->getCollisionObject() == Probe;
        const btCollisionObject* other =
            probeFirst ? wrap1->getCollisionObject() : wrap0->getCollisionObject();
        if (const PhysicsBody* body = BodyOf(other)) {
            if (Collider* collider =
                    probeFirst ? body->ColliderAt(part1, index1) : body->ColliderAt(part0, index0)) {
                Found->push_back(collider);
            }
        }
        return 0;
    }
};

// A Bullet object whose box reaches into the gathered one, admitted by the region's filter.
struct GatherCallback : btBroadphaseAabbCallback {
    uint32_t LayerMask = 0;
    bool HitTriggers = false;
    std::vector<RaycastRegion::Candidate>* Found = nullptr;

    bool process(const btBroadphaseProxy* proxy) override {
        // The layer first, from the proxy itself: most of a crowded region is on other layers,
        // and their bodies are not worth a trip to memory.
        if ((static_cast<uint32_t>(proxy->m_collisionFilterGroup) & LayerMask) && Admits(proxy, LayerMask, HitTriggers)) {
            auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
            Found->push_back({object, BodyOf(object)->Id});
        }
        return true;
    }
};

// Whether the segment from `from` along `delta` (t in [0, 1]) enters the box before `limit`.
bool SegmentEntersBox(const btVector3& from, const btVector3& delta, const btVector3& min, const btVector3& max,
                      btScalar limit) {
    // Narrows the stretch of t that lies inside the box one axis at a time. With from 0, delta 10
    // and a box from 4 to 6 on x, t runs from 0.4 to 0.6, so a limit of 0.3 rejects the box. A
    // start inside the box leaves enter at 0.
    btScalar enter = 0;
    btScalar leave = 1;
    for (int axis = 0; axis < 3; ++axis) {
        // No movement on this axis means no division: the start must already lie between the two
        // faces.
        if (delta[axis] == 0) {
            if (from[axis] < min[axis] || from[axis] > max[axis]) {
                return false;
            }
            continue;
        }
        const btScalar inverse = 1 / delta[axis];
        btScalar t0 = (min[axis] - from[axis]) * inverse;
        btScalar t1 = (max[axis] - from[axis]) * inverse;
        // A negative delta meets the max face first.
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) {
            return false;
        }
    }
    return enter <= limit;
}

} // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                uint32_t layerMask, bool hitTriggers) const {
    return CastRay(origin, direction, maxDistance, layerMask, hitTriggers, nullptr);
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const RaycastRegion& region, glm::vec3 origin, glm::vec3 direction,
                                                float maxDistance) const {
    return CastRay(origin, direction, maxDistance, region._layerMask, region._hitTriggers, &region);
}

// Fills the region with the bodies near its sphere and stamps it with this world, step and layout,
// which CastRay compares before using it. AddQueued comes before the stamps, so whatever it
// changes is already counted in them.
void PhysicsWorld::Gather(RaycastRegion& region) const {
    region._candidates.clear();
    AddQueued();
    region._world = this;
    region._step = _steps;
    region._layout = _layout;
    if (!(region._radius > 0.0f) || !std::isfinite(region._radius) ||
        !std::isfinite(region._center.x + region._center.y + region._center.z)) {
        return;
    }
    // A little wider than the sphere, so that a ray's end rounded outward still lies inside.
    const btVector3 reach(1, 1, 1);
    // A radius of 10 gives a half extent of 10.02. The box also takes in bodies near its corners,
    // outside the sphere; they cost a test but cannot add a wrong hit.
    const btScalar half = region._radius * btScalar(1.001) + btScalar(0.01);
    GatherCallback callback;
    callback.LayerMask = region._layerMask;
    callback.HitTriggers = region._hitTriggers;
    callback.Found = &region._candidates;
    _broadphase->aabbTest(ToBullet(region._center) - reach * half, ToBullet(region._center) + reach * half,
                          callback);
    // The broadphase's trees give no stable order; ids do.
    std::sort(region._candidates.begin(), region._candidates.end(),
              [](const RaycastRegion::Candidate& a, const RaycastRegion::Candidate& b) { return a.Id < b.Id; });
}

// The direction may have any length. A region is only a shortcut: where it does not cover the ray,
// the whole world is asked.
std::optional<RaycastHit> PhysicsWorld::CastRay(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                uint32_t layerMask, bool hitTriggers,
                                                const RaycastRegion* region) const {
    const float length = glm::length(direction);
    // Written as negated comparisons so that NaN fails too. A zero direction or a distance of zero
    // or less gives no hit.
    if (!(length > 1e-8f) || !(maxDistance > 0.0f) || !std::isfinite(length)) {
        return std::nullopt;
    }
    // An infinite maxDistance is allowed and becomes MaxRayLength.
    const float reach = std::min(maxDistance, MaxRayLength);
    const glm::vec3 unit = direction / length;
    const btVector3 from = ToBullet(origin);
    const btVector3 to = ToBullet(origin + unit * reach);
    RayCallback callback;
    callback.LayerMask = layerMask;
    callback.HitTriggers = hitTriggers;
    // The ray passes through triangles that face away from it.
    callback.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    // The region serves the ray only while it holds everything the whole world would offer it:
    // gathered here since the last step and the last body in or out, the ray inside its sphere.
    const bool regional = region && region->_world == this && region->_step == _steps &&
                          region->_layout == _layout && _queued.empty() &&
                          glm::length(origin - region->_center) + reach <= region->_radius;
    // With a radius of 50 and an origin 10 from the centre, a reach of 40 can use the region,
    // while 41 goes to the whole world.
    if (regional) {
        const btTransform rayFrom(btQuaternion::getIdentity(), from);
        const btTransform rayTo(btQuaternion::getIdentity(), to);
        const btVector3 delta = to - from;
        // Widens the boxes a little so that rounding does not drop a body the ray just grazes; the
        // exact test below still decides.
        const btVector3 slack(btScalar(0.001), btScalar(0.001), btScalar(0.001));
        for (const RaycastRegion::Candidate& candidate : region->_candidates) {
            if (callback.m_closestHitFraction == btScalar(0)) {
                break; // as Bullet's own ray walk: nothing can be nearer
            }
            btCollisionObject* object = candidate.Object;
            // The box the broadphase itself tests rays against: a moving body's is widened for its
            // motion, since Bullet sets it before the step moves the body.
            const btDbvtVolume& box = static_cast<const btDbvtProxy*>(object->getBroadphaseHandle())->leaf->volume;
            if (!SegmentEntersBox(from, delta, box.Mins() - slack, box.Maxs() + slack, callback.m_closestHitFraction)) {
                continue;
            }
            // This call does not consult needsCollision; the filter was applied when Gather chose
            // the candidates. Sharing one callback lets a near hit lower the limit, so boxes that
            // start beyond it are skipped.
            btCollisionWorld::rayTestSingle(rayFrom, rayTo, object, object->getCollisionShape(),
                                            object->getWorldTransform(), callback);
        }
    } else {
        // Bodies still queued are not in Bullet's world yet and the ray would miss them.
        AddQueued();
        _world->rayTest(from, to, callback);
    }
    if (!callback.hasHit()) {
        return std::nullopt;
    }
    const PhysicsBody* body = BodyOf(callback.m_collisionObject);
    Collider* collider = body ? body->ColliderAt(callback.Part, callback.Index) : nullptr;
    // A nearest hit that maps to no collider ends the query with no result; whatever lies behind
    // it is not looked for.
    if (!collider) {
        return std::nullopt;
    }
    RaycastHit hit;
    hit.Collider = collider;
    hit.Rigidbody = collider->_owner;
    // The fraction is of the capped reach, not of maxDistance: 0.25 of a reach of 40 is 10.
    hit.Distance = callback.m_closestHitFraction * reach;
    hit.Point = origin + unit * hit.Distance;
    // A zero normal is passed on as zero, since normalizing it would divide by zero.
    const btVector3 normal =
        callback.Normal.length2() > 0 ? callback.Normal.normalized() : btVector3(0, 0, 0);
    hit.Normal = ToGlm(normal);
    return hit;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(glm::vec3 center, float radius, uint32_t layerMask,
                                                   bool hitTriggers) const {
    std::vector<Collider*> found;
    OverlapSphere(center, radius, layerMask, hitTriggers, found);
    return found;
}

// Replaces the contents of the caller's vector, which is emptied even when the radius is rejected.
// A body that just touches the sphere counts as overlapping.
void PhysicsWorld::OverlapSphere(glm::vec3 center, float radius, uint32_t layerMask, bool hitTriggers,
                                 std::vector<Collider*>& found) const {
    found.clear();
    if (!(radius > 0.0f) || !std::isfinite(radius)) {
        return;
    }
    btSphereShape sphere(radius);
    // The probe is never added to the world, so it can live on the stack and no other query sees
    // it.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBullet(center)));
    OverlapCallback callback;
    callback.Found = &found;
    callback.Probe = &probe;
    callback.LayerMask = layerMask;
    callback.HitTriggers = hitTriggers;
    AddQueued();
    _world->contactTest(&probe, callback);
    // Ordering by id makes the result independent of the order Bullet finds contacts in, and puts
    // repeats side by side for unique: ids 7, 3, 7 become 3, 7.
    std::sort(found.begin(), found.end(),
              [](const Collider* a, const Collider* b) { return a->_id < b->_id; });
    found.erase(std::unique(found.begin(), found.end()), found.end());
}

// Lists the shapes as the simulation holds them, with one entry for each usable collider of a body
// in the world, so a compound body gives several.
std::vector<DebugShape> PhysicsWorld::DebugShapes() const {
    AddQueued();
    std::vector<DebugShape> shapes;
    for (const auto& entry : _bodies) {
        const PhysicsBody& body = *entry;
        if (!body.InWorld) {
            continue;
        }
        const btRigidBody& object = *body.Object;
        const glm::vec3 bodyPosition = ToGlm(object.getWorldTransform().getOrigin());
        const glm::quat bodyRotation = ToGlm(object.getWorldTransform().getRotation());
        for (const Collider* collider : body.Children) {
            DebugShape& shape = shapes.emplace_back();
            // The scale the shape was built with, not the transform's present one, so the drawing
            // matches what Bullet collides with.
            collider->Describe(shape, collider->_builtScale);
            shape.Source = collider;
            // The relative position already includes scale, so just the body's rotation and
            // translation are applied.
            shape.Position = bodyPosition + bodyRotation * collider->_relPosition;
            shape.Rotation = bodyRotation * collider->_relRotation;
            // Triangle corners are turned into world space here, while Position and Rotation place
            // the other forms.
            for (glm::vec3& corner : shape.Triangles) {
                corner = shape.Position + shape.Rotation * corner;
            }
            shape.IsTrigger = body.Trigger;
            shape.IsStatic = body.Type == PhysicsBody::Kind::Static;
            shape.IsKinematic = body.Owner && body.Owner->_kinematic;
            // Sleep is reported for dynamic bodies alone; an inactive static or kinematic body is
            // not shown as sleeping.
            shape.IsSleeping = !shape.IsStatic && !shape.IsKinematic && !object.isActive();
        }
    }
    return shapes;
}

} // namespace engine::physics
