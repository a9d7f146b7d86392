#pragma once

#include "engine/MidiBackend.h"

// The plug-ins' MIDI service: JUCE's MidiInput and MidiOutput (ALSA on Linux).
class JuceMidiBackend : public MidiBackend
{
public:
    JuceMidiBackend() = default;

    juce::Array<juce::MidiDeviceInfo> getAvailableDevices (bool isInput) override;
    std::unique_ptr<InputPort> openInput (const juce::String& identifier, juce::MidiInputCallback* callback) override;
    std::unique_ptr<OutputPort> openOutput (const juce::String& identifier, MillisecondClock clock) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JuceMidiBackend)
};
