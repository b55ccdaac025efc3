/*
 * Turns each secret event into two pooled effects and a money event.
 */
#include "game/level/SecretSystem.h"

#include "engine/ecs/World.h"
#include "game/core/components/MoneyCollectEvent.h"
#include "game/level/LevelEffects.h"

void SecretSystem::Run() {
    for (engine::ecs::Entity e : _filter) {
        const glm::vec3 at = _filter.Get<SecretEvent>(e).Position;
        LevelEffects::Play("secretFX", at);
        LevelEffects::Spawn("secretPopup", at);
        // Raised as an ordinary money event, so MoneyCollectSystem adds the reward to the saved
        // total.
        World->Get<MoneyCollectEvent>(World->NewEntity()) = MoneyCollectEvent{at, Reward};
    }
}
