#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"

class Enemy;

/// Marks an enemy as a boss; the same object carries the boss's Health, which the bar reads.
class Boss : public engine::scene::Component {
public:
    engine::scene::Ref<::Enemy> Enemy;

    static void Reflect(engine::scene::TypeBuilder<Boss>& type);
};
