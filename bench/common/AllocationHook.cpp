#include "bench/common/AllocationHook.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>

#include <dlfcn.h>
#include <execinfo.h>

// Replaces the global allocation functions of the benchmark program, forwarding to malloc and free,
// so that every benchmark can report heap allocations per frame, and, on request, where they come
// from.

namespace {

constexpr int StackDepth = 16;
constexpr size_t MaxRecords = 1 << 16;

struct Record {
    int Depth = 0;
    std::array<void*, StackDepth> Frames{};
};

std::atomic<size_t> g_allocations{0};
std::atomic<bool> g_recording{false};
// Fixed storage: recording must not allocate itself.
Record* g_records = nullptr;
size_t g_recordCount = 0;
thread_local bool t_inHook = false;

// Not inlined, so that every recorded stack starts with the same three frames of this hook.
[[gnu::noinline]] void Remember() {
    if (!g_recording.load(std::memory_order_relaxed) || t_inHook || g_recordCount >= MaxRecords) {
        return;
    }
    t_inHook = true;
    Record& record = g_records[g_recordCount++];
    record.Depth = backtrace(record.Frames.data(), StackDepth);
    t_inHook = false;
}

[[gnu::noinline]] void* Allocate(size_t size, size_t alignment, bool nothrow) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    Remember();
    if (size == 0) {
        size = 1;
    }
    void* memory = alignment <= alignof(std::max_align_t)
                       ? std::malloc(size)
                       : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    if (memory == nullptr && !nothrow) {
        throw std::bad_alloc();
    }
    return memory;
}

/// "function at file:line" for a return address, through addr2line on the module that holds it;
/// functions inlined at that place come first, joined by " < ".
std::string Symbolise(void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) {
        return "?";
    }
    // A return address points after the call; one byte back lands inside it.
    const auto offset = reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(info.dli_fbase) - 1;
    char command[1024];
    std::snprintf(command, sizeof(command), "addr2line -C -f -i -e '%s' 0x%zx 2>/dev/null", info.dli_fname,
                  static_cast<size_t>(offset));
    std::string text;
    if (FILE* pipe = popen(command, "r")) {
        char line[2048];
        std::vector<std::string> lines;
        while (std::fgets(line, sizeof(line), pipe)) {
            std::string entry = line;
            while (!entry.empty() && (entry.back() == '\n' || entry.back() == '\r')) {
                entry.pop_back();
            }
            lines.push_back(entry);
        }
        pclose(pipe);
        for (size_t i = 0; i + 1 < lines.size(); i += 2) {
            std::string function = lines[i];
            std::string place = lines[i + 1];
            if (function == "??") {
                continue;
            }
            if (const size_t root = place.find("/work/main/"); root != std::string::npos) {
                place = place.substr(root + 11);
            } else if (const size_t slash = place.rfind('/'); slash != std::string::npos) {
                place = place.substr(slash + 1);
            }
            if (function.size() > 90) {
                function = function.substr(0, 87) + "...";
            }
            text += (text.empty() ? "" : " < ") + function + (place.starts_with("??") ? "" : " (" + place + ")");
        }
    }
    if (text.empty()) {
        text = std::string(info.dli_sname ? info.dli_sname : info.dli_fname);
    }
    return text;
}

/// Allocate, kept out of tail position: a tail call would drop operator new's own frame from the
/// stack, and the skip in RecordedSites would then hide the real caller instead.
[[gnu::always_inline]] inline void* Framed(size_t size, size_t alignment, bool nothrow) {
    void* memory = Allocate(size, alignment, nothrow);
    asm volatile("" : : "r"(memory) : "memory");
    return memory;
}

} // namespace

void* operator new(size_t size) { return Framed(size, 0, false); }
void* operator new[](size_t size) { return Framed(size, 0, false); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Framed(size, 0, true); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Framed(size, 0, true); }
void* operator new(size_t size, std::align_val_t align) { return Framed(size, static_cast<size_t>(align), false); }
void* operator new[](size_t size, std::align_val_t align) { return Framed(size, static_cast<size_t>(align), false); }
void* operator new(size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return Framed(size, static_cast<size_t>(align), true);
}
void* operator new[](size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return Framed(size, static_cast<size_t>(align), true);
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(memory); }

namespace bench {

size_t AllocationCount() noexcept { return g_allocations.load(std::memory_order_relaxed); }

void StartRecordingSites() {
    if (g_records == nullptr) {
        g_records = static_cast<Record*>(std::calloc(MaxRecords, sizeof(Record)));
        // backtrace loads its unwinder on first use, which allocates: do that before recording.
        void* warm[2];
        backtrace(warm, 2);
    }
    g_recordCount = 0;
    g_recording = g_records != nullptr;
}

void StopRecordingSites() { g_recording = false; }

std::vector<AllocationSite> RecordedSites(size_t maxSites) {
    // Skip the hook's own frames (Remember, Allocate, operator new).
    constexpr int Skip = 3;
    std::map<std::vector<void*>, size_t> counts;
    for (size_t i = 0; i < g_recordCount; ++i) {
        const Record& record = g_records[i];
        const int first = std::min(Skip, record.Depth);
        counts[std::vector<void*>(record.Frames.begin() + first, record.Frames.begin() + record.Depth)]++;
    }
    std::vector<std::pair<size_t, const std::vector<void*>*>> order;
    for (const auto& [stack, count] : counts) {
        order.emplace_back(count, &stack);
    }
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<AllocationSite> sites;
    std::map<void*, std::string> names;
    for (size_t i = 0; i < order.size() && i < maxSites; ++i) {
        AllocationSite site;
        site.Count = order[i].first;
        for (void* address : *order[i].second) {
            auto [it, added] = names.try_emplace(address);
            if (added) {
                it->second = Symbolise(address);
            }
            site.Frames.push_back(it->second);
        }
        sites.push_back(std::move(site));
    }
    return sites;
}

} // namespace bench
