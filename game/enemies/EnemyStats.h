#pragma once

#include "engine/scene/Asset.h"
#include "engine/scene/Reflect.h"
#include "game/enemies/EnemyType.h"

#include <glm/vec4.hpp>

#include <cstdint>

/// Tuning shared by every enemy of one kind, authored as a data asset and only read by the game.
/// Distances in metres, speeds in metres per second, times in seconds.
class EnemyStats : public engine::scene::Asset {
public:
    ::EnemyType EnemyType = ::EnemyType::Melee;
    int32_t Health = 1; // kept in the asset; a boss's health lives on its Health behaviour
    float RunSpeed = 3.5f;
    float WalkSpeed = 1.5f;
    float AttackCooldown = 1.5f;
    float RangeStart = 0.0f; // kept in the asset; nothing reads it
    float RangeEnd = 1.5f;   // the chase stops inside it; the reach of a melee blow
    float RangeHearing = 3.0f;
    glm::vec4 ViewDefaultColor{1.0f, 1.0f, 1.0f, 0.35f};
    glm::vec4 ViewTriggerColor{1.0f, 0.2f, 0.1f, 0.45f};

    /// Rejects speeds, ranges and cooldowns that would make an enemy stand frozen or behave
    /// backwards (zero or negative speed, negative ranges or cooldown).
    void Validate() const override;

    static void Reflect(engine::scene::TypeBuilder<EnemyStats>& type);
};
