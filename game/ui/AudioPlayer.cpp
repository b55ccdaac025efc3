/*
 * Turns sound requests into playback on a fixed set of channels. One-shot sounds go through
 * PlayOn, which starts the clip afresh on the channel the caller picked. The pull loop is kept
 * alive by repeated requests instead: PlayPull stamps the current frame, and LateUpdate stops the
 * loop in a frame that has no stamp. Impacts are capped per frame and spread over several channels
 * by a cursor that lasts between calls. Awake loads the clips before they are needed.
 */
#include "game/ui/AudioPlayer.h"

#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/Engine.h"

#include <algorithm>
#include <cmath>

ENGINE_REFLECT(AudioPlayer);

void AudioPlayer::Reflect(engine::scene::TypeBuilder<AudioPlayer>& type) {
    type.Field("ChannelOne", &AudioPlayer::ChannelOne)
        .Field("ChannelTwo", &AudioPlayer::ChannelTwo)
        .Field("ChannelThree", &AudioPlayer::ChannelThree)
        .Field("DeathChannel", &AudioPlayer::DeathChannel)
        .Field("ImpactChannels", &AudioPlayer::ImpactChannels)
        .Field("PlayerChannel", &AudioPlayer::PlayerChannel)
        .Field("EnemyShotChannel", &AudioPlayer::EnemyShotChannel)
        .Field("BlastChannel", &AudioPlayer::BlastChannel)
        .Field("BreakChannel", &AudioPlayer::BreakChannel)
        .Field("HitChannel", &AudioPlayer::HitChannel)
        .Field("GateChannel", &AudioPlayer::GateChannel)
        .Field("PullClip", &AudioPlayer::PullClip)
        .Field("ShotClip", &AudioPlayer::ShotClip)
        .Field("ImpactClip", &AudioPlayer::ImpactClip)
        .Field("CoinClip", &AudioPlayer::CoinClip)
        .Field("ClickClip", &AudioPlayer::ClickClip)
        .Field("WinClip", &AudioPlayer::WinClip)
        .Field("LoseClip", &AudioPlayer::LoseClip)
        .Field("EnemyDeathClip", &AudioPlayer::EnemyDeathClip)
        .Field("PlayerHurtClip", &AudioPlayer::PlayerHurtClip)
        .Field("PlayerDeathClip", &AudioPlayer::PlayerDeathClip)
        .Field("EnemyShotClip", &AudioPlayer::EnemyShotClip)
        .Field("ExplosionClip", &AudioPlayer::ExplosionClip)
        .Field("BoxBreakClip", &AudioPlayer::BoxBreakClip)
        .Field("EnemyHitClip", &AudioPlayer::EnemyHitClip)
        .Field("GateClip", &AudioPlayer::GateClip)
        .Field("MiniBlastPitch", &AudioPlayer::MiniBlastPitch)
        .Field("ImpactsPerFrame", &AudioPlayer::ImpactsPerFrame)
        .Field("ImpactVolume", &AudioPlayer::ImpactVolume)
        .Field("ImpactSilentForce", &AudioPlayer::ImpactSilentForce)
        .Field("ImpactFullForce", &AudioPlayer::ImpactFullForce)
        .Field("CoinPitchMin", &AudioPlayer::CoinPitchMin)
        .Field("CoinPitchMax", &AudioPlayer::CoinPitchMax)
        .Method("PlayShot", &AudioPlayer::PlayShot)
        .Method("PlayCoin", &AudioPlayer::PlayCoin)
        .Method("PlayClick", &AudioPlayer::PlayClick)
        .Method("PlayWin", &AudioPlayer::PlayWin)
        .Method("PlayLose", &AudioPlayer::PlayLose)
        .Method("PlayEnemyDeath", &AudioPlayer::PlayEnemyDeath)
        .Method("PlayPlayerHurt", &AudioPlayer::PlayPlayerHurt)
        .Method("PlayPlayerDeath", &AudioPlayer::PlayPlayerDeath)
        .Method("PlayEnemyShot", &AudioPlayer::PlayEnemyShot)
        .Method("PlayBoxBreak", &AudioPlayer::PlayBoxBreak)
        .Method("PlayEnemyHit", &AudioPlayer::PlayEnemyHit);
}

