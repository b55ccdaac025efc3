#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"
#include "game/gravitygun/BombType.h"

#include <glm/vec3.hpp>

/// A bomb lying in the level. It goes off when a bullet touches it, when its OnCollision takes a
/// hard enough knock (fired by the gun, say) or when a blast reaches it; the blast itself is
/// ExplosionSystem's work.
class Bomb : public engine::scene::Component {
public:
    ::BombType BombType = ::BombType::Bomb;

    /// Raises the ExplosionEvent at `position` and takes the bomb out of the level. A bomb that is
    /// gone already (switched off by an earlier blast or knock) does not go off again.
    void Explosion(glm::vec3 position);

    /// A bullet sets the bomb off whatever its speed.
    void OnCollisionEnter(const engine::scene::Collision& collision) override;

    static void Reflect(engine::scene::TypeBuilder<Bomb>& type);
};
