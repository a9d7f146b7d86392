#pragma once

#include "engine/VemoraJuce.h"

#include <functional>

namespace vemora::test
{
// Points HOME at a fresh, empty folder for its lifetime, so no test reads or writes the
// user's real settings. The test runner gives every test one of these automatically.
class ScopedTempHome
{
public:
    ScopedTempHome();
    ~ScopedTempHome();

    const juce::File& home() const noexcept { return folder; }

    // The folder of the innermost ScopedTempHome alive: the running test's own temporary folder.
    static juce::File current();

private:
    juce::File folder;
    ScopedTempHome* const outer;
    juce::String previousHome;
    bool hadPrevious = false;
};

// A file or folder name no other test process picks: prefix followed by a fresh unique id.
juce::String uniqueName (const juce::String& prefix);

// Runs the message loop (JUCE is built without modal loops, so there is no runDispatchLoopUntil).
void pumpMessages (int milliseconds);

// Runs the message loop until the condition holds or the time is up; returns the condition.
bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 5000);

// Waits (without running the message loop) until the condition holds or the generous time is up;
// returns the condition.
bool waitUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 10000);
} // namespace vemora::test
