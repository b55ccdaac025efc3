#pragma once

#include "engine/scene/RecordCodec.h"
#include "engine/scene/Ref.h"

namespace engine::anim {
class Animator;
} // namespace engine::anim

/// The animator of a character, player or enemy.
struct AnimatorComponent {
    engine::scene::Ref<engine::anim::Animator> Animator;

    static constexpr auto RecordFields() {
        using engine::scene::RecordField;
        return std::tuple{RecordField{"Animator", &AnimatorComponent::Animator}};
    }
};
