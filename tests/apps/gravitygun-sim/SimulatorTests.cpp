/*
 * Runs the simulator through RunCommandLine with both streams captured, and also drives a
 * Simulator directly, one step at a time. The exit codes tell outcomes apart: 0 for a run that
 * went well, 1 for a failed expectation, 2 for a run that could not be made. Steps pass two gates:
 * CheckStep throws on a badly formed one without needing a game, and Apply refuses with a message
 * what the running game cannot do. Tests of whole runs look for lines of the printed account, the
 * trace and the counts.
 */
#include "apps/gravitygun-sim/CommandLine.h"
#include "apps/gravitygun-sim/Simulator.h"
#include "apps/gravitygun-sim/Steps.h"
#include "engine/scene/LoadError.h"
#include "game/core/Levels.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

const std::string Source = GG_SOURCE_DIR;
const std::string Fixtures = Source + "/tests/fixtures/sim/";

TEST(SimulatorCommandLine, EachWayARunCannotBeMadeExitsTwoAndSaysWhy) {
    struct Case {
        std::vector<std::string> Args;
        int Code;
        std::string Says; // in the output and the errors together
    };
    // Asking for help is the one case that exits 0. An option does not serve as the value of the
    // one before it, so --scenario followed by --trace lacks a value, and a number has to use up
    // its whole text, so 60s is refused. The last two cases differ in timing: the broken scene
    // file stops the run at its start, or only when the game changes to it.
    const Case cases[] = {
        {{"--help"}, 0, "usage: gravitygun-sim"},
        {{"--assets", "assets", "--trace", "--bogus"}, 2, "unknown option '--bogus'"},
        {{"--assets"}, 2, "--assets needs a value"},
        {{"--play", "--counts", "0"}, 2, "--counts needs a number of frames (1 or more), not '0'"},
        {{"--play", "--counts", "60s"}, 2, "--counts needs a number of frames (1 or more), not '60s'"},
        {{"--scenario", "--trace"}, 2, "--scenario needs a value"},
        {{"--assets", "assets"}, 2, "name a scenario (--scenario FILE), --play or --replay FILE"},
        {{"--play", "--scenario", Fixtures + "cut_first.scenario.json"},
         2,
         "--play, --scenario and --replay exclude each other"},
        {{"--assets", Fixtures + "nowhere", "--play"}, 2, "no assets folder at"},
        {{"--assets", "assets", "--scenario", Fixtures + "missing.scenario.json"},
         2,
         "missing.scenario.json: (whole file): cannot open"},
        {{"--assets", Fixtures + "assets", "--scenario", Fixtures + "bad_step.scenario.json"},
         2,
         "bad_step.scenario.json: /steps/0/x: expected a number, got string"},
        {{"--assets", Fixtures + "assets", "--scenario", Fixtures + "unknown_scene.scenario.json"},
         2,
         "/scene: unknown scene 'Nowhere': not in " + Fixtures + "assets/scenes/build.json (Boot, Cut)"},
        // The first scene's file is cut off, and the same file once the boot scene's wait is over.
        {{"--assets", Fixtures + "assets", "--scenario", Fixtures + "cut_first.scenario.json"},
         2,
         "the scene did not load: " + Fixtures + "assets/scenes/Cut.json"},
        {{"--assets", Fixtures + "assets", "--scenario", Fixtures + "boot_to_cut.scenario.json"},
         2,
         "frame 121: a scene did not load: " + Fixtures + "assets/scenes/Cut.json"},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        std::ostringstream err;
        const int code = sim::RunCommandLine(c.Args, out, err);
        // The two streams are joined, so a case fixes what is said but not which stream says it.
        const std::string said = out.str() + err.str();
        const std::string args = json(c.Args).dump();
        EXPECT_EQ(code, c.Code) << args << "\n" << said;
        EXPECT_NE(said.find(c.Says), std::string::npos) << args << "\n" << said;
        EXPECT_EQ(said.find("checks held"), std::string::npos) << args << "\n" << said;
    }
}

