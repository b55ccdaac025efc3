#pragma once

/// The player's run speed, in world units per second.
struct MoveComponent {
    float Speed = 0.0f;
};
