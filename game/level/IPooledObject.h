#pragma once

#include "game/level/PoolQueue.h"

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