TEST(SimulatorSteps, BadSettingsAreNamedByTheirPlaceBeforeAnythingRuns) {
    struct Case {
        json Step;
        std::string Place;
        std::string Reason;
    };
    // The place handed to CheckStep is the start of each reported one. A missing "y" or "fields"
    // is reported at the step, /steps/4, but a missing "do" at /steps/4/do, and a wrong value at
    // its setting, such as /steps/4/x. Inner braces that hold only numbers, like {1, 2}, become
    // JSON lists, which gives the wrong shapes wanted here.
    const Case cases[] = {
        {{{"frame", 2}}, "/steps/4/do", "a step's \"do\" is one of pointerDown, "},
        {{{"do", "teleport"}}, "/steps/4/do", "got \"teleport\""},
        {{{"do", "pointerDown"}, {"x", 1}}, "/steps/4", "pointerDown needs \"y\" (a number)"},
        {{{"do", "pointerMove"}, {"x", "1"}, {"y", 2}}, "/steps/4/x", "expected a number, got string"},
        {{{"do", "raise"}, {"component", "MoneyCollectEvent"}, {"fields", {1}}},
         "/steps/4/fields",
         "expected an object, got array"},
        {{{"do", "spawn"}, {"pool", "coin"}, {"position", {1, 2}}},
         "/steps/4/position",
         "expected an array of 3 numbers"},
        {{{"do", "setPref"}, {"key", "Money"}, {"value", 1.5}},
         "/steps/4/value",
         "expected an integer or a string"},
        {{{"do", "key"}, {"key", "W"}, {"kye", "T"}}, "/steps/4/kye", "'kye' is no setting of key (key)"},
        {{{"do", "key"}, {"key", "W"}, {"frames", {1, 3}}}, "/steps/4/frames", "before one \"frame\""},
        {{{"do", "setAsset"}, {"asset", "data/Levels.json"}}, "/steps/4", "setAsset needs \"fields\""},
    };
    for (const Case& c : cases) {
        try {
            sim::CheckStep(c.Step, "s.scenario.json", "/steps/4");
            // Reached only if CheckStep returned, which means the bad step got through.
            ADD_FAILURE() << c.Step.dump() << " was accepted";
        } catch (const engine::scene::LoadError& e) {
            EXPECT_EQ(e.Pointer, c.Place) << c.Step.dump();
            // The place must match exactly; the reason only has to contain the text, so the long
            // list of step names is not repeated in the table.
            EXPECT_NE(e.Reason.find(c.Reason), std::string::npos) << c.Step.dump() << "\n" << e.Reason;
        }
    }
}

/// The script yard (a level with a player, two virtual cameras, the pools and a crate) after its
/// first two frames, so the player owns its entity.
class SimulatorStepsTest : public ::testing::Test {
protected:
    // The options are filled in before the simulator is made from them. The scene waits for SetUp,
    // where a failed ASSERT ends the setup and skips the test body.
    SimulatorStepsTest() {
        _options.Assets = Source + "/assets";
        _options.Out = &_out;
        _simulator = std::make_unique<sim::Simulator>(_options);
    }
    void SetUp() override {
        ASSERT_TRUE(_simulator->GetEngine().Scenes().LoadSceneFile(Fixtures + "ScriptYard.json"));
        _simulator->Tick(1.0f / 60.0f);
        _simulator->Tick(1.0f / 60.0f);
    }
    // A failed read becomes the text "error: ..." instead of an empty result, so a comparison with
    // an expected value fails and shows the reason.
    json Read(const json& address) {
        std::string error;
        return _simulator->Read(address, error).value_or(json("error: " + error));
    }

    // Declared before the simulator, which is given its address, so that it is destroyed after it.
    std::ostringstream _out;
    sim::Simulator::Options _options;
    std::unique_ptr<sim::Simulator> _simulator;
};