void AudioPlayer::PlayOn(engine::audio::AudioSource* channel, const std::string& clip, float pitch) {
    // Returns before the channel is touched, so whatever it is sounding carries on.
    if (!channel || clip.empty()) {
        return;
    }
    if (channel->GetClip() != clip) {
        channel->SetClip(clip);
    }
    // Loop and pitch are written on every call because a channel keeps what its last sound left:
    // without this, a coin's drawn pitch of 1.2 would carry over to the next click on
    // ChannelThree. Volume is left alone, and PlayImpact relies on that.
    channel->Loop = false;
    channel->Pitch = pitch;
    channel->Play();
}

void AudioPlayer::PlayPull() {
    // Stamped ahead of the early return, since a request made while the loop is already sounding
    // must still keep it alive in LateUpdate.
    _pullFrame = engine::Time::FrameCount();
    engine::audio::AudioSource* channel = ChannelOne.Get();
    // A loop that is already playing is left as it is; starting it again on each frame's request
    // would hold it at its first moments.
    if (!channel || PullClip.empty() || channel->IsPlaying()) {
        return;
    }
    if (channel->GetClip() != PullClip) {
        channel->SetClip(PullClip);
    }
    channel->Loop = true;
    channel->Pitch = 1.0f;
    channel->Play();
}

void AudioPlayer::Awake() {
    engine::Engine* engine = engine::Engine::Current();
    engine::audio::AudioModule* audio = engine ? engine->GetModule<engine::audio::AudioModule>() : nullptr;
    // Without the audio module nothing is preloaded, but PlayPull and PlayOn still set a channel's
    // clip themselves when it differs.
    if (!audio) {
        return;
    }
    // A clip field added to the class must be listed here too, or it is not loaded up front.
    for (const std::string* clip : {&PullClip, &ShotClip, &ImpactClip, &CoinClip, &ClickClip, &WinClip, &LoseClip,
                                     &EnemyDeathClip, &PlayerHurtClip, &PlayerDeathClip, &EnemyShotClip,
                                     &ExplosionClip, &BoxBreakClip, &EnemyHitClip, &GateClip}) {
        if (!clip->empty()) {
            audio->LoadClip(*clip);
        }
    }
    // The pull loop and the impacts have their channels to themselves: set now, a pull's start
    // or a knock copies no clip name.
    if (engine::audio::AudioSource* channel = ChannelOne.Get(); channel && !PullClip.empty()) {
        channel->SetClip(PullClip);
    }
    for (const engine::scene::Ref<engine::audio::AudioSource>& impact : ImpactChannels) {
        if (engine::audio::AudioSource* channel = impact.Get(); channel && !ImpactClip.empty()) {
            channel->SetClip(ImpactClip);
        }
    }
}

bool AudioPlayer::IsPulling() const {
    const engine::audio::AudioSource* channel = ChannelOne.Get();
    return channel && channel->IsPlaying() && channel->GetClip() == PullClip;
}

// A request in frame 100 stamps 100, so that frame's late update leaves the loop alone; if frame
// 101 brings no request, 100 differs from 101 and the loop stops. IsPulling has already checked
// that ChannelOne is there.
void AudioPlayer::LateUpdate() {
    // Late updates run after the game's pipeline, so a frame without a request has had its chance.
    if (_pullFrame != engine::Time::FrameCount() && IsPulling()) {
        ChannelOne->Stop();
    }
}

// ChannelTwo is shared with the win and lose stings, so whichever is asked for last takes it over.
void AudioPlayer::PlayShot() { PlayOn(ChannelTwo.Get(), ShotClip); }

