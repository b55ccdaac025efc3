#pragma once

#include "engine/scene/Ref.h"

class Player;
class GravityPoint;

/// The player: its behaviour, its gravity point and the mass the gun holds now (capped at the limit).
struct PlayerComponent {
    engine::scene::Ref<::Player> Player;
    engine::scene::Ref<::GravityPoint> GravityPoint;
    float CurentMass = 0.0f;
};
