#pragma once

#include "engine/scene/Ref.h"

class Boy;

/// The character body of the player or an enemy.
struct BoyComponent {
    engine::scene::Ref<::Boy> Boy;
};
