/*
 * Exercises the audio player against a real engine, reading back the clip, loop flag, pitch and
 * volume it leaves on its channels. The fixture builds the player by hand, with one source per
 * channel on child objects. The tests cover the random coin pitch, the pull loop that must be
 * renewed to keep sounding, and the conditions under which an impact is refused.
 */
#include "engine/audio/AudioSource.h"
#include "engine/platform/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "game/ui/AudioPlayer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <set>

namespace {

/// An audio player on the game's clips with its three channels, on a null audio device.
class AudioPlayerTest : public ::testing::Test {
protected:
    engine::Engine engine{std::filesystem::path(GG_SOURCE_DIR) / "assets"};
    engine::scene::SceneManager& scenes = engine.Scenes();
    // Members are initialised in declaration order, and MakePlayer uses scenes, which in turn
    // needs engine, so this one has to stay last.
    AudioPlayer& player = MakePlayer();

    AudioPlayer& MakePlayer() {
        engine::scene::Object& root = scenes.CreateObject("AudioPlayer");
        auto& made = root.AddComponent<AudioPlayer>();
        const auto channel = [&](const char* name) {
            auto& source = scenes.CreateObject(name, &root).AddComponent<engine::audio::AudioSource>();
            // Keeps a source silent until the player starts it, so IsPlaying reflects only the
            // player's own calls.
            source.PlayOnAwake = false;
            return &source;
        };
        made.ChannelOne = channel("ChannelOne");
        made.ChannelTwo = channel("ChannelTwo");
        made.ChannelThree = channel("ChannelThree");
        return made;
    }
};

TEST_F(AudioPlayerTest, EachCoinChimesAtAPitchDrawnFromTheRangeWhateverTheRangeSays) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float Min, Max;
        float Low, High; // the pitches allowed
        bool Varies;
    };
    const Case cases[] = {
        {0.9f, 1.25f, 0.9f, 1.25f, true},
        {1.25f, 0.9f, 0.9f, 1.25f, true}, // written the wrong way round
        {1.1f, 1.1f, 1.1f, 1.1f, false},
        {nan, 1.2f, 1.0f, 1.2f, true},    // an unusable bound reads as the plain pitch
    };
    for (const Case& c : cases) {
        player.CoinPitchMin = c.Min;
        player.CoinPitchMax = c.Max;
        std::set<float> pitches;
        // Twenty draws make it practically certain that a real range yields at least two different
        // pitches, while the range 1.1 to 1.1 must yield exactly one.
        for (int i = 0; i < 20; ++i) {
            player.PlayCoin();
            const engine::audio::AudioSource& channel = *player.ChannelThree;
            ASSERT_EQ(channel.GetClip(), "audio/coin.wav");
            ASSERT_TRUE(channel.IsPlaying());
            EXPECT_GE(channel.Pitch, c.Low) << "range " << c.Min << " - " << c.Max;
            EXPECT_LE(channel.Pitch, c.High) << "range " << c.Min << " - " << c.Max;
            pitches.insert(channel.Pitch);
        }
        EXPECT_EQ(pitches.size() > 1, c.Varies) << "range " << c.Min << " - " << c.Max;
    }
    // Coins and clicks share ChannelThree, so the click has to put back the pitch the last coin
    // left there.
    player.PlayClick();
    EXPECT_EQ(player.ChannelThree->Pitch, 1.0f) << "a click after a coin is not pitched";
}

TEST_F(AudioPlayerTest, ThePullLoopStopsInTheFirstFrameNobodyKeepsItGoing) {
    player.PlayPull();
    EXPECT_TRUE(player.IsPulling());
    EXPECT_TRUE(player.ChannelOne->Loop);
    engine.Tick(1.0f / 60); // asked for in the frame before: the late update of this one stops it
    EXPECT_FALSE(player.IsPulling());

    player.PlayShot();
    EXPECT_EQ(player.ChannelTwo->GetClip(), "audio/shot.wav");
    EXPECT_FALSE(player.ChannelTwo->Loop);
}

TEST_F(AudioPlayerTest, WithoutImpactChannelsOrWithUnusableTuningAnImpactIsLeftOut) {
    EXPECT_FALSE(player.PlayImpact(100.0f)) << "no impact channels";
    auto& source = scenes.CreateObject("Impact", &player.GetObject()).AddComponent<engine::audio::AudioSource>();
    source.PlayOnAwake = false;
    player.ImpactChannels = {&source};
    // A NaN force is refused even though a channel is now available, so the refusal no longer
    // comes from the missing channels.
    EXPECT_FALSE(player.PlayImpact(std::numeric_limits<float>::quiet_NaN()));
    // With equal bounds there is no span over which to scale the force, and the impact is refused
    // instead of dividing by zero.
    player.ImpactFullForce = player.ImpactSilentForce; // an empty range
    EXPECT_FALSE(player.PlayImpact(100.0f));
    player.ImpactFullForce = 60.0f;
    EXPECT_TRUE(player.PlayImpact(100.0f));
    // A force of 100 lies beyond the full force of 60, so the volume stops at ImpactVolume rather
    // than growing with the excess.
    EXPECT_FLOAT_EQ(source.Volume, player.ImpactVolume);
}

} // namespace
