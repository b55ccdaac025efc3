#pragma once

/// One-frame: the player has been dead long enough; the level is lost.
struct LoseEvent {
};
