/*
 * Checks that malformed scenario files are refused with an exact place and reason, and that
 * expectations in accepted ones are judged as written. The fixture writes JSON text to one file,
 * and LoadError turns what Load throws into a pair the tests compare. RunScenario goes further: it
 * plays the file on the real assets and gives back the exit code and the captured output. The runs
 * share this process and its preferences, so the fixture clears both folder and preferences after
 * a test. The last test skips files and hands bad addresses straight to the simulator.
 */
#include "apps/gravitygun-sim/Scenario.h"
#include "apps/gravitygun-sim/Simulator.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/LoadError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

/// Scenario files written to a folder of their own, loaded and run in this process.
class ScenarioTest : public ::testing::Test {
protected:
    // The process id keeps test programs that run at the same time out of each other's folder.
    fs::path folder = fs::temp_directory_path() / ("scenario-test-" + std::to_string(::getpid()));

    void SetUp() override { fs::create_directories(folder); }
    // Preferences are cleared by a static call and belong to no one simulator; left alone, what
    // one run saved could reach the next test.
    void TearDown() override {
        fs::remove_all(folder);
        engine::prefs::Prefs::DeleteAll();
    }

    // Every call overwrites the same file, so a path returned earlier then leads to the new text:
    // load or run one case before writing the next. The temporary stream closes at the end of its
    // statement, so the text is written out before the path is returned.
    std::string Write(const std::string& text) {
        const fs::path file = folder / "case.scenario.json";
        std::ofstream(file) << text;
        return file.string();
    }

    /// The place and reason of the one error line Load gives; empty when the file loads.
    std::pair<std::string, std::string> LoadError(const std::string& text) {
        const std::string file = Write(text);
        try {
            sim::Scenario::Load(file);
        } catch (const engine::scene::LoadError& e) {
            const std::string line = e.what();
            // rfind from position 0 can match only at the very beginning, so the line has to open
            // with the file's path, not just mention it.
            EXPECT_EQ(line.rfind(file + ": ", 0), 0u) << line;
            EXPECT_EQ(line.find('\n'), std::string::npos) << line;
            // A fault of the whole file has an empty place but still a reason, which keeps it
            // distinct from the empty pair of a file that loads. Other exception types are not
            // caught here and fail the test.
            return {e.Pointer, e.Reason};
        }
        return {};
    }
};

struct Malformed {
    const char* Text;
    const char* Line; // "<place>: <reason>", the place "" for the whole file
};

