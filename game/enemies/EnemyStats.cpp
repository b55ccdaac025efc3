/*
 * Registers the stats' fields by name for reflection and checks the loaded numbers. Validate
 * passes the fields one by one to the two helpers, and the first bad value throws a FieldError
 * that names the field and quotes the value.
 */
#include "game/enemies/EnemyStats.h"

#include "engine/scene/FieldError.h"

#include <string>

ENGINE_REFLECT(EnemyStats);

void EnemyStats::Reflect(engine::scene::TypeBuilder<EnemyStats>& type) {
    using S = EnemyStats;
    type.Field("EnemyType", &S::EnemyType)
        .Field("Health", &S::Health)
        .Field("RunSpeed", &S::RunSpeed)
        .Field("WalkSpeed", &S::WalkSpeed)
        .Field("AttackCooldown", &S::AttackCooldown)
        .Field("RangeStart", &S::RangeStart)
        .Field("RangeEnd", &S::RangeEnd)
        .Field("RangeHearing", &S::RangeHearing)
        .Field("ViewDefaultColor", &S::ViewDefaultColor)
        .Field("ViewTriggerColor", &S::ViewTriggerColor);
}

namespace {

void RequirePositive(const char* name, float value) {
    // The comparison is negated so that NaN, which fails every ordering test, is rejected too;
    // value <= 0 would let it through.
    if (!(value > 0.0f)) {
        throw engine::scene::FieldError(std::string(name) + " must be above 0, got " + std::to_string(value));
    }
}

void RequireNotNegative(const char* name, float value) {
    // Zero passes here, so a cooldown of 0 is allowed, while -0.5 and NaN throw.
    if (!(value >= 0.0f)) {
        throw engine::scene::FieldError(std::string(name) + " must not be negative, got " + std::to_string(value));
    }
}

} // namespace

void EnemyStats::Validate() const {
    RequirePositive("RunSpeed", RunSpeed);
    RequirePositive("WalkSpeed", WalkSpeed);
    RequireNotNegative("AttackCooldown", AttackCooldown);
    RequireNotNegative("RangeStart", RangeStart);
    RequireNotNegative("RangeEnd", RangeEnd);
    RequireNotNegative("RangeHearing", RangeHearing);
}
