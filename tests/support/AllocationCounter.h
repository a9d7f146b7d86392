#pragma once

namespace vemora::test
{
// Counts the heap allocations (malloc, calloc, realloc, aligned allocations, and so every
// operator new) made on the calling thread while it lives. Allocations on other threads are
// not counted. Not available in sanitizer builds, whose allocator cannot be wrapped.
class ScopedAllocationCount
{
public:
    ScopedAllocationCount() noexcept;
    ~ScopedAllocationCount();

    ScopedAllocationCount (const ScopedAllocationCount&) = delete;
    ScopedAllocationCount& operator= (const ScopedAllocationCount&) = delete;

    long count() const noexcept;

    static bool isAvailable() noexcept;

private:
    long startCount;
    bool wasCounting;
};
} // namespace vemora::test
