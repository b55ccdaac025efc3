/*
 * Both values grow linearly with the bought level and are worked out anew on each call.
 */
#include "game/gravitygun/GunUpgrades.h"

#include "game/core/StaticData.h"
#include "game/ui/Progress.h"

float GunUpgrades::MassLimit(const StaticData& config) {
    // A base of 100 and a step of 20 at level 3 give 160.
    return config.GunMassMax + config.GunMassMaxStep * static_cast<float>(Progress::MassPowerLevel());
}

float GunUpgrades::ShotSpeed(const StaticData& config) {
    return config.GunShootPower + config.GunShootPowerStep * static_cast<float>(Progress::ShootPowerLevel());
}
