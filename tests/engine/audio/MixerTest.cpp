/*
 * Drives the mixer directly with small clips made in memory, so that expected samples and
 * positions can be worked out by hand. A test creates a voice, gives it a clip and settings, plays
 * it and renders blocks of interleaved stereo. Gain changes are ramped, so a voice that was
 * stopped, paused or released stays active in the mixer for a few more frames while it already
 * reports that it is not playing. The low sample rate keeps that ramp at 40 frames.
 */
#include "engine/audio/Mixer.h"
#include "engine/audio/AudioClip.h"
#include "tests/engine/ecs/AllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>

using engine::audio::AudioClip;
using engine::audio::Mixer;

namespace {

// At 8 kHz a full-scale gain ramp (5 ms) takes 40 frames.
constexpr int Rate = 8000;
constexpr int RampFrames = 40;

AudioClip Constant(float value, size_t frames) {
    return AudioClip::FromSamples("constant", 1, Rate, std::vector<float>(frames, value));
}

/// 0, 0.1, 0.2, ... 0.9: a clip whose every frame can be told apart.
AudioClip Staircase() {
    std::vector<float> samples;
    for (int i = 0; i < 10; ++i) {
        samples.push_back(0.1f * static_cast<float>(i));
    }
    return AudioClip::FromSamples("staircase", 1, Rate, samples);
}

// Holds one mixer and shortcuts for filling and reading it. Clips are handed over by address, so a
// test keeps them in locals for as long as it mixes.
class MixerTest : public ::testing::Test {
protected:
    Mixer Mix{Rate};

    // The voice is set up but silent until the test calls Play on the returned handle.
    Mixer::VoiceId Voice(const AudioClip& clip, Mixer::VoiceSettings settings = {}) {
        const Mixer::VoiceId id = Mix.CreateVoice();
        Mix.SetClip(id, &clip);
        Mix.Configure(id, settings);
        return id;
    }
    /// `frames` stereo frames from the mixer.
    std::vector<float> Render(int frames) {
        // The fill value lies outside the mixer's range of -1 to 1. Frames left unwritten, or
        // added to instead of overwritten, would show up in the checks.
        std::vector<float> out(static_cast<size_t>(frames) * 2, -7.0f);
        Mix.Mix(out.data(), frames);
        return out;
    }
    static float Left(const std::vector<float>& out, int frame) {
        return out[2 * static_cast<size_t>(frame)];
    }
    static float Right(const std::vector<float>& out, int frame) {
        return out[2 * static_cast<size_t>(frame) + 1];
    }
};

} // namespace

TEST_F(MixerTest, TwoSourcesSumIntoTheBuffer) {
    const AudioClip mono = Constant(0.25f, 100);
    const AudioClip stereo =
        AudioClip::FromSamples("stereo", 2, Rate, {0.5f, -0.125f, 0.5f, -0.125f, 0.5f, -0.125f});
    // The mono clip goes to both sides, so the left is 0.25 + 0.5 = 0.75 and the right 0.25 -
    // 0.125 = 0.125 for the three frames of the stereo clip.
    Mix.Play(Voice(mono));
    Mix.Play(Voice(stereo));
    const std::vector<float> out = Render(4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(Left(out, i), 0.75f);
        EXPECT_FLOAT_EQ(Right(out, i), 0.125f);
    }
    // The stereo clip is over; the mono one goes on alone.
    EXPECT_FLOAT_EQ(Left(out, 3), 0.25f);
    EXPECT_FLOAT_EQ(Right(out, 3), 0.25f);
}

TEST_F(MixerTest, ASumBeyondFullScaleIsClipped) {
    const AudioClip loud = Constant(0.75f, 10);
    const AudioClip quiet = Constant(-0.75f, 10);
    Mix.Play(Voice(loud));
    // Two voices on the same clip sum to 1.5, which must come out as 1.
    Mix.Play(Voice(loud));
    std::vector<float> out = Render(2);
    EXPECT_FLOAT_EQ(Left(out, 0), 1.0f);
    EXPECT_FLOAT_EQ(Right(out, 1), 1.0f);

    // A mixer of its own is needed, as the two loud voices are still playing in the fixture's and
    // would offset the negative ones. Three voices at -0.75 sum to -2.25 and must be held at -1.
    Mixer negative(Rate);
    for (int i = 0; i < 3; ++i) {
        const Mixer::VoiceId id = negative.CreateVoice();
        negative.SetClip(id, &quiet);
        negative.Play(id);
    }
    negative.Mix(out.data(), 2);
    EXPECT_FLOAT_EQ(out[0], -1.0f);
}

