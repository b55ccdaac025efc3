/*
 * Turns damage events and the player's death into animation, sound and haptics. Run first looks up
 * the optional parts, then takes one of two paths: a dead player gets the death cues once and
 * returns early, while a living one has its hits gathered, its cues played and the bar's timer
 * checked. The damage events are only read here, not removed.
 */
#include "game/player/PlayerDamageFeedbackSystem.h"

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "game/core/RuntimeData.h"
#include "game/core/StaticData.h"
#include "game/core/components/DeadFlag.h"
#include "game/player/Boy.h"
#include "game/player/Health.h"
#include "game/player/Player.h"
#include "game/ui/AudioPlayer.h"
#include "game/ui/PlayHaptic.h"

void PlayerDamageFeedbackSystem::Run() {
    const ::Player* player = Runtime->Player.Get();
    // Player and PlayerEntity are set together when the entity is made, so this test also covers
    // the entity used below.
    if (!player) {
        return;
    }
    const ::Boy* body = player->Boy.Get();
    const ::Health* health = body ? body->Health.Get() : nullptr;
    engine::anim::Animator* bar = health ? health->HealthSliderAnimator.Get() : nullptr;
    engine::anim::Animator* flash = health ? health->HitFlashAnimator.Get() : nullptr;
    AudioPlayer* audio = Runtime->AudioPlayer.Get();

    if (World->Has<DeadFlag>(Runtime->PlayerEntity)) {
        if (bar) {
            bar->SetBool("Trigger", false);
        }
        // The flag holds the death cues to a single showing although this branch runs in each
        // frame the player stays dead. Nothing here resets it, so it lasts as long as this system
        // object.
        if (!_deathShown) {
            _deathShown = true;
            if (flash) {
                flash->SetTrigger("Hit");
            }
            if (audio) {
                audio->PlayPlayerDeath();
            }
            PlayHaptic(engine::platform::HapticsType::HeavyImpact);
        }
        return;
    }

    const float now = static_cast<float>(engine::Time::GameTime());
    bool hit = false;
    for ([[maybe_unused]] engine::ecs::Entity e : _filter) {
        // Each hit restarts the wait: with a fade time of 2, hits at 10 and 11 keep the bar up
        // until 13.
        _time = now + Static->TimeToFadeOutSlider;
        if (bar) {
            bar->SetBool("Trigger", true);
        }
        hit = true;
    }
    // Two hits in one frame are one flash and one cry.
    if (hit) {
        if (flash) {
            flash->SetTrigger("Hit");
        }
        if (audio) {
            audio->PlayPlayerHurt();
        }
        PlayHaptic(engine::platform::HapticsType::MediumImpact);
    }
    // The comparison is strict, so the bar is still shown in a frame that falls exactly on _time.
    if (_time < now && bar) {
        bar->SetBool("Trigger", false);
    }
}
