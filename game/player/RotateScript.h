#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"
#include "game/player/RotateSpace.h"

/// Spins its object at a constant rate about the chosen axes (coins, pick-ups, fans).
class RotateScript : public engine::scene::Component {
public:
    bool X = false;
    bool Y = true;
    bool Z = false;
    bool ReverseX = false;
    bool ReverseY = false;
    bool ReverseZ = false;
    ::RotateSpace RotateSpace = ::RotateSpace::Self;
    float Speed = 90.0f; // degrees per second

    void Update() override;

    static void Reflect(engine::scene::TypeBuilder<RotateScript>& type);
};
