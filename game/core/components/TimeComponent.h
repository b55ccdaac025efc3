#pragma once

/// A moment of game time in seconds: an enemy's next allowed attack, or a chest's next coin.
struct TimeComponent {
    float Time = 0.0f;
};
