#pragma once

#include "engine/ecs/TypeIndex.h"
#include "engine/ecs/TypeName.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine::ecs {

class World;

/// What a pipeline hands each system in ISystem::Inject: its world and the shared objects offered
/// with Systems::Inject. A system declares each injected field there, with Fill for an object it
/// cannot run without (a missing one fails the pipeline's Init) or FillOptional for one it can.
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
    /// count). Throws std::logic_error "injected field '<name>' (<T>) was not offered to the pipeline"
    /// when no such object was offered; Systems::Init puts the system's name in front.
    template <class T> void Fill(T*& field, std::string_view name) const {
        if (T* offered = Find<T>()) {
            field = offered;
            return;
        }
        throw std::logic_error("injected field '" + std::string(name) + "' (" + std::string(TypeName<T>()) +
                               ") was not offered to the pipeline");
    }

    /// Fill for a field the system can do without: left untouched when no object of type T was offered.
    template <class T> void FillOptional(T*& field) const noexcept {
        if (T* offered = Find<T>()) {
            field = offered;
        }
    }

private:
    template <class T> T* Find() const noexcept {
        const uint32_t type = TypeOf<T>();
        for (const Offer& offer : _offers) {
            if (offer.Type == type) {
                return static_cast<T*>(offer.Object);
            }
        }
        return nullptr;
    }

    World& _world;
    const std::vector<Offer>& _offers;
};

} // namespace engine::ecs
