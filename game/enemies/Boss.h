#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"

class Enemy;

/// Marks an enemy as a boss; the same object carries the boss's Health, which the bar reads. A
/// boss smashes every breakable wall (tag "Wall" with a Fracture) its object runs into, through a
/// contact or a trigger of its own.
class Boss : public engine::scene::Component {
public:
    engine::scene::Ref<::Enemy> Enemy;

    void OnCollisionEnter(const engine::scene::Collision& collision) override;
    void OnTriggerEnter(const engine::scene::Collision& collision) override;

    static void Reflect(engine::scene::TypeBuilder<Boss>& type);

private:
    static void Smash(const engine::scene::Collision& collision);
};
