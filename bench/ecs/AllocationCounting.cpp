/*
 * Every form of operator new funnels into Allocate, which bumps one shared atomic counter and then
 * gets the memory from the C heap. Every form of operator delete hands its pointer straight to
 * free and leaves the counter alone. AllocationCount therefore only rises, and a caller measures a
 * stretch of code by subtracting two readings.
 */
#include "bench/ecs/AllocationCounting.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Replaces the global allocation functions of the benchmark program, forwarding to malloc and free, so
// that every benchmark can report heap allocations per iteration.

namespace {

// Constant-initialized, so it is ready even for allocations made by other files' static
// initializers.
std::atomic<size_t> g_allocations{0};

void* Allocate(size_t size, size_t alignment, bool nothrow) {
    // Relaxed order is enough because only the total matters. Failed attempts count too.
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure below.
    if (size == 0) {
        size = 1;
    }
    // aligned_alloc gets a size rounded up to a multiple of the alignment: 20 bytes at 32 become
    // 32, and 33 become 64. Alignment 0, from the plain forms, takes the malloc path.
    void* memory = alignment <= alignof(std::max_align_t)
                       ? std::malloc(size)
                       : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    // The nothrow forms are noexcept, so an exception here would terminate the program; they
    // return null instead.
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

// free accepts memory from both malloc and aligned_alloc, so every delete form can ignore size and
// alignment.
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

namespace ecs_bench {

size_t AllocationCount() noexcept {
    return g_allocations.load(std::memory_order_relaxed);
}

} // namespace ecs_bench