TEST_F(SimulatorStepsTest, AStepThatCannotApplySaysWhyAndLeavesTheWorldAsItWas) {
    // These steps name something the game does not have, or set what it cannot take. An unknown
    // field is answered with the valid ones and a value of the wrong kind with its field: the
    // misspelt Valeu brings up Position and Value, the text "ten" the field Value.
    const std::pair<json, std::string> cases[] = {
        {{{"do", "raise"}, {"component", "NoSuchEvent"}},
         "'NoSuchEvent' is not a component type of the game"},
        {{{"do", "raise"}, {"component", "MoneyCollectEvent"}, {"fields", {{"Valeu", 1}}}},
         "'Valeu' is no field here (Position, Value)"},
        {{{"do", "raise"}, {"component", "MoneyCollectEvent"}, {"fields", {{"Value", "ten"}}}},
         "Value: expected an integer"},
        {{{"do", "raise"}, {"component", "StartGameEvent"}, {"fields", {{"When", 1}}}},
         "StartGameEvent has no fields a script can set"},
        // Its reference names a behaviour that is only declared so far.
        {{{"do", "raise"}, {"component", "EnemyComponent"}, {"fields", {{"Enemy", nullptr}}}},
         "EnemyComponent has no fields a script can set"},
        {{{"do", "raise"},
          {"component", "SwitchCameraEvent"},
          {"fields", {{"TargetCamera", {{"ref", "Nowhere"}}}}}},
         "TargetCamera: no object at 'Nowhere'"},
        {{{"do", "add"}, {"object", "Crate"}, {"component", "MoveComponent"}}, "'Crate' owns no entity"},
        {{{"do", "add"}, {"object", "Nobody"}, {"component", "MoveComponent"}}, "no object at 'Nobody'"},
        {{{"do", "destroy"}, {"object", "Nobody"}}, "no object at 'Nobody'"},
        {{{"do", "spawn"}, {"pool", "gold"}, {"position", {0, 0, 0}}},
         // the level's pools are listed after it; which they are is the pool list's business
         "no pool has the tag 'gold' ("},
        {{{"do", "loadScene"}, {"scene", "Nowhere"}}, "unknown scene 'Nowhere': not in "},
        {{{"do", "setAsset"}, {"asset", "data/StaticData.json"}, {"fields", {{"PlayerSpeed", "fast"}}}},
         "fields/PlayerSpeed: expected a number, got string"},
        {{{"do", "setAsset"}, {"asset", "data/StaticData.json"}, {"fields", {{"Speed", 1}}}},
         "fields/Speed: 'StaticData' has no field 'Speed'"},
        {{{"do", "setAsset"}, {"asset", "data/Nope.json"}, {"fields", json::object()}},
         "Nope.json: (whole file): cannot open"},
        {{{"do", "setAsset"}, {"asset", "templates/level/Coin.json"}, {"fields", json::object()}},
         "is a template, not a data asset"},
    };
    // The entity count before the first step is the yardstick for the whole table, since no
    // refused step may add or remove an entity.
    const json entities = Read({{"entities", true}});
    // Without this, a count that cannot be read could give the same error text each time, and the
    // comparisons below would hold without measuring anything.
    ASSERT_TRUE(entities.is_number()) << entities;
    for (const auto& [step, reason] : cases) {
        sim::CheckStep(step, "s.scenario.json", "/steps/0"); // well-formed: only the running game refuses it
        std::string error;
        EXPECT_FALSE(_simulator->Apply(step, error)) << step.dump();
        EXPECT_NE(error.find(reason), std::string::npos) << step.dump() << "\n" << error;
        // Compared after each step, so one that created its entity and then failed on a field is
        // caught at once.
        EXPECT_EQ(Read({{"entities", true}}), entities) << step.dump();
    }
    EXPECT_EQ(Read({{"scene", true}}), "ScriptYard");
}

TEST_F(SimulatorStepsTest, ADataAssetRefusedByItsOwnCheckKeepsEveryValueItHad) {
    engine::scene::AssetDatabase& assets = _simulator->GetEngine().Assets();
    std::string error;
    // SkipLevels must stay below the number of scenes: Scenes is read first, the check refuses both.
    EXPECT_FALSE(_simulator->Apply({{"do", "setAsset"},
                                    {"asset", "data/Levels.json"},
                                    {"fields", {{"Scenes", {"Sample"}}, {"SkipLevels", 1}}}},
                                   error));
    // One scene with SkipLevels 1 breaks the rule, as 1 is not below 1. The 12 scenes and the skip
    // of 2 must therefore still be there, although the new Scenes was read before the check
    // refused it.
    const Levels* levels = assets.LoadAs<Levels>("data/Levels.json");
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(levels->Scenes.size(), 12u) << error;
    EXPECT_EQ(levels->SkipLevels, 2);

    // The same single scene passes with SkipLevels 0, as 0 is below 1.
    ASSERT_TRUE(_simulator->Apply(
        {{"do", "setAsset"}, {"asset", "data/Levels.json"}, {"fields", {{"Scenes", {"Sample"}}, {"SkipLevels", 0}}}},
        error))
        << error;
    // Read through the pointer obtained before this step, so the change must reach the asset
    // object already loaded and not a fresh copy.
    EXPECT_EQ(levels->Scenes, std::vector<std::string>{"Sample"});
}

} // namespace

