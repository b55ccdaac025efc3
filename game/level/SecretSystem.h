#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/SecretEvent.h"

/// Not built yet: only its filter exists until secrets are built.
/// Pays out a secret that reached a win zone: its effect and 50 coins.
class SecretSystem : public Injects {
private:
    engine::ecs::Filter<engine::ecs::Inc<SecretEvent>> _filter{this};
};
