#include "game/enemies/EnemySetPointSystem.h"

#include "engine/scene/Transform.h"
#include "game/core/components/WalkComponent.h"
#include "game/core/components/WalkEvent.h"
#include "game/enemies/Enemy.h"

#include <glm/geometric.hpp>

namespace {

constexpr float NearPoint = 1.0f; // a patrol point this close is not worth walking to

} // namespace

void EnemySetPointSystem::Run() {
    for (engine::ecs::Entity e : _filter) {
        // One enemy still walking holds every later enemy's next point, so patrols that
        // arrive early wait for the ones before them.
        if (World->Has<WalkComponent>(e)) {
            return;
        }
        const Enemy* enemy = _filter.Get<EnemyComponent>(e).Enemy.Get();
        if (!enemy) {
            continue;
        }
        const glm::vec3 p = enemy->GetTransform().GetPosition();
        const auto& points = enemy->WalkToPoints;
        // The last point far enough wins.
        for (size_t k = 0; k < points.size(); ++k) {
            const engine::scene::Transform* point = points[k].Get();
            if (point && glm::distance(p, point->GetPosition()) > NearPoint) {
                World->Get<WalkEvent>(e).Index = static_cast<int32_t>(k);
            }
        }
    }
}
