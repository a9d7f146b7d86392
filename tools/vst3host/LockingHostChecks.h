#pragma once

// The host tool's checks with a host that behaves as some real hosts do (Ardour 7 among them): it
// holds a lock of its own across each of its calls into the plug-in and takes the same lock in
// each method of its component handler, so a call back made inside one of its calls would have it
// wait for itself. This host counts such calls instead of waiting, and also calls back from any
// thread but its own. On every road both counts are 0 and the values it reads are the plug-in's
// own; where the plug-in changed values, the host is asked to read them again from its run loop.
// It is a host of its own on the VST3 SDK's interfaces, since JUCE's hosting holds no such lock.
// Clicks go to the editor as real pointer events, so on an X server of its own.

#include <juce_core/juce_core.h>

namespace hostcheck
{
void checkLockingHost (const juce::File& bundle, bool isInstrument);
} // namespace hostcheck
