// gravitygun-sim: runs the game headless at a fixed frame time, from a scenario file.
//   gravitygun-sim --assets DIR --scenario FILE [--trace] [--prefs FILE]
//   gravitygun-sim --assets DIR --play          (the demo script, traced)

#include "apps/gravitygun-sim/Scenario.h"
#include "apps/gravitygun-sim/Simulator.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/LoadError.h"

#include <cstring>
#include <iostream>
#include <string>

namespace {

int Usage() {
    std::cerr << "usage: gravitygun-sim [--assets DIR] (--scenario FILE | --play) [--trace] [--prefs FILE]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    sim::Simulator::Options options;
    std::string scenarioFile;
    std::string prefsFile;
    bool play = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--assets" && hasValue) {
            options.Assets = argv[++i];
        } else if (arg == "--scenario" && hasValue) {
            scenarioFile = argv[++i];
        } else if (arg == "--prefs" && hasValue) {
            prefsFile = argv[++i];
        } else if (arg == "--trace") {
            options.Trace = true;
        } else if (arg == "--play") {
            play = true;
        } else {
            return Usage();
        }
    }
    if (play) {
        scenarioFile = (options.Assets / "demo" / "play.scenario.json").string();
        options.Trace = true;
    }
    if (scenarioFile.empty()) {
        return Usage();
    }
    // Scenarios start from a fresh install unless a preferences file is named.
    if (!prefsFile.empty()) {
        engine::prefs::Prefs::Open(prefsFile);
    }
    sim::Scenario scenario;
    try {
        scenario = sim::Scenario::Load(scenarioFile);
    } catch (const engine::scene::LoadError& e) {
        std::cout << "FAIL " << e.what() << "\n";
        return 2;
    }
    int result = 0;
    {
        sim::Simulator simulator(options);
        result = simulator.Run(scenario);
    }
    engine::prefs::Prefs::Close();
    return result;
}
