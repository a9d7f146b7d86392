/*
 * Counts heap allocations per thread. On glibc/Linux builds without sanitizers, it defines malloc,
 * calloc, realloc and the aligned allocators as wrappers that note the call and forward to glibc's
 * internal entry points. Elsewhere counting is compiled out and isAvailable reports false. A
 * thread-local flag switches counting on for the life of a ScopedAllocationCount, and a
 * thread-local running total lets each scope report the difference from its start. Each scope
 * saves and restores the previous flag, so scopes can nest.
 */
#include "tests/support/AllocationCounter.h"

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 // Sanitizer builds supply their own allocator, so the wrappers are left out there.
 #define VEMORA_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  #define VEMORA_COUNT_ALLOCATIONS 0
 #endif
#endif

#ifndef VEMORA_COUNT_ALLOCATIONS
 #if defined(__GLIBC__) || defined(__linux__)
  #define VEMORA_COUNT_ALLOCATIONS 1
 #else
  #define VEMORA_COUNT_ALLOCATIONS 0
 #endif
#endif

namespace
{
// Both values are per thread, so allocations on other threads never reach a scope's count.
thread_local bool counting = false;
thread_local long allocations = 0;

inline void noteAllocation() noexcept
{
    if (counting)
        ++allocations;
}
} // namespace

#if VEMORA_COUNT_ALLOCATIONS
// glibc's allocator under its exported internal names: the wrappers below count and pass on,
// so every block still comes from (and goes back to) the same heap.
extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);

#define VEMORA_EXPORT __attribute__ ((visibility ("default")))

VEMORA_EXPORT void* malloc (size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

VEMORA_EXPORT void* calloc (size_t count, size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

VEMORA_EXPORT void* realloc (void* block, size_t size)
{
    // Every realloc call counts once, whether it grows, shrinks or frees the block.
    noteAllocation();
    return __libc_realloc (block, size);
}

VEMORA_EXPORT void* memalign (size_t alignment, size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

// Served by the same memalign entry as memalign itself.
VEMORA_EXPORT void* aligned_alloc (size_t alignment, size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

VEMORA_EXPORT int posix_memalign (void** result, size_t alignment, size_t size)
{
    // Rejects alignments smaller than a pointer or not a power of two before counting anything.
    // For example, 24 gives 24 & 23 = 16, so it returns EINVAL.
    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return 22; // EINVAL

    noteAllocation();
    void* block = __libc_memalign (alignment, size);
    // On failure *result is left as it was.
    if (block == nullptr)
        return 12; // ENOMEM

    *result = block;
    return 0;
}
}
#endif

namespace vemora::test
{
ScopedAllocationCount::ScopedAllocationCount() noexcept
    : startCount (allocations), wasCounting (counting)
{
    counting = true;
}

ScopedAllocationCount::~ScopedAllocationCount()
{
    // Restores the enclosing scope's flag instead of switching off, so an outer scope keeps
    // counting.
    counting = wasCounting;
}

// Includes anything counted by nested scopes, since they all share one running total.
long ScopedAllocationCount::count() const noexcept { return allocations - startCount; }

bool ScopedAllocationCount::isAvailable() noexcept { return VEMORA_COUNT_ALLOCATIONS != 0; }
} // namespace vemora::test
