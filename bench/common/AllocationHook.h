#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace bench {

/// Global operator new calls (all forms) since the program started; the counting replacement of the
/// allocation functions lives in AllocationHook.cpp.
size_t AllocationCount() noexcept;

/// While recording, every allocation also keeps its call stack (a few frames deep), so that a
/// steady-state frame that allocates can say where from.
void StartRecordingSites();
void StopRecordingSites();

struct AllocationSite {
    size_t Count = 0;
    std::vector<std::string> Frames; // innermost first, "function at file:line"
};

/// The recorded stacks, most frequent first, symbolised (through addr2line when it is installed).
std::vector<AllocationSite> RecordedSites(size_t maxSites);

} // namespace bench
