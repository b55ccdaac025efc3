#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"

/// The reach of a blast as a volume: an enemy it touches drops its key and weapon (a DeadEvent on
/// its entity; it does not die of it), and an object with a FractureOnCollision it touches breaks
/// at its next contact. Works as a solid collider or as a trigger.
class ExplosionSphere : public engine::scene::Component {
public:
    void OnCollisionEnter(const engine::scene::Collision& collision) override;
    void OnTriggerEnter(const engine::scene::Collision& collision) override;

    static void Reflect(engine::scene::TypeBuilder<ExplosionSphere>&) {}

private:
    static void Touch(const engine::scene::Collision& collision);
};
