/*
 * Drives the simulator's command line in-process with --autoplay and judges it by exit code and
 * printed text. The first test walks a table of argument lists, from refused options to finished
 * games; the second plays one scene twice with one seed and compares the output. Scenes, scenarios
 * and assets are read from the source tree, so that tree must be present when the tests run.
 */
#include "apps/gravitygun-sim/CommandLine.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Source has to stay above Assets, which is built from it: objects at namespace scope in one file
// are initialised in the order they are defined.
const std::string Source = GG_SOURCE_DIR;
const std::string Assets = Source + "/assets";

TEST(SimulatorAutoplay, ItsOptionsAreCheckedAndItsVerdictIsTheExitCode) {
    struct Case {
        std::vector<std::string> Args;
        int Code;
        std::string Says;
    };
    // Code 2 stands for arguments or scenes that are refused, 1 for a lost run and 0 for a won run
    // or a scenario whose checks pass. Seeds count upwards from --seed: 7 with --seeds 2 plays 7
    // and 8, hence "(seed 8)" in the expected text.
    const Case cases[] = {
        {{"--assets", Assets, "--autoplay", "--seed", "-3"}, 2, "--seed needs a whole number, not '-3'"},
        {{"--assets", Assets, "--autoplay", "--seed", "1.5"}, 2, "--seed needs a whole number"},
        {{"--assets", Assets, "--autoplay", "--time-limit", "0"},
         2,
         "--time-limit needs a number of seconds"},
        {{"--assets", Assets, "--autoplay", "--play"}, 2, "--autoplay excludes --play, --replay and --record"},
        {{"--assets", Assets, "--play", "--seed", "4"},
         2,
         "--scene, --seed, --seeds and --time-limit go with --autoplay"},
        {{"--assets", Assets, "--autoplay", "--seeds", "0"},
         2,
         "--seeds needs a count from 1 to 1000, not '0'"},
        {{"--assets", Assets, "--autoplay", "--scene", "Nowhere"},
         2,
         "FAIL Nowhere: unknown scene 'Nowhere'"},
        {{"--assets", Assets, "--autoplay", "--scene", Source + "/tests/fixtures/autoplay/None.json"},
         2,
         "None.json: no such scene file"},
        // The walled yard is won; the vault has no lift, so the run ends in a loss at its limit.
        {{"--assets", Assets, "--autoplay", "--scene", "Sample", "--seed", "3"}, 0, "Sample     win "},
        {{"--assets", Assets, "--autoplay", "--scene", "Sample", "--seed", "7", "--seeds", "2"},
         0,
         "(seed 8)\n2 of 2 runs won"},
        {{"--assets", Assets, "--autoplay", "--scene", "Vault", "--time-limit", "4"}, 1, "Vault      loss "},
        // Along a scenario the autopilot plays and the scenario's checks decide.
        {{"--assets", Assets, "--autoplay", "--scenario", Source + "/tests/fixtures/sim/autoplay_along.scenario.json"},
         0,
         "autoplay_along.scenario.json"},
        {{"--assets", Assets, "--autoplay", "--seeds", "2", "--scenario",
          Source + "/tests/fixtures/sim/autoplay_along.scenario.json"},
         2,
         "--autoplay with --scenario takes only --seed"},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        std::ostringstream err;
        const int code = sim::RunCommandLine(c.Args, out, err);
        // Both streams are joined, so a case does not state which of them carries its text.
        const std::string said = out.str() + err.str();
        const std::string args = nlohmann::json(c.Args).dump();
        EXPECT_EQ(code, c.Code) << args << "\n" << said;
        EXPECT_NE(said.find(c.Says), std::string::npos) << args << "\n" << said;
    }
}

TEST(SimulatorAutoplay, TheSameSeedPlaysTheSameGame) {
    const auto play = [](const std::string& seed) {
        std::ostringstream out;
        std::ostringstream err;
        sim::RunCommandLine({"--assets", Assets, "--autoplay", "--scene",
                             Source + "/tests/fixtures/autoplay/Guard.json", "--seed", seed},
                            out, err);
        return out.str();
    };
    const std::string first = play("2");
    // The win is checked first, because two runs that fail alike would also compare equal. The
    // exit code is not looked at here.
    EXPECT_NE(first.find("Guard      win "), std::string::npos) << first;
    // The whole standard output must match, so anything that varies between equal runs, such as a
    // wall-clock time, would break this.
    EXPECT_EQ(play("2"), first);
}

} // namespace
