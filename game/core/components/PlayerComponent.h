#pragma once

#include "engine/scene/RecordCodec.h"
#include "engine/scene/Ref.h"

class Player;
class GravityPoint;

/// The player: its behaviour, its gravity point and the mass the gun holds now (capped at the limit).
struct PlayerComponent {
    engine::scene::Ref<::Player> Player;
    engine::scene::Ref<::GravityPoint> GravityPoint;
    float CurentMass = 0.0f;

    static constexpr auto RecordFields() {
        using engine::scene::RecordField;
        return std::tuple{RecordField{"Player", &PlayerComponent::Player},
                          RecordField{"GravityPoint", &PlayerComponent::GravityPoint},
                          RecordField{"CurentMass", &PlayerComponent::CurentMass}};
    }
};
