#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"

class Enemy;

/// On each collider of an enemy's body: the enemy it belongs to, for code that meets the collider
/// (the win zone burns the enemy it names).
class Parent : public engine::scene::Component {
public:
    engine::scene::Ref<::Enemy> Enemy;

    static void Reflect(engine::scene::TypeBuilder<Parent>& type);
};
