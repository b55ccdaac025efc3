#pragma once

#include "engine/scene/Asset.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Template.h"

#include <glm/vec3.hpp>

#include <cstdint>

class Levels;

/// The game's tuning asset, authored in data/StaticData.json and only read by the game.
/// Distances in metres, times in seconds, masses in kilograms, speeds in metres per second.
class StaticData : public engine::scene::Asset {
public:
    engine::scene::Ref<::Levels> Levels;
    glm::vec3 CameraOffset{0.0f};
    glm::vec3 CameraRotation{0.0f}; // Euler angles, degrees
    engine::scene::Ref<engine::scene::Template> AudioPlayerPrefab;
    engine::scene::Ref<engine::scene::Template> UIPrefab;
    uint32_t TargetMask = 0;   // layers the gun can grab, one bit per layer
    uint32_t ObstacleMask = 0; // layers that block grabbing
    float PlayerSpeed = 0.0f;
    float TimeToFadeOutSlider = 2.0f;
    float UISliderSpeed = 3.0f; // mass-bar smoothing rate, per second
    float SpringPower = 0.0f;
    float SpringDamper = 0.0f;
    float SpringMinDistance = 0.0f;
    float SpringMaxDistance = 0.0f;
    float GunRadius = 0.0f;
    float GunShootPower = 0.0f;
    float GunShootPowerStep = 0.0f; // added per shot-power upgrade level
    float GunMassMax = 0.0f;
    float GunMassMaxStep = 0.0f; // added per mass upgrade level
    float ExplosionForce = 0.0f;
    float ExplosionRadius = 0.0f;
    float BulletSpeed = 0.0f;
    float TimeToLose = 1.0f; // from the player's death to the lose event
    int CoinsToChest = 50;
    glm::vec3 VectorForce{0.0f}; // direction factors of coin bursts
    float PowerForce = 4000.0f;
    float TimeCooldown = 0.1f; // between coins of a chest burst

    static void Reflect(engine::scene::TypeBuilder<StaticData>& type);
};
