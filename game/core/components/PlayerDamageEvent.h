#pragma once

/// One-frame: the player takes one hit.
struct PlayerDamageEvent {};
