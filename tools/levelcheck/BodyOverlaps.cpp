/*
 * Finds loose bodies that start inside something else or hang in the air, without stepping the
 * simulation. FindBodyProblems takes the debug shapes of the current physics world, drops
 * triggers, and has Probe rebuild the rest in a separate Bullet collision world. A shape's index
 * in that list becomes the user index of its collision object, which is how contacts and ray hits
 * lead back to colliders, so the list must stay unchanged once the probe is built. Overlaps are
 * judged first, because the bodies reported there are left out of the search for gaps that
 * follows.
 */
#include "tools/levelcheck/BodyOverlaps.h"

#include "engine/physics/Collider.h"
#include "engine/physics/DebugShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>

namespace levelcheck {
namespace {

using engine::physics::DebugShape;
using engine::physics::Rigidbody;

btVector3 Bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }

// Rounded to centimetres first, so that a hair below zero does not print as "-0.00".
float Shown(float value) { return std::round(value * 100.0f) / 100.0f + 0.0f; }

// Each coordinate goes through Shown: -0.004 becomes -0.4, rounds to -0, and adding positive zero
// makes it print as "0.00".
std::string At(const glm::vec3& p) {
    char text[64];
    std::snprintf(text, sizeof(text), "(%.2f, %.2f, %.2f)", Shown(p.x), Shown(p.y), Shown(p.z));
    return text;
}

std::string Metres(float value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f m", value);
    return text;
}

/// The level's colliders in a collision world of their own, where Bullet measures how deep each
/// pair goes into each other without moving anything.
class Probe {
public:
    explicit Probe(const std::vector<DebugShape>& shapes)
        : _dispatcher(&_configuration), _world(&_dispatcher, &_broadphase, &_configuration) {
        for (size_t i = 0; i < shapes.size(); ++i) {
            const DebugShape& shape = shapes[i];
            auto object = std::make_unique<btCollisionObject>();
            btTransform pose(btQuaternion(shape.Rotation.x, shape.Rotation.y, shape.Rotation.z, shape.Rotation.w),
                             Bt(shape.Position));
            std::unique_ptr<btCollisionShape> made;
            switch (shape.Type) {
            case DebugShape::Kind::Box:
                made = std::make_unique<btBoxShape>(Bt(shape.HalfExtents));
                break;
            case DebugShape::Kind::Sphere:
                made = std::make_unique<btSphereShape>(shape.Radius);
                break;
            case DebugShape::Kind::Capsule: {
                // Height spans the whole capsule, while Bullet wants the distance between the
                // centres of its two caps. Height 2 with radius 0.5 gives 1; height 0.8 with the
                // same radius would give -0.2 and is held at 0, which is a sphere.
                const float middle = std::max(0.0f, shape.Height - 2.0f * shape.Radius);
                if (shape.Axis == 0) {
                    made = std::make_unique<btCapsuleShapeX>(shape.Radius, middle);
                } else if (shape.Axis == 2) {
                    made = std::make_unique<btCapsuleShapeZ>(shape.Radius, middle);
                } else {
                    made = std::make_unique<btCapsuleShape>(shape.Radius, middle);
                }
                break;
            }
            case DebugShape::Kind::Mesh: {
                // The corners are in world space already.
                pose.setIdentity();
                // Fewer than three corners make no triangle, so the shape gets no collision
                // object. The indices of the others still match the list, since each object
                // carries its own.
                if (shape.Triangles.size() < 3) {
                    continue;
                }
                // Fixed meshes keep their triangles, hollows included. A loose mesh becomes the
                // convex hull of its corners, so its hollows count as solid when depth is
                // measured.
                if (shape.IsStatic || shape.IsKinematic) {
                    auto mesh = std::make_unique<btTriangleMesh>();
                    for (size_t t = 0; t + 2 < shape.Triangles.size(); t += 3) {
                        mesh->addTriangle(Bt(shape.Triangles[t]), Bt(shape.Triangles[t + 1]), Bt(shape.Triangles[t + 2]));
                    }
                    made = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
                    // The Bullet shape only points at the mesh data, which therefore has to live
                    // as long as the shape.
                    _meshes.push_back(std::move(mesh));
                } else {
                    auto hull = std::make_unique<btConvexHullShape>();
                    for (const glm::vec3& corner : shape.Triangles) {
                        // False puts off updating the bounds at each point; the single
                        // recalcLocalAabb after the loop does it, and without it the hull would
                        // keep outdated bounds.
                        hull->addPoint(Bt(corner), false);
                    }
                    hull->recalcLocalAabb();
                    made = std::move(hull);
                }
                break;
            }
            }
            object->setCollisionShape(made.get());
            object->setWorldTransform(pose);
            object->setUserIndex(static_cast<int>(i));
            // No layer or kind is handed to Bullet here, so pairs that don't matter turn up as
            // well and FindBodyProblems has to drop them.
            _world.addCollisionObject(object.get());
            _shapes.push_back(std::move(made));
            _objects.push_back(std::move(object));
        }
    }
    // The objects are destroyed before the world, as they are declared after it, and the world's
    // destructor would still go through any object left in it.
    ~Probe() {
        for (const auto& object : _objects) {
            _world.removeCollisionObject(object.get());
        }
    }

