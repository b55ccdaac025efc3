#pragma once

#include "engine/scene/Ref.h"

class Health;

/// The player's health holder.
struct HealthComponent {
    engine::scene::Ref<::Health> Health;
};
