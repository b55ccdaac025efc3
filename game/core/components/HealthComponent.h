/*
 * Ties an entity to its Health by reference and lists that field by name for the record codec.
 */
#pragma once

#include "engine/scene/RecordCodec.h"
#include "engine/scene/Ref.h"

class Health;

/// The player's health holder.
struct HealthComponent {
    engine::scene::Ref<::Health> Health;

    static constexpr auto RecordFields() {
        using engine::scene::RecordField;
        return std::tuple{RecordField{"Health", &HealthComponent::Health}};
    }
};
