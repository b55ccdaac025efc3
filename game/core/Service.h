#pragma once

#include "engine/scene/Handled.h"
#include "engine/scene/Ref.h"

#include <memory>
#include <type_traits>

/// The static service registry: one slot per type. Scene behaviours reach the world and the shared
/// data through it. Scene things (components, assets) are held by liveness-checked reference, so
/// a slot whose object was destroyed reads as empty; plain objects are shared, so a slot keeps its
/// old object until the next Set. Never cleared.
template <class T>
class Service {
    static constexpr bool IsSceneThing = std::is_base_of_v<engine::scene::Handled, T>;

public:
    /// The slot's object, or nullptr when empty. With createIfNotExists a plain type is
    /// default-constructed into an empty slot first.
    static T* Get(bool createIfNotExists = false) {
        if constexpr (IsSceneThing) {
            (void)createIfNotExists;
            return Slot().Get();
        } else {
            if (!Slot() && createIfNotExists) {
                Slot() = std::make_shared<T>();
            }
            return Slot().get();
        }
    }

    static void Set(T* instance)
        requires IsSceneThing
    {
        Slot() = engine::scene::Ref<T>(instance);
    }

    static void Set(std::shared_ptr<T> instance)
        requires(!IsSceneThing)
    {
        Slot() = std::move(instance);
    }

private:
    using Holder = std::conditional_t<IsSceneThing, engine::scene::Ref<T>, std::shared_ptr<T>>;
    static Holder& Slot() {
        static Holder slot;
        return slot;
    }
};
