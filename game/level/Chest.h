#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"

namespace engine::anim {
class Animator;
}

/// A chest that a key opens: the opening effect plays at the chest and at the key, the key goes and
/// the chest's animator plays its opening ("isOpen"), whose clip calls SpawnMoney for the coin burst.
class Chest : public engine::scene::Component {
public:
    engine::scene::Ref<engine::anim::Animator> Animator;

    void OnCollisionEnter(const engine::scene::Collision& collision) override;
    /// Starts the coin burst (OpenChestSystem throws the coins out one by one).
    void SpawnMoney();

    static void Reflect(engine::scene::TypeBuilder<Chest>& type);
};
