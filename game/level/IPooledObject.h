#pragma once

#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

#include <queue>

/// The objects of one pool, the next one to hand out at the front.
using PoolQueue = std::queue<engine::scene::Ref<engine::scene::Object>>;

/// Implemented by a component of every pooled object; only instances that carry one enter their
/// pool.
class IPooledObject {
public:
    virtual ~IPooledObject() = default;

    /// The object was just taken from its pool and placed.
    virtual void OnObjectSpawn() = 0;
    /// The queue the object belongs to.
    virtual void SetPool(PoolQueue& queue) = 0;
};
