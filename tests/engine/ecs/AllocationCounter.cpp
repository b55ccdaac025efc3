#include "tests/engine/ecs/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Replaces the global allocation functions for the test binary, forwarding to malloc and free, so that
// tests can count heap allocations. Strong definitions on purpose: a sanitizer runtime linked in
// statically (clang's) brings weak ones of its own, and between two weak ones the first linked wins.
// AllocationCounter::IsInstalled still detects a replacement that beats these.

namespace {

std::atomic<size_t> g_allocations{0};
std::atomic<int> g_counting{0};
std::atomic<bool> g_seen{false};

void* Allocate(size_t size, size_t alignment, bool nothrow) {
    if (g_counting.load(std::memory_order_relaxed) != 0) {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    }
    g_seen.store(true, std::memory_order_relaxed);
    if (size == 0) {
        size = 1;
    }
    void* memory = nullptr;
    if (alignment <= alignof(std::max_align_t)) {
        memory = std::malloc(size);
    } else {
        memory = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    }
    if (memory == nullptr && !nothrow) {
        throw std::bad_alloc();
    }
    return memory;
}

} // namespace

void* operator new(size_t size) {
    return Allocate(size, 0, false);
}
void* operator new[](size_t size) {
    return Allocate(size, 0, false);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size, 0, true);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size, 0, true);
}
void* operator new(size_t size, std::align_val_t align) {
    return Allocate(size, static_cast<size_t>(align), false);
}
void* operator new[](size_t size, std::align_val_t align) {
    return Allocate(size, static_cast<size_t>(align), false);
}
void* operator new(size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<size_t>(align), true);
}
void* operator new[](size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<size_t>(align), true);
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, size_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, size_t, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, size_t, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(memory);
}

namespace ecs_test {

AllocationCounter::AllocationCounter() : _start(g_allocations.load()) {
    g_counting.fetch_add(1);
}

AllocationCounter::~AllocationCounter() {
    g_counting.fetch_sub(1);
}

size_t AllocationCounter::Count() const {
    return g_allocations.load() - _start;
}

bool AllocationCounter::IsInstalled() {
    g_seen.store(false);
    // A direct call of the allocation function: unlike a new-expression it may not be optimised away.
    void* probe = ::operator new(16);
    ::operator delete(probe);
    return g_seen.load();
}

} // namespace ecs_test
