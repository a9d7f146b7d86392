#pragma once

// The host tool's checks of the host's copy of the parameter values: what a host reads, shows,
// automates and saves with a project. After the plug-in changes values itself (a preset the host
// chose, BANK and PROGRAM written by the host, a program the editor or the engine selected), the
// copy must come to be the plug-in's own values promptly, with or without an editor open; and a
// project reopened by a host that writes back every
// value it had saved must come back unchanged, its place in the synth banks and its master
// volume included. Clicks go to the editor as real pointer events, so on an X server of its own.

#include <juce_audio_processors/juce_audio_processors.h>

namespace hostcheck
{
void checkHostCopy (juce::VST3PluginFormat& format, const juce::PluginDescription& desc);
} // namespace hostcheck
