#pragma once

// The host tool's checks that the program the editor shows, the values the host reads and the
// state the plug-in hands the host are one program, whatever the order in which a host restores
// a state and sends a track's patch through the audio block (bank select on controllers 0 and 32,
// then the program), as Qtractor does when it reopens a project: the patch keeps the program the
// project saved. A bank select in the host's MIDI loads nothing until a program change follows;
// and a new instance loads whichever preset the host chooses first, also after the host saved and
// restored its state. Two editors are compared on the screen, so on an X server of its own.

#include <juce_core/juce_core.h>

namespace hostcheck
{
void checkPatchOrders (const juce::File& bundle, bool isInstrument);
} // namespace hostcheck