// The account a headless play ends with, for a short run whose every number the scenario fixes
// (the frame times aside): its lines, and the per-frame trace only when asked for.
TEST(SimulatorAccount, AShortPlayIsToldInLinesAndTheTraceComesBackWithTrace) {
    // Shared by both runs, so --trace is the only difference between them.
    const std::vector<std::string> args = {"--assets", Source + "/assets", "--scenario",
                                           Fixtures + "account.scenario.json", "--account"};
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(sim::RunCommandLine(args, out, err), 0) << out.str() << err.str();
    const std::string told = out.str();
    // Lines given with their line break are fixed to the end; others stop before something that
    // may vary, such as the measured frame time. The times follow from 50 frames a second: a press
    // from frame 5 to frame 40 spans 35 frames of 0.02 s, which is 0.70 s, and 50 frames make 1.00
    // s.
    for (const char* line : {
             "  frame 1         the run starts in the scene gun_yard\n",
             "  frame 3         the script: raise StartGameEvent\n",
             "  frame 3         the game state goes to Play\n",
             "  frames 5-40     a press held 0.70 s: the gun grabbed 2 objects; lifting it fired 2\n",
             "  frames 44-45    the script: raise MoneyCollectEvent x3\n",
             "  frames 44-45    3 coins collected\n",
             "  frame 47        a press of the key W\n",
             "In all: 2 objects grabbed, 2 fired, 3 coins collected (money 0 -> 1003)\n",
             "Reached: game state Play in the scene gun_yard\n",
             "50 frames, 1.00 s simulated at 50 frames a second; frame time median ",
             // The digest quotes the first lines in order; the advertising requests of the menu
             // come before the gun's, so its repeats are counted in the trace below.
             "The game's debug log: ",
             " lines (\"当前关卡：0\", ",
         }) {
        EXPECT_NE(told.find(line), std::string::npos) << "no line " << line << " in\n" << told;
    }
    // Nothing is checked, so no verdict on checks; and no frame-by-frame lines without --trace.
    EXPECT_EQ(told.find("checks held"), std::string::npos) << told;
    EXPECT_EQ(told.find("[frame "), std::string::npos) << told;

    std::ostringstream traced;
    std::vector<std::string> withTrace = args;
    withTrace.push_back("--trace");
    ASSERT_EQ(sim::RunCommandLine(withTrace, traced, err), 0) << traced.str() << err.str();
    const std::string trace = traced.str();
    size_t pulls = 0;
    // Each search goes on one character past the last hit. The bracket closes the frame label and
    // the line break ends the message, so only lines that say exactly ++++ are counted.
    for (size_t at = trace.find("] ++++\n"); at != std::string::npos; at = trace.find("] ++++\n", at + 1)) {
        ++pulls;
    }
    // 35 agrees with one line a frame from frame 5 to frame 39; on frame 40 the count of
    // SelectedTargetComponent is back to 0.
    EXPECT_EQ(pulls, 35u) << trace;
    // The trace is added to the account and does not replace it, hence the summary line at the end
    // of this list.
    for (const char* line :
         {"[frame 5] ++++\n", "[frame 3] game state: \"Play\"\n",
          "[frame 5] {\"count\":\"SelectedTargetComponent\"} = 1\n",
          "[frame 40] {\"count\":\"SelectedTargetComponent\"} = 0\n", "In all: 2 objects grabbed"}) {
        EXPECT_NE(traced.str().find(line), std::string::npos) << "no line " << line << " in\n"
                                                              << traced.str();
    }
}

// The account tells the fight: how many of the level's enemies are down, and the player's health
// from its first frame to the last.
TEST(SimulatorAccount, TheFightIsToldWithEnemiesDownAndThePlayersHealth) {
    const std::string scenarios = Source + "/tests/scenarios/";
    // The first expected line breaks right after "down", so it also pins that no health is told in
    // that run; the second goes on to the health.
    for (const auto& [scenario, line] : std::vector<std::pair<std::string, std::string>>{
             {"enemy_death_kill.scenario.json", "The fight: 2 of 3 enemies down\n"},
             {"enemy_attack_melee_death.scenario.json",
              "The fight: 0 of 3 enemies down, the player's health 3 -> 0\n"}}) {
        std::ostringstream out;
        std::ostringstream err;
        ASSERT_EQ(sim::RunCommandLine({"--assets", Source + "/assets", "--scenario", scenarios + scenario, "--account"},
                                      out, err),
                  0)
            << out.str() << err.str();
        EXPECT_NE(out.str().find(line), std::string::npos) << "no line " << line << " in\n" << out.str();
    }
}

