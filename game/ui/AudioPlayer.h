#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine::audio {
class AudioSource;
}

/// Holder of the game's effect channels; exactly one lives while the game runs, kept across scene
/// loads (Game makes it from StaticData.AudioPlayerPrefab when a level has none). The effect
/// systems and the screens call it; each call picks the channel and the clip, and the channels'
/// own volumes (set in the template) are the mix, but for impacts (ImpactVolume times loudness).
///
/// A missing channel or clip leaves that sound out (the source logs a clip that does not load).
class AudioPlayer : public engine::scene::Component {
public:
    /// The gun's pull loop.
    engine::scene::Ref<engine::audio::AudioSource> ChannelOne;
    /// Shots and the win and lose stings.
    engine::scene::Ref<engine::audio::AudioSource> ChannelTwo;
    /// Coin pick-ups and button clicks.
    engine::scene::Ref<engine::audio::AudioSource> ChannelThree;
    /// Enemy deaths.
    engine::scene::Ref<engine::audio::AudioSource> DeathChannel;
    /// Impacts, taken in turn so that one does not cut the last one off.
    std::vector<engine::scene::Ref<engine::audio::AudioSource>> ImpactChannels;
    /// The player's hurt and death cries.
    engine::scene::Ref<engine::audio::AudioSource> PlayerChannel;
    /// Enemy shots: at most one a frame, so one channel.
    engine::scene::Ref<engine::audio::AudioSource> EnemyShotChannel;
    /// Bombs going off.
    engine::scene::Ref<engine::audio::AudioSource> BlastChannel;
    /// Boxes breaking.
    engine::scene::Ref<engine::audio::AudioSource> BreakChannel;
    /// Enemies and bosses taking a hit.
    engine::scene::Ref<engine::audio::AudioSource> HitChannel;
    /// The boss gate rising once every boss is down (it sounds with the last boss's death).
    engine::scene::Ref<engine::audio::AudioSource> GateChannel;

    std::string PullClip = "audio/gun_pull.wav";
    std::string ShotClip = "audio/shot.wav";
    std::string ImpactClip = "audio/impact.wav";
    std::string CoinClip = "audio/coin.wav";
    std::string ClickClip = "audio/click.wav";
    std::string WinClip = "audio/win.wav";
    std::string LoseClip = "audio/lose.wav";
    std::string EnemyDeathClip = "audio/enemy_death.wav";
    std::string PlayerHurtClip = "audio/player_hurt.wav";
    std::string PlayerDeathClip = "audio/player_death.wav";
    std::string EnemyShotClip = "audio/enemy_shot.wav";
    std::string ExplosionClip = "audio/explosion.wav";
    std::string BoxBreakClip = "audio/box_break.wav";
    std::string EnemyHitClip = "audio/enemy_hit.wav";
    std::string GateClip = "audio/gate_open.wav";
    /// A mini bomb's blast is the bomb's played this much higher, so it sounds smaller. [Limit: 0.05 - 4]
    float MiniBlastPitch = 1.4f;

    /// Impacts sounded in one frame at most; a pile landing at once would otherwise roar.
    /// [Limit: >= 0]
    int ImpactsPerFrame = 2;
    /// The volume of the hardest impact. [Limit: 0 - 1]
    float ImpactVolume = 0.9f;
    /// Impact force (0.5 x mass x speed squared, the other body's mass) below which an impact is
    /// silent, and at which it reaches the impact channel's full volume. [Units: N-ish; full > silent]
    float ImpactSilentForce = 8.0f;
    float ImpactFullForce = 60.0f;
    /// Each coin's chime is played at a pitch drawn from this range, so a stream of coins does not
    /// drone. [Limit: 0.05 - 4, min <= max]
    float CoinPitchMin = 0.9f;
    float CoinPitchMax = 1.25f;

    /// Keeps the pull loop playing through this frame; it stops in the first frame nobody asks.
    void PlayPull();
    void PlayShot();
    /// Plays an impact of that force at a volume that grows with it; false when it is silent or
    /// this frame already has its impacts.
    bool PlayImpact(float force);
    void PlayCoin();
    void PlayClick();
    void PlayWin();
    void PlayLose();
    void PlayEnemyDeath();
    void PlayPlayerHurt();
    void PlayPlayerDeath();
    void PlayEnemyShot();
    /// A bomb's blast; `mini` for a mini bomb's.
    void PlayExplosion(bool mini);
    void PlayBoxBreak();
    void PlayEnemyHit();
    void PlayGate();

    bool IsPulling() const;

    /// Loads every clip up front, so that the first coin or pull of a level does not read a file.
    void Awake() override;
    void LateUpdate() override;
    static void Reflect(engine::scene::TypeBuilder<AudioPlayer>& type);

private:
    /// Sets the clip (when it differs), the pitch and the volume, and plays from the start.
    static void PlayOn(engine::audio::AudioSource* channel, const std::string& clip, float pitch = 1.0f);

    int64_t _pullFrame = -1;
    int64_t _impactFrame = -1;
    int _impactsThisFrame = 0;
    size_t _nextImpact = 0;
};
