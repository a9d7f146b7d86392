#pragma once

// The host tool's check of two editors of one bundle open at once, as a host shows them: every
// Linux host hands all its plug-in views one run loop, and closing either editor must leave the
// other one served.

#include <juce_audio_processors/juce_audio_processors.h>

namespace hostcheck
{
// Opens the editors of two instances, closes one, and checks that the other still repaints what
// a window over it had covered (an X event, then a repaint on the plug-in's timer); then the same
// with the other one closed first.
void checkTwoEditors (juce::VST3PluginFormat& format, const juce::PluginDescription& desc);
} // namespace hostcheck