    // A and B are indices into the shapes the probe was built from.
    struct Contact {
        int A = 0;
        int B = 0;
        float Depth = 0.0f;       // how far they go into each other
        glm::vec3 Normal{0.0f};   // on B, pointing at A
    };
    // Gives one contact for each touching pair of shapes, taken from its deepest point. Bullet's
    // distance is negative inside, so -0.03 becomes a depth of 0.03; points that merely touch or
    // are still apart never exceed the starting 0 and are dropped.
    std::vector<Contact> Contacts() {
        _world.performDiscreteCollisionDetection();
        std::vector<Contact> found;
        btDispatcher& dispatcher = *_world.getDispatcher();
        for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
            const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(m);
            Contact contact{manifold.getBody0()->getUserIndex(), manifold.getBody1()->getUserIndex(), 0.0f, {}};
            for (int p = 0; p < manifold.getNumContacts(); ++p) {
                const btManifoldPoint& point = manifold.getContactPoint(p);
                if (-point.getDistance() > contact.Depth) {
                    contact.Depth = -point.getDistance();
                    const btVector3 n = point.m_normalWorldOnB;
                    contact.Normal = {n.x(), n.y(), n.z()};
                }
            }
            if (contact.Depth > 0.0f) {
                found.push_back(contact);
            }
        }
        return found;
    }

    /// The nearest shape straight under `from` within `reach`, passing through the shapes that
    /// `skip` turns down; -1 when there is none.
    template <class Skip>
    int CastDown(const glm::vec3& from, float reach, Skip&& skip, float& distance) {
        struct Callback : btCollisionWorld::ClosestRayResultCallback {
            Callback(const btVector3& a, const btVector3& b, Skip& s) : ClosestRayResultCallback(a, b), SkipShape(s) {}
            // Bullet asks this before it tests the ray against the shape, so a skipped shape can't
            // hide one below it.
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                return !SkipShape(object->getUserIndex());
            }
            Skip& SkipShape;
        };
        const btVector3 a = Bt(from);
        const btVector3 b = Bt(from - glm::vec3(0.0f, reach, 0.0f));
        Callback callback(a, b, skip);
        _world.rayTest(a, b, callback);
        if (!callback.hasHit()) {
            return -1;
        }
        // The fraction runs from 0 to 1 along the ray: 0.0125 of a reach of 100 is 1.25 m. Without
        // a hit, distance is left as the caller set it.
        distance = callback.m_closestHitFraction * reach;
        return callback.m_collisionObject->getUserIndex();
    }

    /// The world box of one shape.
    void Aabb(int index, glm::vec3& min, glm::vec3& max) const {
        // Searched by user index, because a mesh left out by the constructor shifts the positions
        // in _objects.
        for (const auto& object : _objects) {
            if (object->getUserIndex() == index) {
                btVector3 lo;
                btVector3 hi;
                object->getCollisionShape()->getAabb(object->getWorldTransform(), lo, hi);
                min = {lo.x(), lo.y(), lo.z()};
                max = {hi.x(), hi.y(), hi.z()};
                return;
            }
        }
    }

