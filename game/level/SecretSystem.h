#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/SecretEvent.h"

/// Pays out a secret that reached a win zone: its effect and a floating "+50" where the secret was,
/// and 50 coins (collected there, so the pick-up effect shows at the same place).
class SecretSystem : public Injects {
public:
    static constexpr int Reward = 50;

    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<SecretEvent>> _filter{this};
};
