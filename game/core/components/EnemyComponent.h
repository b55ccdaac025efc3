#pragma once

#include "engine/scene/Ref.h"

class Enemy;

/// An enemy's behaviour; on the enemy's entity for the life of the level.
struct EnemyComponent {
    engine::scene::Ref<::Enemy> Enemy;
};
