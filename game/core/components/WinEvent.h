#pragma once

/// One-frame: the player reached the lift; the level is won.
struct WinEvent {
};
