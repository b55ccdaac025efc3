#include "game/gravitygun/GravityMassSystem.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"
#include "game/core/StaticData.h"
#include "game/core/components/OverloadFlag.h"
#include "game/core/components/SelectedTargetComponent.h"
#include "game/gravitygun/GunUpgrades.h"

void GravityMassSystem::Run() {
    for (engine::ecs::Entity e : _filter) {
        PlayerComponent& player = _filter.Get<PlayerComponent>(e);
        const SelectedTargetComponent* selection = World->TryGet<SelectedTargetComponent>(e);
        if (!selection) {
            player.CurentMass = 0.0f;
            World->Del<OverloadFlag>(e);
            continue;
        }
        // Read only with a selection: it comes from the preferences store.
        const float limit = GunUpgrades::MassLimit(*Static);
        float sum = 0.0f;
        for (const SelectedTarget& target : selection->SelectedTargets) {
            const engine::physics::Rigidbody* body = target.Rigidbody.Get();
            if (!body || !body->GetObject().ActiveInHierarchy()) {
                continue; // gone or switched off (an exploded bomb): it weighs nothing now
            }
            sum += body->GetMass();
            if (sum >= limit) {
                // Once full, the flag stays until the selection is fired, even if mass drops out.
                World->Get<OverloadFlag>(e);
                sum = limit;
            }
        }
        player.CurentMass = sum;
    }
}
