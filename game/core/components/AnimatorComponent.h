#pragma once

#include "engine/scene/Ref.h"

namespace engine::anim {
class Animator;
} // namespace engine::anim

/// The animator of a character, player or enemy.
struct AnimatorComponent {
    engine::scene::Ref<engine::anim::Animator> Animator;
};
