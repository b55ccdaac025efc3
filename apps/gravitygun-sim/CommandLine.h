#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace sim {

/// The simulator's program: reads the options (without the program name), loads the scenario and
/// runs it. The trace and the verdict go to `out`; the usage and option errors to `err` (`--help`
/// prints the usage to `out`). Returns the exit code: 0 when every expectation held (or after
/// --help), 1 at a failed expectation, 2 for a bad option, a scenario that does not load or a
/// scene that fails to load at any point of the run.
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace sim
