// gravitygun-sim: runs the game headless at a fixed frame time, from a scenario file.
//   gravitygun-sim --assets DIR --scenario FILE [--trace] [--account] [--prefs FILE]
//   gravitygun-sim --assets DIR --play [--trace] (the demo script, told at its end)
//   gravitygun-sim --assets DIR --replay FILE [--trace] (a recorded session, checked against its end)
//   gravitygun-sim --help

#include "apps/gravitygun-sim/CommandLine.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    return sim::RunCommandLine(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
