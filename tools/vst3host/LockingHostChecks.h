#pragma once

// The host tool's checks with a host that behaves as some real hosts do (Ardour 7 among them): it
// holds a lock of its own across each of its calls into the plug-in and takes the same lock in
// each method of its component handler (LockingHost.h). Seven such hosts: one that lends its run
// loop only to an editor's frame and otherwise takes calls back from any thread, as Ardour does;
// and six that offer it and take calls back on their own thread only, at any time: through the
// host context or the component handler; through the host context, turning its timers never (as a
// host's headless tool) or late; through the host context, answering a call back by reading
// and writing back the plug-in's state on the thread it came on (as Qtractor), also while its
// thread is busy reopening a project; and through the component handler, reopening a project
// with its values handed to the audio block before the state is restored (as Ardour 9.8). On
// every road, with an editor open or not, no call back comes inside one of the host's calls, the
// host is told once for each change (or nothing, where its run loop never turns), it is told to
// save the state again for the plug-in's own changes only, never for what it did itself, and the
// values the host reads and the copy it keeps are the plug-in's own; projects reopened with that
// copy written back keep their state and are not marked changed, and instances closed while a
// call back is on its way go quietly. Clicks and drags go to the editor as real pointer events,
// so on an X server of its own.

#include <juce_core/juce_core.h>

namespace hostcheck
{
void checkLockingHost (const juce::File& bundle, bool isInstrument);
} // namespace hostcheck