// The demo that ./run plays without a display ends with its account, not a list of frames.
TEST(SimulatorAccount, PlayTellsTheDemoWithoutTheTrace) {
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(sim::RunCommandLine({"--assets", Source + "/assets", "--play"}, out, err), 0)
        << out.str() << err.str();
    const std::string told = out.str();
    // rfind from 0 makes the header the very first output. It names the scenario that --play picks
    // by itself.
    EXPECT_EQ(told.rfind("What happened (" + Source + "/assets/demo/play.scenario.json):\n", 0), 0u) << told;
    EXPECT_NE(told.find("a tap at (270, 125): the game state goes to Play"), std::string::npos) << told;
    EXPECT_NE(told.find("Reached: game state Play in the scene Level01"), std::string::npos) << told;
    EXPECT_EQ(told.find("[frame "), std::string::npos) << told;
    EXPECT_EQ(told.find("checks held"), std::string::npos) << told;
}

// One line every N frames; the level loaded again a frame before each holds what it held before.
TEST(SimulatorCommandLine, CountsPrintsObjectsEntitiesAndMemoryEveryNFrames) {
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(sim::RunCommandLine({"--assets", Source + "/assets", "--scenario", Fixtures + "counts.scenario.json",
                                   "--counts", "10"},
                                  out, err),
              0)
        << out.str() << err.str();
    std::istringstream lines(out.str());
    std::vector<int> frames;
    std::string first;
    for (std::string line; std::getline(lines, line);) {
        int frame = 0, objects = 0, kept = 0, entities = 0;
        long rss = 0;
        // The %31s below writes at most 31 characters and a closing zero, which these 32 bytes
        // just hold.
        char scene[32] = {};
        // sscanf returns how many fields it filled; anything but all 6 is another kind of line and
        // is passed over.
        if (std::sscanf(line.c_str(), "counts frame=%d scene=%31s objects=%d kept=%d entities=%d rss_kb=%ld", &frame,
                        scene, &objects, &kept, &entities, &rss) != 6) {
            continue;
        }
        frames.push_back(frame);
        EXPECT_STREQ(scene, "Sandbox");
        EXPECT_GT(objects, 10) << line;
        EXPECT_GT(kept, 0) << line << ": the SDK's objects are kept across loads";
        EXPECT_LT(kept, objects) << line;
        EXPECT_GT(entities, 0) << line;
        // The memory figure depends on the machine, so only a floor is asked for.
        EXPECT_GT(rss, 1000) << line;
        // Cuts the memory off the end and the frame number off the front. With made-up numbers,
        // "counts frame=10 scene=Sandbox objects=40 kept=5 entities=7 rss_kb=9000" leaves "
        // scene=Sandbox objects=40 kept=5 entities=7", which must not change between lines.
        const std::string counts = line.substr(0, line.find(" rss_kb")).substr(line.find(" scene"));
        // The first line has nothing to be compared with yet, so it is compared with itself; after
        // that each is held against the one before it.
        EXPECT_EQ(counts, first.empty() ? counts : first) << line;
        first = counts;
    }
    // Also fails when no counts line was recognised, in which case none of the expectations in the
    // loop would have run.
    EXPECT_EQ(frames, (std::vector<int>{10, 20, 30})) << out.str();
}

TEST(SimulatorCommandLine, LangSwitchesTheUiLanguageOnceTheRunStarts) {
    // The scenario expects the English text, so the same file passes with --lang and fails without
    // it.
    const std::vector<std::string> args = {"--assets", Source + "/assets", "--scenario",
                                           Fixtures + "locale_menu_en.scenario.json"};
    std::ostringstream out;
    std::ostringstream err;
    std::vector<std::string> english = args;
    english.insert(english.end(), {"--lang", "en-us"});
    // The English run goes first, so a language left set in the process would show up as an
    // unexpected pass of the second run.
    EXPECT_EQ(sim::RunCommandLine(english, out, err), 0) << out.str() << err.str();
    // Without it the menu stays Chinese, and a later run starts from Chinese again.
    std::ostringstream chinese;
    EXPECT_EQ(sim::RunCommandLine(args, chinese, err), 1) << chinese.str();
    EXPECT_NE(chinese.str().find("expected \"Start\", got \"开始游戏\""), std::string::npos) << chinese.str();
}
