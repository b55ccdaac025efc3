/*
 * Picks a tint for each enemy's cone from its stats, the trigger colour while the entity has a
 * TargetComponent and the default colour otherwise, and writes it to the renderer only when
 * needed.
 */
#include "game/enemies/EnemyTriggerColorSystem.h"

#include "engine/render/MeshRenderer.h"
#include "game/core/components/TargetComponent.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyStats.h"
#include "game/enemies/FieldOfView.h"

void EnemyTriggerColorSystem::Run() {
    for (engine::ecs::Entity e : _filter) {
        const Enemy* enemy = _filter.Get<EnemyComponent>(e).Enemy.Get();
        if (!enemy) {
            continue;
        }
        const FieldOfView* view = enemy->FieldOfView.Get();
        const EnemyStats* stats = enemy->EnemyStats.Get();
        engine::render::MeshRenderer* cone = view ? view->viewMeshRenderer.Get() : nullptr;
        if (!cone || !stats) {
            continue;
        }
        // SetColor gives the renderer its own material the first time, so each cone is tinted alone.
        const glm::vec4& tint = World->Has<TargetComponent>(e) ? stats->ViewTriggerColor : stats->ViewDefaultColor;
        // A cone still on a shared material is set even if its colour already matches, so that it
        // gets its own; after that, an unchanged tint costs no write.
        if (!cone->HasOwnMaterial() || cone->GetColor() != tint) {
            cone->SetColor(tint);
        }
    }
}