TEST_F(MixerTest, VolumeScalesAndMuteSilencesWhileTheClipGoesOn) {
    const AudioClip clip = Constant(0.5f, 1000);
    const Mixer::VoiceId half = Voice(clip, {.Volume = 0.5f});
    const Mixer::VoiceId muted = Voice(clip, {.Mute = true});
    Mix.Play(half);
    Mix.Play(muted);
    std::vector<float> out = Render(10);
    EXPECT_FLOAT_EQ(Left(out, 9), 0.25f); // the muted voice adds nothing
    EXPECT_TRUE(Mix.IsPlaying(muted));
    // Positions count clip frames, and a muted voice moves on like any other.
    EXPECT_DOUBLE_EQ(Mix.Position(muted), 10.0);

    // Muting mid-way ramps down over 5 ms instead of clicking, then stays silent.
    Mix.Configure(half, {.Volume = 0.5f, .Mute = true});
    out = Render(RampFrames + 10);
    // Full gain takes 40 frames, so one frame changes the gain by 1/40. From 0.5 the first frame
    // is still at 0.475 or more, which gives at least about 0.24.
    EXPECT_GT(Left(out, 0), 0.2f);
    for (int i = 1; i < RampFrames; ++i) {
        EXPECT_LE(Left(out, i), Left(out, i - 1));
    }
    // A gain of 0.5 reaches zero after 0.5 * 40 = 20 frames, and the check starts one frame later.
    for (int i = RampFrames / 2 + 1; i < RampFrames + 10; ++i) { // volume 0.5 ramps down in half the time
        EXPECT_EQ(Left(out, i), 0.0f) << "frame " << i;
    }
    EXPECT_TRUE(Mix.IsPlaying(half));
}

TEST_F(MixerTest, ALoopWrapsAroundWithoutASeam) {
    const AudioClip clip = Staircase();
    const Mixer::VoiceId id = Voice(clip, {.Loop = true});
    Mix.Play(id);
    const std::vector<float> out = Render(25);
    for (int i = 0; i < 25; ++i) {
        // Frame 10 must be the clip's first value again, with no gap or repeated frame at the
        // wrap.
        EXPECT_FLOAT_EQ(Left(out, i), 0.1f * static_cast<float>(i % 10)) << "frame " << i;
    }
    EXPECT_TRUE(Mix.IsPlaying(id));
    // 25 frames are two full rounds and 5 frames of the third.
    EXPECT_DOUBLE_EQ(Mix.Position(id), 5.0);
}

TEST_F(MixerTest, AOneShotPlaysToItsLastFrameThenEnds) {
    const AudioClip clip = Staircase();
    const Mixer::VoiceId id = Voice(clip);
    Mix.Play(id);
    std::vector<float> out = Render(9);
    EXPECT_TRUE(Mix.IsPlaying(id)); // one frame to go
    // Only one frame of the clip is left, so the rest of this block must be filled with zeros.
    out = Render(7);
    EXPECT_FLOAT_EQ(Left(out, 0), 0.9f);
    for (int i = 1; i < 7; ++i) {
        EXPECT_EQ(Left(out, i), 0.0f);
    }
    EXPECT_FALSE(Mix.IsPlaying(id));
    EXPECT_EQ(Mix.ActiveVoices(), 0);

    Mix.Play(id); // plays again from the start
    out = Render(2);
    EXPECT_FLOAT_EQ(Left(out, 1), 0.1f);
}

TEST_F(MixerTest, StopReportsAtOnceFadesOutAndPlayRestarts) {
    const AudioClip clip = Constant(0.5f, 1000);
    const Mixer::VoiceId id = Voice(clip, {.Loop = true});
    Mix.Play(id);
    Render(100);
    // The voice reports the stop immediately but stays active in the mixer for its fade. It loops,
    // so it cannot end by running out of clip.
    Mix.Stop(id);
    EXPECT_FALSE(Mix.IsPlaying(id));
    std::vector<float> out = Render(RampFrames);
    EXPECT_GT(Left(out, 0), 0.0f); // a fade, not a click
    // The ramp from full gain takes exactly this block, so its last frame must be a true zero and
    // the voice must be gone afterwards.
    EXPECT_EQ(Left(out, RampFrames - 1), 0.0f);
    EXPECT_EQ(Mix.ActiveVoices(), 0);
    EXPECT_DOUBLE_EQ(Mix.Position(id), 0.0);
}

