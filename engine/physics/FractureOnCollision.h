#pragma once

#include "engine/physics/Fracture.h"

namespace engine::physics {

/// A Fracture that breaks by itself on a hard enough contact. The measure of a contact is
/// |relative velocity at the contact| × m, in kg·m/s (the momentum the other body brings), where m
/// is the mass of the other collider's Rigidbody, or 1 when it has none; the object breaks on the
/// first new contact whose measure is at least ForceThreshold (a threshold of 0 breaks on any
/// contact).
class FractureOnCollision : public Fracture {
public:
    float ForceThreshold = 10.0f; // kg·m/s [Limit: >= 0]

    /// The measure of the last contact seen (0 before any).
    float LastImpact() const { return _lastImpact; }

    void OnCollisionEnter(const scene::Collision& collision) override;

    static void Reflect(scene::TypeBuilder<FractureOnCollision>& type);

private:
    float _lastImpact = 0.0f;
};

} // namespace engine::physics
