/*
 * Checks what CommandLine::Parse makes of its arguments: an empty answer with the fields filled
 * in, or a single short line that says what is wrong. The tests go through the local Parse, which
 * puts the checkout's assets in front. First come accepted command lines, where a scenario or a
 * recording supplies values the arguments leave open; then a table of refused ones, each run as a
 * test of its own through the parameterised suite.
 */
#include "apps/gravitygun/CommandLine.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using app::CommandLine;

namespace {

const std::string Assets = GG_SOURCE_DIR "/assets";

// Every run reads the checkout's assets unless a case names others (the last --assets wins).
std::string Parse(std::vector<std::string> args, CommandLine& line) {
    args.insert(args.begin(), {"--assets", Assets});
    return CommandLine::Parse(args, line);
}

TEST(CommandLine, EveryOptionIsReadAndListedInTheUsage) {
    CommandLine line;
    ASSERT_EQ(Parse({"--scene", "Demo", "--prefs", "p.sqlite", "--frames", "90", "--screenshot-at", "40",
                     "--out", "shot.png", "--frame-time", "0.02", "--seed", "4294967295", "--overlay", "--profile",
                     "--autoplay", "--sdk", "network=false", "--sdk", "videoSeconds=2", "--lang", "en-us"},
                    line),
              "");
    EXPECT_EQ(line.Scene, "Demo");
    EXPECT_EQ(line.Assets, Assets);
    EXPECT_EQ(line.Prefs, "p.sqlite");
    EXPECT_EQ(line.Frames, 90);
    EXPECT_EQ(line.ScreenshotAt, 40);
    EXPECT_EQ(line.Out, "shot.png");
    EXPECT_FLOAT_EQ(line.FrameTime, 0.02f);
    EXPECT_EQ(line.Seed, 4294967295u);
    EXPECT_TRUE(line.ShowOverlay);
    EXPECT_TRUE(line.Profile);
    EXPECT_TRUE(line.Autoplay);
    // Both --sdk options take effect: the second adds its key and does not replace the first.
    EXPECT_FALSE(line.Sdk.Network);
    EXPECT_FLOAT_EQ(line.Sdk.VideoSeconds, 2.0f);
    EXPECT_EQ(line.Language, "en-us");
    EXPECT_FALSE(line.Help);
    for (const char* option :
         {"--scene NAME", "--assets DIR", "--prefs FILE", "--frames N", "--screenshot-at FRAME",
          "--out FILE.png", "--frame-time SECONDS", "--seed N", "--overlay", "--profile", "--scenario FILE",
          "--sdk-settings FILE", "--sdk KEY=VALUE", "--lang CODE", "--record FILE", "--replay FILE", "--autoplay",
          "--help"}) {
        // The line break and two spaces in front and the space behind tie the match to the start
        // of an entry, so an option merely mentioned in another's text does not count as listed.
        EXPECT_NE(CommandLine::Usage().find(std::string("\n  ") + option + " "), std::string::npos) << option;
    }
}

TEST(CommandLine, AScenarioSetsSceneFrameTimeAndSeedUnlessTheyAreGiven) {
    const std::string scenario = GG_SOURCE_DIR "/tests/scenarios/start_game.scenario.json";
    CommandLine line;
    ASSERT_EQ(Parse({"--scenario", scenario}, line), "");
    // An ASSERT, because the lines below read through Script and must not run when it is empty.
    ASSERT_TRUE(line.Script);
    EXPECT_EQ(line.Scene, "Sample");
    // Time and seed are compared with the script's own values, so editing them in the scenario
    // file does not break this test.
    EXPECT_FLOAT_EQ(line.FrameTime, line.Script->FrameTime);
    EXPECT_EQ(line.Seed, line.Script->Seed);

    CommandLine given;
    // The given options stand before --scenario, so reading the scenario after them must not
    // overwrite them.
    ASSERT_EQ(
        Parse({"--scene", "Demo", "--frame-time", "0.05", "--seed", "7", "--scenario", scenario}, given), "");
    EXPECT_EQ(given.Scene, "Demo");
    EXPECT_FLOAT_EQ(given.FrameTime, 0.05f);
    EXPECT_EQ(given.Seed, 7u);
}

TEST(CommandLine, AReplayPlaysOnTheRecordingsSceneFrameTimeSeedAndSdk) {
    CommandLine line;
    // --frames sets Frames to 50 and leaves the recording's own count of 200 untouched.
    ASSERT_EQ(Parse({"--replay", GG_SOURCE_DIR "/tests/fixtures/recordings/short_play.jsonl", "--frames", "50"}, line),
              "");
    ASSERT_TRUE(line.Replay);
    EXPECT_EQ(line.Scene, "Sandbox");
    EXPECT_FLOAT_EQ(line.FrameTime, 1.0f / 60.0f);
    EXPECT_EQ(line.Seed, 1u);
    EXPECT_EQ(line.Frames, 50);
    EXPECT_EQ(line.Replay->FrameCount, 200);
    EXPECT_TRUE(line.Sdk.Network);
}

TEST(CommandLine, HelpWinsOverAnythingWrongBesideIt) {
    CommandLine line;
    // One fault comes before --help and one after it, so parsing may not give up at the first
    // fault while help may still follow.
    EXPECT_EQ(Parse({"--frames", "abc", "--help", "--bogus"}, line), "");
    EXPECT_TRUE(line.Help);
}

struct BadArguments {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores, as GoogleTest requires.
    const char* name;
    std::vector<std::string> args;
    const char* problem; // part of the one line that says what is wrong
};

// GoogleTest finds this through the argument's type, so it has to stay in the same namespace;
// without it a failed case would be shown as raw bytes.
void PrintTo(const BadArguments& param, std::ostream* out) {
    *out << param.name;
}

class CommandLineRefuses : public ::testing::TestWithParam<BadArguments> {};

TEST_P(CommandLineRefuses, WithOneLineNamingTheOption) {
    CommandLine line;
    const std::string problem = Parse(GetParam().args, line);
    // An accepted command line gives an empty answer, which holds none of the expected texts, so
    // wrong acceptance fails here too.
    EXPECT_NE(problem.find(GetParam().problem), std::string::npos) << problem;
    EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
    // Messages quote the value they refuse, so a long one has to be cut: LongValueIsCut passes 501
    // characters and must still stay under 160.
    EXPECT_LT(problem.size(), 160u) << problem;
}

// Some cases sit just outside a limit: 4294967296 is one more than the largest seed, and a frame
// time of 0 is excluded. nan has its own case because every ordering comparison with it is false,
// so a test for too small or too large alone would let it in. The twenty nines do not fit a 64-bit
// integer. AssetsNotAFolder works because its own --assets comes after the one put in front.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, CommandLineRefuses,
    ::testing::Values(
        BadArguments{"UnknownOption", {"--fames", "3"}, "unknown option '--fames'"},
        BadArguments{"BareWord", {"Demo"}, "unknown option 'Demo'"},
        BadArguments{"ValueMissingAtTheEnd", {"--frames"}, "--frames needs a value"},
        BadArguments{"ValueMissingBeforeTheNextOption", {"--prefs", "--overlay"}, "--prefs needs a value"},
        BadArguments{
            "FramesNotANumber", {"--frames", "abc"}, "--frames takes a whole number of 0 or more, got 'abc'"},
        BadArguments{"FramesNegative", {"--frames", "-3"}, "got '-3'"},
        BadArguments{"FramesWithTrailingText", {"--frames", "12x"}, "got '12x'"},
        BadArguments{"FramesPastTheLargestNumber", {"--frames", "99999999999999999999"}, "--frames takes"},
        BadArguments{"ScreenshotFrameNotANumber",
                     {"--screenshot-at", "1.5", "--out", "a.png"},
                     "--screenshot-at takes"},
        BadArguments{
            "SeedPastItsRange", {"--seed", "4294967296"}, "--seed takes a whole number from 0 to 4294967295"},
        BadArguments{
            "FrameTimeZero", {"--frame-time", "0"}, "--frame-time takes seconds above 0 and up to 1"},
        BadArguments{"FrameTimeTooLong", {"--frame-time", "2"}, "got '2'"},
        BadArguments{"FrameTimeNotANumber", {"--frame-time", "nan"}, "got 'nan'"},
        BadArguments{
            "ScreenshotWithoutOut", {"--screenshot-at", "30"}, "--screenshot-at and --out go together"},
        BadArguments{"OutWithoutScreenshot", {"--out", "a.png"}, "--screenshot-at and --out go together"},
        BadArguments{"LongValueIsCut", {"--frames", std::string(500, '7') + "x"}, "..."},
        BadArguments{"UnknownScene", {"--scene", "Nope"}, "no scene 'Nope' in "},
        BadArguments{"UnknownSceneListsTheScenes", {"--scene", "Nope"}, "(there are: Arena, Boot, Demo,"},
        BadArguments{"AssetsNotAFolder",
                     {"--assets", "/nonexistent-gg-assets"},
                     "--assets: '/nonexistent-gg-assets' is not a folder"},
        BadArguments{"SdkValueOfTheWrongKind", {"--sdk", "network=maybe"}, "--sdk: 'network' takes true, false"},
        BadArguments{"SdkSettingsMissing",
                     {"--sdk-settings", "/nonexistent-gg-sdk.json"},
                     "--sdk-settings: /nonexistent-gg-sdk.json: cannot be read"},
        BadArguments{"RecordIntoAMissingFolder",
                     {"--record", "/nonexistent-gg-folder/play.jsonl"},
                     "--record: there is no folder '/nonexistent-gg-folder'"},
        BadArguments{"ReplayWithItsOwnSeedGiven",
                     {"--seed", "3", "--replay", GG_SOURCE_DIR "/tests/fixtures/recordings/short_play.jsonl"},
                     "it does not take --seed"},
        BadArguments{"ReplayCutOff",
                     {"--replay", GG_SOURCE_DIR "/tests/fixtures/recordings/cut_off.jsonl"},
                     "cut_off.jsonl: line 3: the recording stops here without its end line"},
        BadArguments{"ScenarioMissing",
                     {"--scenario", "/nonexistent-gg.scenario.json"},
                     "--scenario: /nonexistent-gg.scenario.json"}),
    [](const ::testing::TestParamInfo<BadArguments>& info) { return std::string(info.param.name); });

} // namespace