TEST_F(MixerTest, PauseHoldsThePositionAndResumeGoesOnFromIt) {
    const AudioClip clip = Constant(0.5f, 1000);
    const Mixer::VoiceId id = Voice(clip);
    Mix.Play(id);
    Render(100);
    Mix.Pause(id);
    EXPECT_FALSE(Mix.IsPlaying(id));
    EXPECT_TRUE(Mix.IsPaused(id));
    // 200 frames are far more than the ramp, so the position read next is the one the pause
    // settles on.
    Render(200);
    const double held = Mix.Position(id);
    // The position was 100 at the pause and may move on by the 40 frames of the ramp, with one
    // frame to spare.
    EXPECT_LT(held, 100.0 + RampFrames + 1); // only the fade-out moved it
    Render(200);
    EXPECT_DOUBLE_EQ(Mix.Position(id), held);
    Mix.Resume(id);
    EXPECT_TRUE(Mix.IsPlaying(id));
    Render(50);
    EXPECT_DOUBLE_EQ(Mix.Position(id), held + 50.0);
}

TEST_F(MixerTest, PitchChangesTheSpeedAndInterpolatesBetweenFrames) {
    const AudioClip clip = Staircase();
    const Mixer::VoiceId slow = Voice(clip, {.Pitch = 0.5f});
    Mix.Play(slow);
    const std::vector<float> out = Render(4);
    // At half speed the read positions are 0, 0.5, 1 and 1.5. Position 0.5 lies between the values
    // 0 and 0.1 and gives 0.05, and 1.5 gives 0.15.
    EXPECT_FLOAT_EQ(Left(out, 1), 0.05f);
    EXPECT_FLOAT_EQ(Left(out, 3), 0.15f);

    Mix.Configure(slow, {.Pitch = 2.0f});
    // Playing again starts over from frame 0. Had the voice gone on from position 2, four frames
    // at double speed would have reached the end at 10 already.
    Mix.Play(slow);
    Render(4);
    EXPECT_TRUE(Mix.IsPlaying(slow));
    Render(1);
    EXPECT_FALSE(Mix.IsPlaying(slow)); // ten frames at double speed last five
}

TEST_F(MixerTest, AReleasedHandleIsInertWhenItsSlotIsReused) {
    const AudioClip clip = Constant(0.5f, 1000);
    const Mixer::VoiceId old = Voice(clip, {.Loop = true});
    Mix.Play(old);
    Mix.ReleaseVoice(old);
    Render(RampFrames + 5); // its fade-out ends, and the slot is free
    const Mixer::VoiceId fresh = Voice(clip, {.Loop = true});
    // The slot number is the same for both handles, so the mixer has to tell them apart by more
    // than Index.
    EXPECT_EQ(fresh.Index, old.Index);
    Mix.Play(fresh);
    // A stop through the old handle must not reach the voice that now has the slot.
    Mix.Stop(old);
    EXPECT_TRUE(Mix.IsPlaying(fresh));
    EXPECT_FALSE(Mix.IsPlaying(old));
}

TEST_F(MixerTest, AdvanceMovesVoicesAsMixWouldWithoutOutput) {
    const AudioClip clip = Staircase();
    const Mixer::VoiceId loop = Voice(clip, {.Loop = true});
    const Mixer::VoiceId once = Voice(clip);
    const Mixer::VoiceId stopping = Voice(clip, {.Loop = true});
    Mix.Play(loop);
    Mix.Play(once);
    Mix.Play(stopping);
    Mix.Stop(stopping);
    // Nine frames bring the loop to 9 and leave the one-shot a single frame. The stopped voice
    // goes at once, as there is no output to fade.
    Mix.Advance(9);
    EXPECT_DOUBLE_EQ(Mix.Position(loop), 9.0);
    EXPECT_TRUE(Mix.IsPlaying(once));
    EXPECT_EQ(Mix.ActiveVoices(), 2); // nobody hears the fade-out of the stopped one
    Mix.Advance(4);
    // 9 + 4 = 13 wraps to 3 in a clip of ten frames.
    EXPECT_DOUBLE_EQ(Mix.Position(loop), 3.0);
    EXPECT_FALSE(Mix.IsPlaying(once));
}

TEST_F(MixerTest, MixingDoesNotAllocate) {
    const AudioClip clip = Constant(0.1f, 100000);
    for (int i = 0; i < 16; ++i) {
        // Sixteen pitches from 1.00 to 1.15 make nearly all voices read between frames. Creating
        // them may allocate, so it is done before counting starts.
        Mix.Play(Voice(clip, {.Volume = 0.5f, .Pitch = 1.0f + 0.01f * static_cast<float>(i), .Loop = true}));
    }
    std::vector<float> out(2 * 1024);
    // One block is mixed ahead of the count, so that one-time setup in the first call is left out.
    Mix.Mix(out.data(), 1024);
    // Without the counting hook the count would stay 0 and the test would prove nothing.
    ASSERT_TRUE(ecs_test::AllocationCounter::IsInstalled());
    const ecs_test::AllocationCounter counter;
    for (int block = 0; block < 50; ++block) {
        Mix.Mix(out.data(), 1024);
        Mix.Advance(512);
    }
    EXPECT_EQ(counter.Count(), 0u);
}
