#pragma once

#include "engine/scene/RecordCodec.h"
#include "engine/scene/Ref.h"

class Boy;

/// The character body of the player or an enemy.
struct BoyComponent {
    engine::scene::Ref<::Boy> Boy;

    static constexpr auto RecordFields() {
        using engine::scene::RecordField;
        return std::tuple{RecordField{"Boy", &BoyComponent::Boy}};
    }
};
