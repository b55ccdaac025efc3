#include "game/player/SpeedAnimationSystem.h"

#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

void SpeedAnimationSystem::Run() {
    for (engine::ecs::Entity e : _filter) {
        engine::anim::Animator* animator = _filter.Get<AnimatorComponent>(e).Animator.Get();
        if (!animator) {
            continue;
        }
        // The sum of the axes, not the length: a half-way diagonal already runs at full blend.
        const glm::vec3& direction = _filter.Get<DirectionComponent>(e).Direction;
        animator->SetFloat("RunBlend", std::clamp(std::abs(direction.x) + std::abs(direction.z), 0.0f, 1.0f));
    }
}
