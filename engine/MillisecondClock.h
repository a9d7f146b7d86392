#pragma once

#include "engine/VemoraJuce.h"

#include <functional>

// The time, in milliseconds, that the engine's timed sends and the host note buffer are measured
// on. The engine takes one from its options and hands it to everything below it, so a test that
// sets it controls every time the engine reads.
using MillisecondClock = std::function<double()>;

// The high-resolution system counter: the plug-ins' clock.
inline MillisecondClock systemMillisecondClock()
{
    return [] { return juce::Time::getMillisecondCounterHiRes(); };
}
