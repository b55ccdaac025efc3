/*
 * Each run, points the transform of every matching character along its direction component.
 */
#include "game/player/RotateSystem.h"

#include "engine/scene/Transform.h"
#include "game/player/Boy.h"
#include "game/player/LookRotation.h"

#include <cmath>

void RotateSystem::Run() {
    for (engine::ecs::Entity e : _filter) {
        const glm::vec3& direction = _filter.Get<DirectionComponent>(e).Direction;
        // A character that stops keeps facing the way it went.
        if (direction == glm::vec3(0.0f) || !std::isfinite(direction.x) || !std::isfinite(direction.y) ||
            !std::isfinite(direction.z)) {
            // Skipped before LookRotation, so a NaN or infinite direction never ends up in the
            // transform.
            continue;
        }
        // The reference can be empty; such an entity is passed over.
        if (Boy* boy = _filter.Get<BoyComponent>(e).Boy.Get()) {
            boy->GetTransform().SetRotation(LookRotation(direction));
        }
    }
}
