#pragma once

// The host tool's checks of the parameters as a host addresses them: by VST3 id, through the
// plug-in's edit controller and its audio processing, and through a saved and restored state.

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>

namespace hostcheck
{
// Counts a check and prints its result (main.cpp).
void check (bool ok, const juce::String& what);

// The plug-in's own parameters, without what JUCE's VST3 wrapper adds for the host: the
// bypass and program-list parameters and the MIDI controller stand-ins.
juce::Array<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& instance);

// Every parameter the host sees, the wrapper's included, has a VST3 id of its own.
void checkDistinctIds (juce::AudioPluginInstance& instance);

// The plug-in's parameter at index i has VST3 id i, and the wrapper's own follow: the
// numbering users' projects store.
void checkIdsAreIndexes (juce::AudioPluginInstance& instance);

struct ValueChecks
{
    juce::String referenceTool;            // vemora_paramref
    juce::String variant;                  // "instrument" or "control"
    juce::Array<int> params;               // set to 0, 0.3 and 1 through the host, in this order
    juce::Array<int> stateParams;          // of those, the ones whose values the state carries
    std::map<juce::String, juce::String> expectedTexts; // "index@value" -> text, beside the reference's
};

// Sets each parameter through the host and compares the text read back through the edit
// controller with the processor's own getParameterText (from the reference tool, which applies
// the same values to the processor built directly). Then saves the state through the host,
// restores it into a fresh instance and checks that the state's values are back.
void checkValuesThroughHost (juce::VST3PluginFormat& format, const juce::PluginDescription& desc,
                             const ValueChecks& options);
} // namespace hostcheck