// Places are paths into the JSON with list positions counted from 0. A setting of the wrong kind
// is named by its own place, and something missing by the entry that lacks it, such as /expect/0.
// The step on frame 4 is refused because its scenario sets "frames" to 3.
TEST_F(ScenarioTest, EachMalformedSettingIsOneLineWithItsPlace) {
    const Malformed cases[] = {
        {R"({"description": 7, "scene": "Sample"})", "/description: expected a string, got number"},
        {R"({"scene": 3})", "/scene: expected a string, got number"},
        {R"({"scene": "Sample", "sceneFile": "x.json"})",
         R"(: name exactly one of "scene" (from the build list) or "sceneFile")"},
        {R"({"scene": "Sample", "frames": "ten"})", "/frames: expected an integer, got string"},
        {R"({"scene": "Sample", "frames": 0})", "/frames: frames is a whole number from 1"},
        {R"({"scene": "Sample", "frameTime": [1]})", "/frameTime: expected a number, got array"},
        {R"({"scene": "Sample", "seed": -1})", "/seed: a seed is a whole number from 0 to 4294967295"},
        {R"({"scene": "Sample", "prefs": {"Money": 1.5}})",
         "/prefs/Money: a preference is a 32-bit integer or a string"},
        {R"({"scene": "Sample", "steps": {}})", "/steps: expected an array, got object"},
        {R"({"scene": "Sample", "frames": 3, "steps": [{"frame": 4, "do": "key", "key": "W"}]})",
         "/steps/0/frame: a frame is a whole number from 1 to the last frame (3)"},
        {R"({"scene": "Sample", "expect": [{"frame": 1, "log": 5}]})",
         "/expect/0/log: expected a string, got number"},
        {R"({"scene": "Sample", "expect": [{"frame": 1, "log": "a", "equals": 1}]})",
         R"(/expect/0: "log" and "noLog" stand alone with their frame)"},
        {R"({"scene": "Sample", "expect": [{"frame": 1, "scene": true, "equals": "Sample", "tolerance": "0.1"}]})",
         "/expect/0/tolerance: expected a number, got string"},
        {R"({"scene": "Sample", "expect": [{"frame": 1, "after": [], "equals": 1}]})",
         R"(/expect/0/after: expected {"system": NAME} or {"system": NAME, "count": TYPE}, got array)"},
        {R"({"scene": "Sample", "expect": [{"frame": 1, "after": {"system": 1}, "equals": 1}]})",
         "/expect/0/after/system: expected a string, got number"},
        {R"({"scene": "Sample", "expect": [{"frame": 1, "after": {"system": "S"}, "count": "T", "equals": 1}]})",
         R"(/expect/0/count: "after" reads a count or the game state; it takes no address)"},
        {R"({"scene": "Sample", "expect": [{"frame": 1, "scene": true}]})",
         R"(/expect/0: needs either "equals" or "atLeast"/"atMost")"},
        {R"({"scene": "Sample", "expect": [{"frame": 1, "count": "T", "atLeast": "1"}]})",
         "/expect/0/atLeast: expected a number, got string"},
        {R"({"scene": "Sample", "expect": [{"frame": 1, "equals": 1}]})", "/expect/0: names no address"},
        {R"({"scene": "Sample", "expect": [{"frame": 1, "positon": "P", "equals": 1}]})",
         "/expect/0/positon: 'positon' is no address (docs/scenarios.md lists them)"},
        {R"({"scene": "Sample", "expect": [{"frame": 1, "count": "A", "layer": "B", "equals": 1}]})",
         R"(/expect/0/layer: one address per entry; this one already reads "count")"},
        {R"({"scene": "Sample", "expect": [{"frame": 1, "position": ["P"], "equals": 1}]})",
         "/expect/0/position: expected a string, got array"},
        {R"({"scene": "Sample", "expect": [{"frame": 1, "field": {"object": "P", "component": "T"}, "equals": 1}]})",
         R"(/expect/0/field: needs "name" (a string))"},
        {R"({"scene": "Sample", "expect": [{"frame": 1, "entityField": {"object": "P", "component": 4}, "equals": 1}]})",
         "/expect/0/entityField/component: expected a string, got number"},
        {R"({"scene": "Sample", "expect": [{"frame": 1, "animatorState": {"object": "P", "layer": "Base"}, "equals": 1}]})",
         "/expect/0/animatorState/layer: expected an integer, got string"},
        {R"({"scene": "Sample", "expect": [{"frame": 1, "distance": ["P"], "equals": 1}]})",
         R"(/expect/0/distance: expected two object paths, ["<path>", "<path>"])"},
        {R"({"scene": "Sample", "expect": [{"frame": 1, "started": {"sound": "a", "haptic": "b"}, "equals": 1}]})",
         R"(/expect/0/started: names one of "particles", "sound" or "haptic")"},
        {R"({"scene": "Sample", "expect": [{"frame": 1, "objects": {"tags": "Coin"}, "equals": 1}]})",
         R"(/expect/0/objects/tags: 'tags' is no setting of "objects")"},
        {R"({"scene": "Sample", "expect": [{"frames": [2, 1], "scene": true, "equals": 1}]})",
         "/expect/0/frames: frames is [first, last] with 1 <= first <= last"},
        {R"({"scene": "Sample", "watch": [{"pref": 1}]})", "/watch/0/pref: expected a string, got number"},
        {R"({"scene": "Sample", "watch": ["pref"]})", "/watch/0: expected an address object, got string"},
    };
    for (const Malformed& c : cases) {
        // A text that wrongly loads gives two empty strings, joined to ": ", which equals no
        // expected line, so acceptance fails the case as well.
        const auto [place, reason] = LoadError(c.Text);
        EXPECT_EQ(place + ": " + reason, c.Line) << c.Text;
    }
}

