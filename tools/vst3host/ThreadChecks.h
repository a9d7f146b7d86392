#pragma once

// The host tool's checks that the plug-in may be built and released from any thread, as
// hosts do: from their message thread, and from threads of their own that load plug-ins while
// the message thread keeps running.

#include <juce_audio_processors/juce_audio_processors.h>

namespace hostcheck
{
// Builds and releases one instance from the message thread, then one from a thread of the
// tool's own; `when` names the moment in the report (before an editor, with one open).
void checkInstancesOnThreads (juce::VST3PluginFormat& format, const juce::PluginDescription& desc,
                              const juce::String& when);
} // namespace hostcheck
