#pragma once

#include <cstdint>

// Hold-time probe for a few chosen locks, in the benchmarks only. The benchmark executable is
// linked with the pthread mutex calls wrapped (see bench/CMakeLists.txt), so every enter and exit
// of a juce::CriticalSection passes through here; only the watched ones are timed. Nothing in the
// shipped code or the tests changes.
namespace vemora::bench::LockProbe
{
enum Role
{
    other,   // any thread that did not say what it is (MIDI input, senders, timers)
    message, // the thread the editor and the host's calls run on in the benchmarks
    audio,   // the thread that calls processBlock
    numRoles
};

constexpr int maxWatched = 8;
constexpr double holdTargetMicros = 100.0;

// Starts timing the lock at this address (a juce::CriticalSection); returns its index.
int watch (const void* lock, const char* name);
void unwatchAll();

void setThreadRole (Role role); // for the calling thread

// Forgets every figure recorded so far (watched locks stay watched).
void reset();

struct Figures
{
    double longestHoldMicros[numRoles] {}; // per role of the holding thread
    double longestHoldCpuMicros = 0.0;     // the holding thread's CPU time in its longest hold over the target
    double longestAudioWaitMicros = 0.0;   // longest single wait of the audio thread for it
    double totalAudioWaitMicros = 0.0;
    std::int64_t holds = 0;
    std::int64_t holdsOverTarget = 0; // a few are the machine taking the thread away; many are ours
};

Figures figures (int index);
const char* name (int index);
int numWatched();

// Wait of the audio thread for any watched lock, summed since the last call, then cleared.
double takeAudioWaitMicros();

// Each hold over the target since the last reset (the first maxLongHolds of them), with the
// holding thread's CPU time during the hold: CPU time close to the wall time is work done under
// the lock; much less is the thread waiting or being taken away while it holds it. A page fault
// in the hold is counted too: its service is CPU time that is not the code's own work.
constexpr int maxLongHolds = 256;

struct LongHold
{
    int lock = -1;
    int role = other;
    double wallMicros = 0.0;
    double cpuMicros = 0.0;
    int pageFaults = 0; // the holding thread's page faults during the hold
};

int numLongHolds();
LongHold longHold (int i);

bool isActive(); // false when the executable was linked without the wrapped calls
} // namespace vemora::bench::LockProbe