TEST_F(ScenarioTest, EveryAddressOfTheDocumentedKindsLoads) {
    // Only loading is checked, so P, Q and S need not exist. The entries also pin what may be left
    // out or combined: animatorState without a layer, equals with null, a tolerance beside atMost,
    // noLog with nothing but its frame.
    EXPECT_EQ(LoadError(R"({"scene": "Sample", "expect": [
        {"frame": 1, "entityField": {"object": "P", "component": "DeadFlag"}, "equals": null},
        {"frame": 1, "animatorState": {"object": "P"}, "equals": "Idle"},
        {"frame": 1, "objects": {"name": "Coin", "tag": "Coin", "includeInactive": true}, "atLeast": 1},
        {"frame": 1, "started": {"particles": "Fx"}, "equals": 1},
        {"frame": 1, "distance": ["P", "Q"], "atMost": 2, "tolerance": 0.5},
        {"frame": 1, "after": {"system": "S", "count": "T"}, "equals": 0},
        {"frame": 1, "noLog": "x"}
    ], "watch": [{"rotation": "P"}, {"gameState": true}]})"),
              (std::pair<std::string, std::string>{}));
}

/// Runs a scenario on the sample level in this process; returns the exit code and the output.
std::pair<int, std::string> RunScenario(const std::string& file) {
    // The simulator is given a pointer to this stream; declared first, the stream is destroyed
    // last and outlives it.
    std::ostringstream out;
    sim::Simulator::Options options;
    options.Assets = fs::path(GG_SOURCE_DIR) / "assets";
    options.Out = &out;
    sim::Simulator simulator(options);
    const int code = simulator.Run(sim::Scenario::Load(file));
    return {code, out.str()};
}

// The address is well formed, so the file loads and the fault shows only at frame 2. Expecting
// null is the trap: an entity that cannot be found must not pass for a component that is absent.
TEST_F(ScenarioTest, AnAddressNamingWhatIsNotThereFailsItsExpectationWithTheReason) {
    const std::string file = Write(R"({"scene": "Sample", "frames": 2, "expect": [
        {"frame": 2, "entityField": {"object": "Game", "component": "HealthComponent"}, "equals": null}]})");
    const auto [code, out] = RunScenario(file);
    EXPECT_EQ(code, 1);
    EXPECT_NE(out.find("expectation /expect/0 (frame 2): 'Game' has no behaviour that owns an entity"),
              std::string::npos)
        << out;
}

TEST_F(ScenarioTest, EqualsWantsTheSameShapeWithNumbersWithinTheTolerance) {
    // No tolerance is given, so the default applies: 0.00005 against 0.0 is near enough to hold.
    const std::string holds = Write(R"({"scene": "Sample", "frames": 1, "expect": [
        {"frame": 1, "position": "Game", "equals": [0, 0, 0.00005]}]})");
    EXPECT_EQ(RunScenario(holds).first, 0);
    // Both lists have three items, but here the first is itself a list, so the shapes differ
    // although the numbers inside are equal.
    const std::string nested = Write(R"({"scene": "Sample", "frames": 1, "expect": [
        {"frame": 1, "position": "Game", "equals": [[0], 0, 0]}]})");
    const auto [code, out] = RunScenario(nested);
    EXPECT_EQ(code, 1);
    EXPECT_NE(out.find("expected [[0],0,0], got [0.0,0.0,0.0]"), std::string::npos) << out;
}

TEST_F(ScenarioTest, ReadOfAMalformedAddressReportsInsteadOfThrowing) {
    sim::Simulator::Options options;
    options.Assets = fs::path(GG_SOURCE_DIR) / "assets";
    sim::Simulator simulator(options);
    std::string error;
    // These addresses go to Read without passing through Load, so Read has to notice the wrong
    // kind itself.
    EXPECT_FALSE(simulator.Read(nlohmann::json{{"position", 3}}, error));
    EXPECT_EQ(error, R"(a malformed address: {"position":3})");
    // The inner braces make a list of one path where a distance needs two; the empty object after
    // it names none of particles, sound or haptic.
    EXPECT_FALSE(simulator.Read(nlohmann::json{{"distance", {"A"}}}, error));
    EXPECT_FALSE(simulator.Read(nlohmann::json{{"started", nlohmann::json::object()}}, error));
}

} // namespace
