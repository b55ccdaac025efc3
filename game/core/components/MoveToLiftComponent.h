#pragma once

#include "engine/scene/RecordCodec.h"
#include "engine/scene/Ref.h"

class Lift;

/// The player touched the win zone of Lift; LiftToNextLeveltSystem removes it once it is on the lift.
struct MoveToLiftComponent {
    engine::scene::Ref<::Lift> Lift;

    static constexpr auto RecordFields() {
        using engine::scene::RecordField;
        return std::tuple{RecordField{"Lift", &MoveToLiftComponent::Lift}};
    }
};