bool AudioPlayer::PlayImpact(float force) {
    const int64_t frame = engine::Time::FrameCount();
    // The count is reset by the first call of a new frame, so no per-frame update is needed.
    if (frame != _impactFrame) {
        _impactFrame = frame;
        _impactsThisFrame = 0;
    }
    const float range = ImpactFullForce - ImpactSilentForce;
    // Written as a negated comparison so that a NaN range is refused along with zero and negative
    // ones; past this point the division below is by a positive number.
    if (!std::isfinite(force) || !(range > 0.0f) || force <= ImpactSilentForce ||
        _impactsThisFrame >= ImpactsPerFrame || ImpactChannels.empty()) {
        return false;
    }
    // Loudness follows the square root of the force, which is about how a knock's weight is heard.
    const float loudness = std::sqrt(std::min((force - ImpactSilentForce) / range, 1.0f));
    // The next channel that is free, or the one whose turn it is when all are sounding.
    engine::audio::AudioSource* channel = nullptr;
    // Starts at the cursor and skips empty references and busy channels. With three channels, the
    // cursor at 1 and channel 1 busy, a free channel 2 is taken at tried = 1 and the cursor
    // becomes (1 + 1 + 1) % 3 = 0.
    for (size_t tried = 0; tried < ImpactChannels.size() && !channel; ++tried) {
        engine::audio::AudioSource* candidate = ImpactChannels[(_nextImpact + tried) % ImpactChannels.size()].Get();
        if (candidate && !candidate->IsPlaying()) {
            channel = candidate;
            _nextImpact = (_nextImpact + tried + 1) % ImpactChannels.size();
        }
    }
    if (!channel) {
        // This slot may hold an empty reference; the cursor moves on regardless, so the next
        // impact starts from another slot.
        channel = ImpactChannels[_nextImpact].Get();
        _nextImpact = (_nextImpact + 1) % ImpactChannels.size();
    }
    if (!channel) {
        return false;
    }
    // With the default settings a force of 21 gives (21 - 8) / 52 = 0.25, whose root is 0.5, so
    // the volume is 0.45; from a force of 60 upwards it stays at 0.9.
    channel->Volume = ImpactVolume * loudness;
    PlayOn(channel, ImpactClip);
    // Counted only here, so calls turned away above use up none of the frame's allowance.
    ++_impactsThisFrame;
    return true;
}

void AudioPlayer::PlayCoin() {
    const float low = std::isfinite(CoinPitchMin) ? CoinPitchMin : 1.0f;
    const float high = std::isfinite(CoinPitchMax) ? CoinPitchMax : 1.0f;
    // The ends are put in order first, so a minimum of 1.25 and a maximum of 0.9 still draw
    // between 0.9 and 1.25.
    PlayOn(ChannelThree.Get(), CoinClip, engine::Random::Range(std::min(low, high), std::max(low, high)));
}

void AudioPlayer::PlayClick() { PlayOn(ChannelThree.Get(), ClickClip); }

void AudioPlayer::PlayWin() { PlayOn(ChannelTwo.Get(), WinClip); }

void AudioPlayer::PlayLose() { PlayOn(ChannelTwo.Get(), LoseClip); }

void AudioPlayer::PlayEnemyDeath() { PlayOn(DeathChannel.Get(), EnemyDeathClip); }

void AudioPlayer::PlayPlayerHurt() { PlayOn(PlayerChannel.Get(), PlayerHurtClip); }

// Uses the same channel as the hurt cry, so the death cry replaces one still sounding.
void AudioPlayer::PlayPlayerDeath() { PlayOn(PlayerChannel.Get(), PlayerDeathClip); }

void AudioPlayer::PlayEnemyShot() { PlayOn(EnemyShotChannel.Get(), EnemyShotClip); }

void AudioPlayer::PlayExplosion(bool mini) {
    // Only a mini blast uses the field: 1.4 is played as it is, 6 is held to 4, and a value that
    // is not finite falls back to normal pitch.
    const float pitch = mini && std::isfinite(MiniBlastPitch) ? std::clamp(MiniBlastPitch, 0.05f, 4.0f) : 1.0f;
    PlayOn(BlastChannel.Get(), ExplosionClip, pitch);
}

void AudioPlayer::PlayBoxBreak() { PlayOn(BreakChannel.Get(), BoxBreakClip); }

void AudioPlayer::PlayEnemyHit() { PlayOn(HitChannel.Get(), EnemyHitClip); }

// Has a channel of its own because it sounds together with the last boss's death, which it would
// otherwise cut off.
void AudioPlayer::PlayGate() { PlayOn(GateChannel.Get(), GateClip); }
