#pragma once

#include "engine/VemoraJuce.h"

// The MIDI-output latency panel: a preset (400 USER, 401 SMALL, 402 MEDIUM, 403 LARGE) and
// seven delays in milliseconds. Sends a change message after each change.
class MIDI_Sync : public juce::Component,
                  public juce::ChangeBroadcaster
{
public:
    MIDI_Sync();
    ~MIDI_Sync() override;

    int preset = 400;
    juce::Array<int> delays;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MIDI_Sync)
};
