#pragma once

#include "engine/ecs/ISystem.h"
#include "engine/ecs/Injector.h"
#include "engine/ecs/World.h"

namespace engine::ecs {

/// Removes every component T at the end of a pipeline (Systems::OneFrame<T>). It walks the holders of
/// T from the last to the first in the pool's dense order; an entity left without components is
/// destroyed, one with others keeps them.
template <class T> class OneFrameSystem final : public ISystem {
public:
    void Inject(const Injector& injector) override {
        _world = &injector.GetWorld();
        _pool = &_world->GetPool<T>();
    }

    void Run() override {
        // Removing the last holder never moves another one, so this is a plain walk backwards.
        while (!_pool->Empty()) {
            _world->Del<T>(_pool->Back());
        }
    }

private:
    World* _world = nullptr;
    Pool<T>* _pool = nullptr;
};

} // namespace engine::ecs