private:
    // The order of these members matters. The world is built from the three above it, and
    // destruction runs backwards: objects go before the shapes they use, and shapes before their
    // meshes.
    btDefaultCollisionConfiguration _configuration;
    btCollisionDispatcher _dispatcher;
    btDbvtBroadphase _broadphase;
    btCollisionWorld _world;
    std::vector<std::unique_ptr<btTriangleMesh>> _meshes;
    std::vector<std::unique_ptr<btCollisionShape>> _shapes;
    std::vector<std::unique_ptr<btCollisionObject>> _objects;
};

bool IsLoose(const DebugShape& shape) { return !shape.IsStatic && !shape.IsKinematic && !shape.IsTrigger; }

// The object a problem is about: the body's own for a collider of a body.
const engine::scene::Object& Owner(const DebugShape& shape) {
    // Colliders that share a body get the same owner, so their contacts are merged and reported
    // under one path. Source must not be null; FindBodyProblems drops shapes without one
    // beforehand.
    const Rigidbody* body = shape.Source->AttachedRigidbody();
    return body ? body->GetObject() : shape.Source->GetObject();
}

} // namespace

std::vector<BodyProblem> FindBodyProblems(float overlap, float floating) {
    engine::physics::PhysicsWorld* physics = engine::physics::PhysicsWorld::Current();
    if (!physics) {
        return {};
    }
    std::vector<DebugShape> shapes = physics->DebugShapes();
    std::erase_if(shapes, [](const DebugShape& s) { return s.IsTrigger || !s.Source; });
    Probe probe(shapes);
    std::vector<BodyProblem> problems;

    // The deepest contact of each pair of bodies, reported on the loose side.
    std::map<std::pair<const void*, const void*>, Probe::Contact> deepest;
    for (Probe::Contact contact : probe.Contacts()) {
        const DebugShape* a = &shapes[contact.A];
        const DebugShape* b = &shapes[contact.B];
        if (!IsLoose(*a) && !IsLoose(*b)) {
            continue;
        }
        // Puts the loose shape on side A. The normal points from B to A, so it has to flip too: a
        // floor as A and a crate as B give a normal pointing down, and after the swap it points up
        // from the floor to the crate.
        if (!IsLoose(*a)) {
            std::swap(contact.A, contact.B);
            std::swap(a, b);
            contact.Normal = -contact.Normal;
        }
        const Rigidbody* bodyA = a->Source->AttachedRigidbody();
        const Rigidbody* bodyB = b->Source->AttachedRigidbody();
        // Colliders of one body may overlap freely, and layers that don't collide can't push each
        // other apart. The null check keeps two colliders without a body from passing as the same
        // one.
        if ((bodyA && bodyA == bodyB) ||
            !physics->GetLayerCollision(a->Source->GetObject().GetLayer(), b->Source->GetObject().GetLayer())) {
            continue;
        }
        const auto key = std::make_pair(static_cast<const void*>(&Owner(*a)), static_cast<const void*>(&Owner(*b)));
        // Two loose bodies can arrive in either order through different colliders. The order seen
        // first is kept, so the pair isn't reported twice.
        const auto mirrored = std::make_pair(key.second, key.first);
        if (deepest.contains(mirrored)) {
            continue;
        }
        if (!deepest.contains(key) || deepest[key].Depth < contact.Depth) {
            deepest[key] = contact;
        }
    }
    std::set<const engine::scene::Object*> stuck; // their floor is inside them: no gap to measure
    for (const auto& [key, contact] : deepest) {
        if (contact.Depth <= overlap) {
            continue;
        }
        // Only side A is reported and marked. If B is loose as well, it still goes through the gap
        // search below.
        stuck.insert(&Owner(shapes[contact.A]));
        const DebugShape& a = shapes[contact.A];
        const DebugShape& b = shapes[contact.B];
        const std::string other = "'" + Owner(b).Path() + "'";
        // Above 0.7 the surface leans less than about 45 degrees from level, so the body is sunk
        // into ground. A wall, with a normal such as (1, 0, 0), or another loose body reads as
        // "inside".
        const bool ground = (b.IsStatic || b.IsKinematic) && contact.Normal.y > 0.7f;
        const std::string where = "at " + At(Owner(a).GetTransform().GetPosition()) + " starts " + Metres(contact.Depth);
        problems.push_back({Owner(a).Path(), ground ? where + " sunk into the ground " + other : where + " inside " + other});
    }

    // Every falling body must start on something: the least gap under it, from its middle and
    // four points towards its corners.
    std::map<const Rigidbody*, std::pair<glm::vec3, glm::vec3>> boxes;
    for (size_t i = 0; i < shapes.size(); ++i) {
        const DebugShape& shape = shapes[i];
        const Rigidbody* body = shape.Source->AttachedRigidbody();
        // Bodies without gravity or with their height frozen don't fall, so they may hang in the
        // air.
        if (!IsLoose(shape) || !body || !body->GetUseGravity() ||
            (static_cast<uint32_t>(body->GetConstraints()) &
             static_cast<uint32_t>(engine::physics::RigidbodyConstraints::FreezePositionY))) {
            continue;
        }
        glm::vec3 min;
        glm::vec3 max;
        probe.Aabb(static_cast<int>(i), min, max);
        // The first collider sets the body's box and later ones widen it: heights 0 to 1 and 1 to
        // 1.5 give 0 to 1.5.
        auto [entry, fresh] = boxes.try_emplace(body, min, max);
        if (!fresh) {
            entry->second.first = glm::min(entry->second.first, min);
            entry->second.second = glm::max(entry->second.second, max);
        }
    }
    for (const auto& [body, box] : boxes) {
        if (stuck.contains(&body->GetObject())) {
            continue;
        }
        const auto& [min, max] = box;
        const glm::vec3 centre = (min + max) * 0.5f;
        // A quarter of the full size puts the outer rays halfway between the middle and the
        // corners: a box 2 m wide is probed 0.5 m to each side.
        const glm::vec3 half = (max - min) * 0.25f;
        // From a little above the bottom, so that a support touching it or just inside is still
        // met from above; the body's own shapes are passed through.
        const float above = std::min(0.1f, (max.y - min.y) * 0.5f);
        const int layer = body->GetObject().GetLayer();
        const Rigidbody* self = body;
        const auto skip = [&](int index) {
            const DebugShape& shape = shapes[static_cast<size_t>(index)];
            // A shape on a layer the body doesn't collide with couldn't hold it up, so the ray
            // goes on to what lies below.
            return shape.Source->AttachedRigidbody() == self ||
                   !physics->GetLayerCollision(layer, shape.Source->GetObject().GetLayer());
        };
        // Stays infinite if none of the five rays hits, which is told apart below from a gap that
        // is merely too large.
        float gap = std::numeric_limits<float>::infinity();
        std::string under;
        for (const glm::vec2 offset : {glm::vec2(0, 0), glm::vec2(1, 1), glm::vec2(1, -1), glm::vec2(-1, 1), glm::vec2(-1, -1)}) {
            const glm::vec3 from(centre.x + offset.x * half.x, min.y + above, centre.z + offset.y * half.z);
            float distance = 0.0f;
            const int hit = probe.CastDown(from, 100.0f, skip, distance);
            // The ray starts above the bottom, so that height is taken off: a hit at 1.10 with a
            // start of 0.10 is a gap of 1.00. A support 0.02 inside the body gives -0.02, held at
            // 0. The least gap wins, so support under one ray is enough.
            if (hit >= 0 && distance - above < gap) {
                gap = std::max(0.0f, distance - above);
                under = Owner(shapes[static_cast<size_t>(hit)]).Path();
            }
        }
        if (std::isinf(gap)) {
            problems.push_back({body->GetObject().Path(), "at " + At(body->GetObject().GetTransform().GetPosition()) +
                                                              " has nothing under it to stand on"});
        } else if (gap > floating) {
            problems.push_back({body->GetObject().Path(), "at " + At(body->GetObject().GetTransform().GetPosition()) +
                                                              " floats " + Metres(gap) + " above '" + under + "'"});
        }
    }
    return problems;
}

} // namespace levelcheck
