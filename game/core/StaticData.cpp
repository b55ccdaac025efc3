/*
 * Registers the tuning values under the names used in the authored asset. Levels feeds
 * Helper::LoadLevel, and InitializeSystem instantiates AudioPlayerPrefab when the scenes hold no
 * audio player yet.
 */
#include "game/core/StaticData.h"

#include "game/core/Levels.h"

ENGINE_REFLECT(StaticData);

void StaticData::Reflect(engine::scene::TypeBuilder<StaticData>& type) {
    using S = StaticData;
    // A new tuning value needs both a member and an entry here, or the authored number never
    // reaches it and the default from the header stays. Many of those defaults are zero, while
    // some, such as TimeToLose at 1 second and CoinsToChest at 50, are usable as they stand.
    type.Field("Levels", &S::Levels)
        .Field("CameraOffset", &S::CameraOffset)
        .Field("CameraRotation", &S::CameraRotation)
        .Field("AudioPlayerPrefab", &S::AudioPlayerPrefab)
        .Field("UIPrefab", &S::UIPrefab)
        .Field("TargetMask", &S::TargetMask)
        .Field("ObstacleMask", &S::ObstacleMask)
        .Field("PlayerSpeed", &S::PlayerSpeed)
        .Field("TimeToFadeOutSlider", &S::TimeToFadeOutSlider)
        .Field("UISliderSpeed", &S::UISliderSpeed)
        .Field("SpringPower", &S::SpringPower)
        .Field("SpringDamper", &S::SpringDamper)
        .Field("SpringMinDistance", &S::SpringMinDistance)
        .Field("SpringMaxDistance", &S::SpringMaxDistance)
        .Field("GunRadius", &S::GunRadius)
        .Field("GunShootPower", &S::GunShootPower)
        .Field("GunShootPowerStep", &S::GunShootPowerStep)
        .Field("GunMassMax", &S::GunMassMax)
        .Field("GunMassMaxStep", &S::GunMassMaxStep)
        .Field("ExplosionForce", &S::ExplosionForce)
        .Field("ExplosionRadius", &S::ExplosionRadius)
        .Field("BulletSpeed", &S::BulletSpeed)
        .Field("TimeToLose", &S::TimeToLose)
        .Field("CoinsToChest", &S::CoinsToChest)
        .Field("VectorForce", &S::VectorForce)
        .Field("PowerForce", &S::PowerForce)
        .Field("TimeCooldown", &S::TimeCooldown);
}
