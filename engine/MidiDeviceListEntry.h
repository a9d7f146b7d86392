#pragma once

#include "engine/MidiBackend.h"

// One MIDI device of a port list. Entries are shared between a list and the list that replaces
// it on a refresh, so a device stays open across refreshes while it is still present.
class MidiDeviceListEntry : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<MidiDeviceListEntry>;

    explicit MidiDeviceListEntry (juce::MidiDeviceInfo info);
    ~MidiDeviceListEntry() override; // closes whichever device it still holds

    juce::MidiDeviceInfo deviceInfo;
    std::unique_ptr<MidiBackend::InputPort> inDevice;   // empty unless this input is open
    std::unique_ptr<MidiBackend::OutputPort> outDevice; // empty unless this output is open

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiDeviceListEntry)
};
