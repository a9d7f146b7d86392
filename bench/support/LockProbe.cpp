/*
 * Times chosen mutexes from inside the process's own pthread mutex calls, which the linker routes
 * to the __wrap_ functions at the end. Each call looks up its mutex address in a fixed table, and
 * a mutex not in the table goes straight to the real call. The outermost entry of a watched lock
 * stamps wall time, thread CPU time, faults and the holder's role. The last unlock turns those
 * stamps into figures held in atomics, which the reporting functions read from any thread.
 */
#include "bench/support/LockProbe.h"

#include <pthread.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <atomic>

// With the linker's wrap option, these names reach the library's own mutex functions, which the
// wrappers call to do the real locking.
extern "C"
{
int __real_pthread_mutex_lock (pthread_mutex_t*);
int __real_pthread_mutex_trylock (pthread_mutex_t*);
int __real_pthread_mutex_unlock (pthread_mutex_t*);
}

namespace vemora::bench::LockProbe
{
namespace
{
// The wrappers run inside every mutex call of the process, allocators and JUCE included, so
// they only read atomics and the clock: no locks, no allocation.
struct Watched
{
    std::atomic<const void*> address { nullptr };
    const char* name = "";
    // Written only by the thread that holds the lock (the mutexes are recursive).
    int depth = 0;
    std::int64_t enteredAt = 0;
    std::int64_t enteredCpuAt = 0;
    long enteredFaults = 0;
    // Role of the thread that made the outermost entry; it picks which longestHold entry the hold
    // raises.
    int holderRole = other;
    std::atomic<std::int64_t> longestHold[numRoles] {};
    std::atomic<std::int64_t> longestHoldOverTarget { 0 };
    std::atomic<std::int64_t> longestHoldCpu { 0 };
    std::atomic<std::int64_t> longestAudioWait { 0 };
    std::atomic<std::int64_t> totalAudioWait { 0 };
    std::atomic<std::int64_t> holds { 0 };
    std::atomic<std::int64_t> holdsOverTarget { 0 };
};

Watched watched[maxWatched];
// Stored with release only after a slot's name and address are set, so the acquire load in find
// never sees a half-filled slot.
std::atomic<int> watchedCount { 0 };
std::atomic<std::int64_t> audioWaitSinceTaken { 0 };
std::atomic<bool> wrapperRan { false };
thread_local int threadRole = other;

struct LongHoldSlot
{
    int lock;
    int role;
    std::int64_t wall, cpu;
    long faults;
};

// A hold claims its index by fetch_add; once maxLongHolds are taken, later holds are still counted
// but not stored.
LongHoldSlot longHolds[maxLongHolds];
std::atomic<int> longHoldCount { 0 };

std::int64_t nanosOf (clockid_t clock) noexcept
{
    timespec t {};
    clock_gettime (clock, &t);
    return (std::int64_t) t.tv_sec * 1000000000 + t.tv_nsec;
}

std::int64_t nowNanos() noexcept { return nanosOf (CLOCK_MONOTONIC); }
std::int64_t threadCpuNanos() noexcept { return nanosOf (CLOCK_THREAD_CPUTIME_ID); }

// Page faults of the calling thread so far: the machine serving a fault counts as the thread's
// CPU time, so a hold with a fault in it may be the fault rather than work under the lock.
long threadFaults() noexcept
{
    rusage usage {};
    getrusage (RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

Watched* find (const void* address) noexcept
{
    const int count = watchedCount.load (std::memory_order_acquire);
    for (int i = 0; i < count; ++i)
        if (watched[i].address.load (std::memory_order_relaxed) == address)
            return &watched[i];
    return nullptr;
}

// Lock-free maximum: a failed exchange reloads current, so the loop ends once value is stored or
// the slot already holds as much. Raising 70 to 90 while another thread stores 120 ends with 120.
void raise (std::atomic<std::int64_t>& slot, std::int64_t value) noexcept
{
    auto current = slot.load (std::memory_order_relaxed);
    while (value > current && ! slot.compare_exchange_weak (current, value, std::memory_order_relaxed))
    {
    }
}

void entered (Watched& w) noexcept
{
    // Only the outermost entry takes stamps, so a recursive re-entry does not restart the hold.
    if (w.depth++ == 0)
    {
        w.enteredAt = nowNanos();
        w.enteredCpuAt = threadCpuNanos();
        w.enteredFaults = threadFaults();
        w.holderRole = threadRole;
    }
}

void leaving (Watched& w) noexcept
{
    if (w.depth <= 0) // entered before it was watched
    {
        w.depth = 0;
        return;
    }

    if (--w.depth == 0)
    {
        // This runs before the real unlock, so these writes happen while the thread still owns the
        // lock and never race for one lock.
        const auto held = nowNanos() - w.enteredAt;
        raise (w.longestHold[w.holderRole], held);
        w.holds.fetch_add (1, std::memory_order_relaxed);
        // The target of 100 µs is 100000 ns; a hold of 250000 ns counts here.
        if (held > (std::int64_t) (holdTargetMicros * 1000.0))
        {
            const auto cpu = threadCpuNanos() - w.enteredCpuAt;
            w.holdsOverTarget.fetch_add (1, std::memory_order_relaxed);

            if (held > w.longestHoldOverTarget.load (std::memory_order_relaxed))
            {
                w.longestHoldOverTarget.store (held, std::memory_order_relaxed);
                w.longestHoldCpu.store (cpu, std::memory_order_relaxed);
            }

            const int slot = longHoldCount.fetch_add (1, std::memory_order_relaxed);
            if (slot < maxLongHolds)
                longHolds[slot] = { (int) (&w - watched), w.holderRole, held, cpu, threadFaults() - w.enteredFaults };
        }
    }
}

double micros (std::int64_t nanos) { return (double) nanos / 1000.0; }
} // namespace

int watch (const void* lock, const char* lockName)
{
    // Returns -1 once maxWatched locks are listed; a lock that is watched while already held is
    // handled by the depth check in leaving.
    const int index = watchedCount.load();
    if (index >= maxWatched)
        return -1;
    watched[index].name = lockName;
    watched[index].address.store (lock);
    watchedCount.store (index + 1, std::memory_order_release);
    return index;
}

void unwatchAll()
{
    // The count drops to zero first, so find stops matching before the addresses are cleared.
    const int count = watchedCount.exchange (0);
    for (int i = 0; i < count; ++i)
        watched[i].address.store (nullptr);
    reset();
}

void setThreadRole (Role role) { threadRole = role; }

void reset()
{
    // Clears every slot, not only the listed ones; depth and entry stamps stay, so a hold in
    // progress still finishes.
    for (auto& w : watched)
    {
        for (auto& h : w.longestHold)
            h.store (0);
        w.longestAudioWait.store (0);
        w.totalAudioWait.store (0);
        w.holds.store (0);
        w.holdsOverTarget.store (0);
        w.longestHoldOverTarget.store (0);
        w.longestHoldCpu.store (0);
    }
    audioWaitSinceTaken.store (0);
    longHoldCount.store (0);
}

Figures figures (int index)
{
    Figures f;
    if (index < 0 || index >= watchedCount.load())
        return f;
    const auto& w = watched[index];
    for (int r = 0; r < numRoles; ++r)
        f.longestHoldMicros[r] = micros (w.longestHold[r].load());
    f.longestAudioWaitMicros = micros (w.longestAudioWait.load());
    f.totalAudioWaitMicros = micros (w.totalAudioWait.load());
    f.holds = w.holds.load();
    f.holdsOverTarget = w.holdsOverTarget.load();
    f.longestHoldCpuMicros = micros (w.longestHoldCpu.load());
    return f;
}

const char* name (int index) { return index >= 0 && index < watchedCount.load() ? watched[index].name : ""; }
int numWatched() { return watchedCount.load(); }
double takeAudioWaitMicros() { return micros (audioWaitSinceTaken.exchange (0)); }

int numLongHolds() { return std::min (longHoldCount.load(), maxLongHolds); }

LongHold longHold (int i)
{
    if (i < 0 || i >= numLongHolds())
        return {};
    const auto& h = longHolds[i];
    return { h.lock, h.role, micros (h.wall), micros (h.cpu), (int) h.faults };
}

bool isActive()
{
    // Any mutex call at all passes through the wrapper when it is linked in.
    pthread_mutex_t m = PTHREAD_MUTEX_INITIALIZER;
    // This local mutex is never watched, but a linked-in wrapper still sets wrapperRan on the way
    // through.
    pthread_mutex_lock (&m);
    pthread_mutex_unlock (&m);
    return wrapperRan.load();
}
} // namespace vemora::bench::LockProbe

using namespace vemora::bench::LockProbe;

extern "C"
{
int __wrap_pthread_mutex_lock (pthread_mutex_t* m)
{
    // Set before the lookup, so unwatched calls also show that the wrapper is linked.
    wrapperRan.store (true, std::memory_order_relaxed);
    auto* w = find (m);
    if (w == nullptr)
        return __real_pthread_mutex_lock (m);

    // Only the audio thread's wait to get a lock is timed; other threads just record the entry.
    if (threadRole != audio)
    {
        const int result = __real_pthread_mutex_lock (m);
        if (result == 0)
            entered (*w);
        return result;
    }

    const auto start = nowNanos();
    const int result = __real_pthread_mutex_lock (m);
    // The wait is counted even when locking fails; only a success starts a hold.
    const auto waited = nowNanos() - start;
    raise (w->longestAudioWait, waited);
    w->totalAudioWait.fetch_add (waited, std::memory_order_relaxed);
    audioWaitSinceTaken.fetch_add (waited, std::memory_order_relaxed);
    if (result == 0)
        entered (*w);
    return result;
}

int __wrap_pthread_mutex_trylock (pthread_mutex_t* m)
{
    // A trylock never waits, so only a successful one is recorded as an entry.
    const int result = __real_pthread_mutex_trylock (m);
    if (result == 0)
        if (auto* w = find (m))
            entered (*w);
    return result;
}

int __wrap_pthread_mutex_unlock (pthread_mutex_t* m)
{
    if (auto* w = find (m))
        leaving (*w);
    return __real_pthread_mutex_unlock (m);
}
}
