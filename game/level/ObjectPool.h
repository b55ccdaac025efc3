#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"
#include "game/level/IPooledObject.h"

/// Marks a template's object as poolable. Pooled objects need nothing done when they are taken, so
/// both hooks are empty.
class ObjectPool : public engine::scene::Component, public IPooledObject {
public:
    void OnObjectSpawn() override {}
    void SetPool(PoolQueue&) override {}

    static void Reflect(engine::scene::TypeBuilder<ObjectPool>& type);
};
