/*
 * Feeds WAV images built in memory to the clip decoder and checks the float samples, rates and
 * frame counts that come out, or the error that is thrown. The builder appends chunks in call
 * order, which lets a test leave out, reorder or falsify a part of the file. Valid layouts are
 * compared sample by sample. Malformed ones must end in a load error carrying the file name, a
 * reason and a byte offset.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioLoadError.h"
#include "tests/engine/audio/WavBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using audio_test::WavBuilder;
using engine::audio::AudioClip;
using engine::audio::AudioLoadError;

namespace {

// One sample format to decode. Data holds raw PCM bytes and Expected the interleaved floats, so
// the frame count is the size of Expected divided by Channels.
struct Layout {
    std::string Name;
    int Channels;
    int Bits;
    std::vector<std::uint8_t> Data;
    std::vector<float> Expected;
};

} // namespace

TEST(AudioClip, DecodesEightAndSixteenBitMonoAndStereo) {
    // 8-bit samples are unsigned around 128, so 0 gives (0 - 128) / 128 = -1 and 255 gives
    // 127/128. 16-bit samples are signed and divided by 32768, so 16384 gives 0.5 and the largest
    // value stays just below 1.
    const std::vector<Layout> layouts = {
        {"8-bit mono", 1, 8, {0, 128, 255, 64}, {-1.0f, 0.0f, 127.0f / 128.0f, -0.5f}},
        {"8-bit stereo", 2, 8, {0, 255, 128, 192}, {-1.0f, 127.0f / 128.0f, 0.0f, 0.5f}},
        {"16-bit mono",
         1,
         16,
         WavBuilder::Pcm16({-32768, 0, 16384, 32767}),
         {-1.0f, 0.0f, 0.5f, 32767.0f / 32768.0f}},
        {"16-bit stereo",
         2,
         16,
         WavBuilder::Pcm16({-16384, 8192, 0, -1}),
         {-0.5f, 0.25f, 0.0f, -1.0f / 32768.0f}},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.Name);
        const auto file =
            WavBuilder().Header().Format(layout.Channels, 22050, layout.Bits).Data(layout.Data).Build();
        // A target rate of 0 keeps the file's own rate, which is why 22050 is expected back.
        const AudioClip clip = AudioClip::FromWav(file, layout.Name, 0);
        EXPECT_EQ(clip.Channels(), layout.Channels);
        EXPECT_EQ(clip.SampleRate(), 22050);
        EXPECT_EQ(clip.Frames(), layout.Expected.size() / static_cast<size_t>(layout.Channels));
        // This has to stop the test on a mismatch, because the loop below indexes Samples() by the
        // expected size.
        ASSERT_EQ(clip.Samples().size(), layout.Expected.size());
        for (size_t i = 0; i < layout.Expected.size(); ++i) {
            EXPECT_FLOAT_EQ(clip.Samples()[i], layout.Expected[i]) << "sample " << i;
        }
    }
}

TEST(AudioClip, SkipsOtherChunksIncludingOddSizedOnesAndReadsExtensiblePcm) {
    // A LIST chunk of odd size is followed by a pad byte before the next chunk.
    const auto listed = WavBuilder()
                            .Header()
                            .Tag("LIST")
                            .U32(3)
                            .Raw({'a', 'b', 'c', 0})
                            .Format(1, 8000, 16)
                            .Data(WavBuilder::Pcm16({100, 200}))
                            .Build();
    // The chunk states 3 bytes but takes up 4. A reader that ignored the pad byte would look for
    // the next tag one byte early and miss the format.
    EXPECT_EQ(AudioClip::FromWav(listed, "listed", 0).Frames(), 2u);

    WavBuilder extensible;
    // 0xFFFE is the WAVE tag for the extensible format, whose chunk body is 40 bytes. Two channels
    // of 16 bits make 4-byte frames, and 8000 of those give 32000 bytes per second.
    extensible.Header().Tag("fmt ").U32(40).U16(0xFFFE).U16(2).U32(8000).U32(32000).U16(4).U16(16);
    extensible.U16(22).U16(16).U32(3);                       // extra size, valid bits, channel mask
    // The format code sits in the first two bytes of the 16-byte sub-format. The rest is zero
    // here, so the decoder has to accept the file on the code alone.
    extensible.U16(1).Raw(std::vector<std::uint8_t>(14, 0)); // PCM sub-format GUID
    const auto file = extensible.Data(WavBuilder::Pcm16({1, 2, 3, 4})).Build();
    const AudioClip clip = AudioClip::FromWav(file, "extensible", 0);
    EXPECT_EQ(clip.Channels(), 2);
    EXPECT_EQ(clip.Frames(), 2u);
}

TEST(AudioClip, ResamplesToTheTargetRateOnLoad) {
    // 8192 / 32768 is 0.25, the level checked below. Frame 2000 of 4410 lies far from both ends,
    // so edge effects of the resampling play no part.
    const AudioClip clip = AudioClip::FromWav(WavBuilder::Constant16(22050, 2205, 8192), "tone", 44100);
    EXPECT_EQ(clip.SampleRate(), 44100);
    EXPECT_EQ(clip.Frames(), 4410u);
    EXPECT_NEAR(clip.Seconds(), 0.1, 1e-9);
    EXPECT_NEAR(clip.Samples()[2000], 0.25f, 1e-4f);
}

TEST(AudioClip, RejectsMalformedFilesWithTheFileAndTheReason) {
    // A file that must be refused. Reason is a fragment of the expected message, and Offset is the
    // byte position the error must name, or -1 where it names none.
    struct Bad {
        std::string Case;
        std::function<std::vector<std::uint8_t>()> Make;
        std::string Reason;
        long long Offset;
    };
    const auto pcm = WavBuilder::Pcm16({1, 2, 3, 4});
    // The offsets follow from the layout. The RIFF header takes bytes 0 to 11, so a first chunk
    // has its tag at 12, its size at 16 and its body at 20. Within a format body, channels are at
    // 22, the rate at 24, block align at 32 and bits at 34. A chunk after a 16-byte format body
    // has its tag at 36 and its size at 40.
    const std::vector<Bad> cases = {
        {"empty file", [] { return std::vector<std::uint8_t>{}; }, "too short for a WAV header", -1},
        {"not RIFF",
         [&] { return WavBuilder().Tag("RIFX").U32(0).Tag("WAVE").Format(1, 8000, 16).Data(pcm).Build(); },
         "not a RIFF file", 0},
        {"RIFF but not WAVE", [&] { return WavBuilder().Tag("RIFF").U32(0).Tag("AVI ").Data(pcm).Build(); },
         "not WAVE audio", 8},
        {"no fmt chunk", [&] { return WavBuilder().Header().Build(); }, "no \"fmt \" chunk", -1},
        {"fmt too short",
         [&] { return WavBuilder().Header().Tag("fmt ").U32(8).U32(0).U32(0).Data(pcm).Build(); },
         "needs at least 16", 20},
        {"float samples", [&] { return WavBuilder().Header().Format(1, 8000, 32, 3).Data(pcm).Build(); },
         "format 3 is not supported", 20},
        {"three channels", [&] { return WavBuilder().Header().Format(3, 8000, 16).Data(pcm).Build(); },
         "3 channels", 22},
        {"rate zero", [&] { return WavBuilder().Header().Format(1, 0, 16).Data(pcm).Build(); },
         "sample rate 0 Hz", 24},
        {"24-bit samples", [&] { return WavBuilder().Header().Format(1, 8000, 24).Data(pcm).Build(); },
         "24-bit samples", 34},
        {"block align wrong",
         [&] {
             // The format chunk is spelled out by hand to get a block align of 2 where two 16-bit
             // channels need 4. The byte rate is 0 as well, but the error must be about the block
             // align.
             return WavBuilder()
                 .Header()
                 .Tag("fmt ")
                 .U32(16)
                 .U16(1)
                 .U16(2)
                 .U32(8000)
                 .U32(0)
                 .U16(2)
                 .U16(16)
                 .Data(pcm)
                 .Build();
         },
         "block align 2", 32},
        {"data before fmt", [&] { return WavBuilder().Header().Data(pcm).Format(1, 8000, 16).Build(); },
         "before any \"fmt \" chunk", 12},
        {"no data chunk", [&] { return WavBuilder().Header().Format(1, 8000, 16).Build(); },
         "no \"data\" chunk", -1},
        {"empty data", [&] { return WavBuilder().Header().Format(1, 8000, 16).Data({}).Build(); },
         "holds no samples", 36},
        {"partial frame",
         [&] {
             // Six bytes are one and a half frames of 4 bytes.
             return WavBuilder().Header().Format(2, 8000, 16).Data({1, 2, 3, 4, 5, 6}).Build();
         },
         "not a whole number of 4-byte frames", 40},
        {"truncated data",
         [&] { return WavBuilder().Header().Format(1, 8000, 16).Tag("data").U32(1000).Raw(pcm).Build(); },
         "says 1000 bytes but only 8 follow", 40},
        {"chunk size near 4 GiB",
         [&] {
             // This is the largest 32-bit size. Adding even the pad byte in 32 bits would wrap it
             // to 0, so the decoder has to compare it with the bytes that are left without
             // overflowing.
             return WavBuilder().Header().Tag("junk").U32(0xFFFFFFFFu).Format(1, 8000, 16).Data(pcm).Build();
         },
         "says 4294967295 bytes", 16},
    };
    for (const Bad& bad : cases) {
        SCOPED_TRACE(bad.Case);
        try {
            // Reaching the line after this call means the file was accepted. An exception of
            // another type is not caught here and fails the test too.
            AudioClip::FromWav(bad.Make(), "sounds/broken.wav", 0);
            ADD_FAILURE() << "accepted";
        } catch (const AudioLoadError& e) {
            // The name passed to FromWav is only a label for the error, as no such file is opened.
            EXPECT_EQ(e.File, "sounds/broken.wav");
            EXPECT_NE(e.Reason.find(bad.Reason), std::string::npos) << e.what();
            EXPECT_EQ(e.Offset, bad.Offset) << e.what();
            EXPECT_NE(std::string(e.what()).find("sounds/broken.wav"), std::string::npos);
        }
    }
}

TEST(AudioClip, AMissingFileIsALoadErrorNamingIt) {
    try {
        // The failure has to come from opening the file, not from decoding an empty buffer, which
        // would give the reason for a file that is too short.
        AudioClip::LoadWav("/nonexistent/dir/missing.wav", 0);
        ADD_FAILURE() << "loaded a missing file";
    } catch (const AudioLoadError& e) {
        EXPECT_EQ(e.File, "/nonexistent/dir/missing.wav");
        EXPECT_NE(e.Reason.find("cannot open"), std::string::npos);
    }
}
