/*
 * Holds what the collider shapes share: surface material, trigger state, entering and leaving the
 * physics world, and helpers for scale and world bounds. Code sets materials through setters that
 * clamp, while loaded data goes through the Read functions, which throw on a value out of range
 * and otherwise call the same setters. Changes are stored in the collider first and then passed on
 * through PhysicsWorld::Link if it is in the simulation.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorldLink.h"
#include "engine/scene/FieldError.h"
#include "engine/scene/Object.h"

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace engine::physics {

ENGINE_REFLECT(Collider);

void Collider::Reflect(scene::TypeBuilder<Collider>& type) {
    type.Property("IsTrigger", &Collider::GetIsTrigger, &Collider::SetIsTrigger)
        .Property("Friction", &Collider::GetFriction, &Collider::ReadFriction)
        .Property("Bounciness", &Collider::GetBounciness, &Collider::ReadBounciness)
        .Property("RollingFriction", &Collider::GetRollingFriction, &Collider::ReadRollingFriction);
}

namespace {

constexpr float MaxFriction = 10.0f; // Bullet caps a pair's friction there

bool Within(float value, float max) { return std::isfinite(value) && value >= 0.0f && value <= max; }

std::string Limits(const char* field, float value, float max) {
    std::ostringstream text;
    text << field << " is 0 to " << max << ", got " << value;
    return text.str();
}

} // namespace

void Collider::SetFriction(float friction) {
    // A NaN or infinite value keeps the old friction, as clamp would let a NaN through; 12 becomes
    // 10.
    _friction = std::isfinite(friction) ? std::clamp(friction, 0.0f, MaxFriction) : _friction;
    MaterialChanged();
}

void Collider::SetBounciness(float bounciness) {
    _bounciness = std::isfinite(bounciness) ? std::clamp(bounciness, 0.0f, 1.0f) : _bounciness;
    MaterialChanged();
}

void Collider::SetRollingFriction(float friction) {
    _rollingFriction = std::isfinite(friction) ? std::clamp(friction, 0.0f, 1.0f) : _rollingFriction;
    MaterialChanged();
}

void Collider::ReadFriction(float friction) {
    // Has to come before SetFriction, which would quietly clamp 12 to 10 and hide the bad data.
    if (!Within(friction, MaxFriction)) {
        throw scene::FieldError(Limits("Friction", friction, MaxFriction));
    }
    SetFriction(friction);
}

void Collider::ReadBounciness(float bounciness) {
    if (!Within(bounciness, 1.0f)) {
        throw scene::FieldError(Limits("Bounciness", bounciness, 1.0f));
    }
    SetBounciness(bounciness);
}

void Collider::ReadRollingFriction(float friction) {
    if (!Within(friction, 1.0f)) {
        throw scene::FieldError(Limits("RollingFriction", friction, 1.0f));
    }
    SetRollingFriction(friction);
}

void Collider::MaterialChanged() {
    // Without a body the value just stays in its field. The whole body is passed because its
    // material combines those of all its colliders.
    if (_body) {
        PhysicsWorld::Link::ApplyMaterial(*_body);
    }
}

Collider::Collider() = default;
Collider::~Collider() = default;

void Collider::SetIsTrigger(bool trigger) {
    // Setting the same value again must not cost a Replace.
    if (trigger == _isTrigger) {
        return;
    }
    _isTrigger = trigger;
    // Tests _registered, not _body, so a registered collider that has no body at the moment is
    // replaced too.
    if (_registered) {
        PhysicsWorld::Link::Replace(*this);
    }
}

Rigidbody* Collider::AttachedRigidbody() const {
    // The _body test makes the result null outside the simulation, whatever _owner holds.
    return _body ? _owner : nullptr;
}

void Collider::OnEnable() {
    PhysicsWorld::Link::Register(*this);
}

void Collider::OnDisable() {
    PhysicsWorld::Link::Unregister(*this);
}

void Collider::OnLayerChanged() {
    // With an owner, the layer of the body's object decides, so a change on this object matters
    // only for a static collider.
    if (_body && !_owner) {
        PhysicsWorld::Link::Refilter(*_body);
    }
}

Bounds Collider::OrientedBoxToWorld(const glm::vec3& center, const glm::vec3& halfExtents) const {
    const glm::mat3 rotation = glm::mat3_cast(GetTransform().GetRotation());
    glm::vec3 reach(0.0f);
    for (int axis = 0; axis < 3; ++axis) {
        // Each rotated axis adds its absolute components times its half extent: half extents (2,
        // 1, 1) turned 90 degrees about z reach (1, 2, 1).
        reach += glm::abs(rotation[axis]) * halfExtents[axis];
    }
    return Bounds{center - reach, center + reach};
}

glm::vec3 Collider::WorldScale() const {
    glm::vec3 scale = GetTransform().LocalScale;
    // Scales multiply per component up to the root: 2 under a parent of 3 gives 6.
    for (const scene::Transform* t = GetTransform().GetParent(); t; t = t->GetParent()) {
        scale *= t->LocalScale;
    }
    return scale;
}

Bounds Collider::LocalBoxToWorld(const glm::vec3& min, const glm::vec3& max) const {
    const glm::mat4 m = GetTransform().LocalToWorld();
    // Starts inverted, so the first corner replaces both ends.
    Bounds bounds{glm::vec3(std::numeric_limits<float>::max()),
                  glm::vec3(-std::numeric_limits<float>::max())};
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick max or min per axis: i = 5 is (max.x, min.y, max.z). All eight
        // corners are needed, since rotation can make any of them the extreme.
        const glm::vec3 corner((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z);
        const glm::vec3 world = glm::vec3(m * glm::vec4(corner, 1.0f));
        bounds.Min = glm::min(bounds.Min, world);
        bounds.Max = glm::max(bounds.Max, world);
    }
    return bounds;
}

} // namespace engine::physics
