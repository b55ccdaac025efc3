#pragma once

#include "engine/ecs/TypeIndex.h"

#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine::ecs {

class World;

/// What a pipeline hands each system in ISystem::Inject: its world and the shared objects offered
/// with Systems::Inject.
class Injector {
public:
    struct Offer {
        uint32_t Type;
        void* Object;
    };

    /// Tag for the type numbers of offered objects.
    struct OfferFamily;

    template <class T> static uint32_t TypeOf() noexcept {
        return TypeIndex<OfferFamily>::Of<std::remove_cv_t<T>>();
    }

    Injector(World& world, const std::vector<Offer>& offers) noexcept : _world(world), _offers(offers) {}

    World& GetWorld() const noexcept { return _world; }

    /// Points `field` at the offered object whose type is exactly T (a base or derived type does not
    /// count). Leaves `field` untouched if no such object was offered.
    template <class T> void Fill(T*& field) const noexcept {
        const uint32_t type = TypeOf<T>();
        for (const Offer& offer : _offers) {
            if (offer.Type == type) {
                field = static_cast<T*>(offer.Object);
                return;
            }
        }
    }

private:
    World& _world;
    const std::vector<Offer>& _offers;
};

} // namespace engine::ecs
