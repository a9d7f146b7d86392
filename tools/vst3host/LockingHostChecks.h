#pragma once

// The host tool's checks with a host that behaves as some real hosts do (Ardour 7 among them): it
// holds a lock of its own across each of its calls into the plug-in and takes the same lock in
// each method of its component handler (LockingHost.h). Six such hosts: one that lends its run
// loop only to an editor's frame and otherwise takes calls back from any thread, as Ardour does;
// and five that offer it and take calls back on their own thread only, at any time: through the
// host context or the component handler; through the host context, turning its timers never (as a
// host's headless tool) or late; and through the host context, answering a call back by reading
// and writing back the plug-in's state on the thread it came on (as Qtractor), also while its
// thread is busy reopening a project. On every road, with an editor open or not, no call back
// comes inside one of the host's calls, the host is told once for each change (or nothing, where
// its run loop never turns), and the values the host reads and the copy it keeps are the
// plug-in's own; projects reopened with that copy written back keep their state, and instances
// closed while a call back is on its way go quietly. Clicks go to the editor as real pointer
// events, so on an X server of its own.

#include <juce_core/juce_core.h>

namespace hostcheck
{
void checkLockingHost (const juce::File& bundle, bool isInstrument);
} // namespace hostcheck
