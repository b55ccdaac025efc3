#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorldDetail.h"
#include "engine/scene/Object.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace engine::physics {

namespace {

glm::vec3 WorldScaleOf(const scene::Transform& transform) {
    glm::vec3 scale = transform.LocalScale;
    for (const scene::Transform* t = transform.GetParent(); t; t = t->GetParent()) {
        scale *= t->LocalScale;
    }
    return scale;
}

/// Where a point of `from`'s local space (before scale) lies in the frame of `body`, an ancestor,
/// and how `from` is turned there: through the local transforms in between.
void PoseInBody(const scene::Transform& from, const scene::Transform& body, const glm::vec3& point,
                glm::vec3& position, glm::quat& rotation) {
    position = point;
    rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    for (const scene::Transform* t = &from; t && t != &body; t = t->GetParent()) {
        position = t->LocalPosition + t->LocalRotation * (t->LocalScale * position);
        rotation = t->LocalRotation * rotation;
    }
    position *= WorldScaleOf(body);
}

} // namespace

void PhysicsWorld::PrepareShape(Collider& collider, Rigidbody* owner, bool convex) {
    const glm::vec3 scale = WorldScaleOf(collider.GetTransform());
    glm::vec3 position = scale * collider.LocalCenter();
    glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
    collider._chain.clear();
    const scene::Transform* stop = owner ? &owner->GetTransform() : nullptr;
    if (owner && &collider.GetObject() != &owner->GetObject()) {
        PoseInBody(collider.GetTransform(), *stop, collider.LocalCenter(), position, rotation);
    }
    // The parents whose change would move the collider to another body: up to its body, or all
    // the way for a static one. A collider on the body's own object stays with it whatever happens.
    const bool onBody = owner && &collider.GetObject() == &owner->GetObject();
    for (const scene::Transform* t = collider.GetTransform().GetParent(); t && !onBody; t = t->GetParent()) {
        collider._chain.push_back(t);
        if (t == stop) {
            break;
        }
    }
    collider._relPosition = position;
    collider._relRotation = rotation;
    if (collider._shape && !collider.GeometryChanged() && scale == collider._builtScale &&
        convex == collider._shapeConvex) {
        return;
    }
    std::string error;
    collider._shape = collider.MakeShape(scale, convex, error);
    collider.RememberGeometry();
    collider._builtScale = scale;
    collider._shapeConvex = convex;
    if (!collider._shape && !error.empty() && error != collider._reportedError) {
        Log::Write(std::string(collider.TypeName()) + " on '" + collider.GetObject().Path() +
                   "': left out of the simulation: " + error);
    }
    collider._reportedError = collider._shape ? std::string() : error;
}

bool PhysicsWorld::ShapeOutdated(const Collider& collider) const {
    if (collider.GeometryChanged() || WorldScaleOf(*collider._transform) != collider._builtScale) {
        return true;
    }
    const Rigidbody* owner = collider._owner;
    if (!owner || &collider.GetObject() == &owner->GetObject()) {
        return false;
    }
    glm::vec3 position;
    glm::quat rotation;
    PoseInBody(*collider._transform, owner->GetTransform(), collider.LocalCenter(), position, rotation);
    return position != collider._relPosition || rotation != collider._relRotation;
}

void PhysicsWorld::AssembleShape(PhysicsBody& body) {
    const bool convex = body.Type != PhysicsBody::Kind::Static;
    body.Children.clear();
    for (Collider* collider : body.Colliders) {
        collider->_body = &body;
        PrepareShape(*collider, body.Owner, convex);
        if (collider->_shape) {
            body.Children.push_back(collider);
        }
    }
    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* shape = _placeholder.get();
    if (body.Children.size() == 1 && body.Children.front()->_relPosition == glm::vec3(0.0f) &&
        body.Children.front()->_relRotation == glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {
        shape = body.Children.front()->_shape.get();
    } else if (!body.Children.empty()) {
        compound = std::make_unique<btCompoundShape>(false, static_cast<int>(body.Children.size()));
        for (Collider* child : body.Children) {
            compound->addChildShape(PoseToBullet(child->_relPosition, child->_relRotation),
                                    child->_shape.get());
        }
        shape = compound.get();
    }
    body.Object->setCollisionShape(shape);
    body.SoleId = !compound && !body.Children.empty() ? body.Children.front()->_id : 0;
    body.Compound = std::move(compound); // the old compound goes only now that nothing uses it
    ApplyMaterial(body);
}

void PhysicsWorld::ApplyMaterial(PhysicsBody& body) {
    float friction = 0.0f;
    float bounciness = 0.0f;
    float rolling = 0.0f;
    const std::vector<Collider*>& colliders = body.Children.empty() ? body.Colliders : body.Children;
    for (const Collider* collider : colliders) {
        friction += collider->_friction;
        bounciness += collider->_bounciness;
        rolling += collider->_rollingFriction;
    }
    const float count = static_cast<float>(std::max<size_t>(colliders.size(), 1));
    friction /= count;
    bounciness /= count;
    rolling /= count;
    // Bullet multiplies the two bodies' values of a contact: holding square roots makes that the
    // geometric mean, so 0.6 on 0.6 grips with 0.6 (and not 0.36). Rolling friction is multiplied
    // by the other's friction: divided by its own, it is as given against a like surface.
    const float root = std::sqrt(friction);
    body.Object->setFriction(root);
    body.Object->setRestitution(std::sqrt(bounciness));
    body.Object->setRollingFriction(root > 0.0f ? rolling / root : 0.0f);
}

} // namespace engine::physics
