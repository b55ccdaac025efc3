#pragma once

#include "engine/scene/RecordCodec.h"
#include "engine/scene/Ref.h"

class Enemy;

/// An enemy's behaviour; on the enemy's entity for the life of the level.
struct EnemyComponent {
    engine::scene::Ref<::Enemy> Enemy;

    static constexpr auto RecordFields() {
        using engine::scene::RecordField;
        return std::tuple{RecordField{"Enemy", &EnemyComponent::Enemy}};
    }
};
