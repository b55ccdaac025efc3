#pragma once

class StaticData;

/// What the two gun upgrades are worth now: the base tuning plus its step per bought level.
class GunUpgrades {
public:
    /// Total mass the gun may hold: GunMassMax + GunMassMaxStep × the mass upgrade level.
    static float MassLimit(const StaticData& config);
    /// Speed of a shot, world units per second: GunShootPower + GunShootPowerStep × the shot level.
    static float ShotSpeed(const StaticData& config);
};
