#include "game/player/PlayerDamageSystem.h"

#include "game/core/RuntimeData.h"
#include "game/core/components/DeadFlag.h"
#include "game/core/components/HealthComponent.h"
#include "game/player/Health.h"

void PlayerDamageSystem::Run() {
    for ([[maybe_unused]] engine::ecs::Entity e : _filter) {
        const engine::ecs::Entity playerEntity = Runtime->PlayerEntity;
        const HealthComponent* holder = World->TryGet<HealthComponent>(playerEntity);
        ::Health* health = holder ? holder->Health.Get() : nullptr;
        // Without a player that can be hurt, or once it is dead, the hits of this frame are lost.
        if (!health || World->Has<DeadFlag>(playerEntity)) {
            return;
        }
        health->CurrentHealth -= 1.0f;
        if (health->CurrentHealth <= 0.0f) {
            health->CurrentHealth = 0.0f;
            World->Get<DeadFlag>(playerEntity);
        }
    }
}
