#pragma once

/// Marks the entity steered by touch input (the player).
struct InputComponent {};
