#pragma once

#include "engine/scene/RecordCodec.h"
#include "engine/scene/Ref.h"

#include <glm/vec3.hpp>

class EnemyStats;

/// An enemy's melee blow from Position; MeleeAttackToPlayerSystem removes it, and with it the entity.
struct AttackToPlayerEvent {
    glm::vec3 Position{0.0f};
    engine::scene::Ref<::EnemyStats> EnemyStats;

    static constexpr auto RecordFields() {
        using engine::scene::RecordField;
        return std::tuple{RecordField{"Position", &AttackToPlayerEvent::Position},
                          RecordField{"EnemyStats", &AttackToPlayerEvent::EnemyStats}};
    }
};
