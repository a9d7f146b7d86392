#pragma once

#include "engine/VemoraJuce.h"

#include <memory>

class HdsLabel;
class RateSlider;

// The MIDI-output latency panel inside the MIDI setup: a preset (400 USER, 401 SMALL,
// 402 MEDIUM, 403 LARGE) and, for USER, the delay of the current sample rate, 0 to 1000 ms.
// It edits copies of the engine's fields and sends a change message after each edit; the main
// window copies them back.
class MIDI_Sync : public juce::Component,
                  public juce::ChangeListener,
                  public juce::ChangeBroadcaster
{
public:
    static constexpr int userPreset = 400, smallPreset = 401, mediumPreset = 402, largePreset = 403;
    static constexpr int maxDelayMs = 1000;

    MIDI_Sync();
    ~MIDI_Sync() override;

    // Takes the engine's preset, user delays and sample-rate index (0-5).
    void load (int latencyPreset, const juce::Array<int>& userDelays, int rateIndex);

    // "USER", "SMALL", "MEDIUM", "LARGE" for 400-403; empty otherwise.
    static juce::String presetName (int preset);
    // "44100 Hz" to "192000 Hz" for 0-5; empty otherwise.
    static juce::String rateText (int rateIndex);

    // The preset menu's answer; 0 (dismissed) changes nothing.
    void choosePreset (int id);

    // Shown for USER and for any preset that is not a table.
    bool delayShown() const;

    void paint (juce::Graphics& g) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    std::unique_ptr<HdsLabel> presetBox;
    std::unique_ptr<HdsLabel> rateLabel;
    std::unique_ptr<RateSlider> delaySlider;
    std::unique_ptr<juce::Label> delayLabel;
    int preset = 0;
    int sampleRateIndex = 0;
    juce::Array<int> delays;

private:
    void showPresetMenu();
    void setDelayOfRate (int ms);
    void showPreset();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MIDI_Sync)
};
