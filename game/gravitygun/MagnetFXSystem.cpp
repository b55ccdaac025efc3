/*
 * Shows the gun's state in sound and effects. Run derives two flags for the whole frame, pulling
 * and shot, from which filters are empty, and applies them to the audio player and to the gravity
 * point of each player. The flags are worked out afresh every frame, so the pulling effects go off
 * in the first frame without a FindTargetsEvent.
 */
#include "game/gravitygun/MagnetFXSystem.h"

#include "engine/render/ParticleSystem.h"
#include "engine/scene/Object.h"
#include "game/core/RuntimeData.h"
#include "game/gravitygun/GravityPoint.h"
#include "game/player/Player.h"
#include "game/ui/AudioPlayer.h"

void MagnetFXSystem::Run() {
    // Pulling shows while the finger is down, but not while the player rides to the lift.
    const bool active = !_findTargetsFilter.empty() && _moveToLiftFilter.empty();
    const bool shot = !_shootFilter.empty();
    if (AudioPlayer* audio = Runtime ? Runtime->AudioPlayer.Get() : nullptr) {
        if (active) {
            // Requested again in every pulling frame; nothing here tells the audio player that the
            // pull has ended.
            audio->PlayPull();
        }
        if (shot) {
            audio->PlayShot();
        }
    }
    for (engine::ecs::Entity e : _playerFilter) {
        const ::Player* owner = _playerFilter.Get<PlayerComponent>(e).Player.Get();
        GravityPoint* point = owner ? owner->GravityPoint.Get() : nullptr;
        if (!point) {
            continue;
        }
        for (const engine::scene::Ref<engine::scene::Object>& fx : point->GravityPointPreparationFX) {
            if (engine::scene::Object* object = fx.Get()) {
                object->SetActive(active);
                point->IsActive = active; // without any effect object the flag keeps its value
            }
        }
        // Independent of active: the flash plays even in the frame that switches the pulling
        // effects off.
        if (shot) {
            if (engine::render::ParticleSystem* flash = point->GravityPointShootFX.Get()) {
                flash->Play();
            }
        }
    }
}
