#pragma once

#include "kit/KeyOverlay.h"
#include "kit/PianoKey.h"

class MidiCntrState;

// The on-screen piano: 65 keys from the base note up, with the overlay that plays them.
class PianoPad : public juce::Component
{
public:
    static constexpr int numKeys = 65;

    explicit PianoPad (MidiCntrState& engine);
    ~PianoPad() override; // lets every held key go first

    void ScaleMe (float scale);
    void paint (juce::Graphics& g) override;

    // Black-key flag and x offset inside its octave (unscaled; 25 for white keys) of a key.
    static bool isBlack (int index) noexcept;
    static int blackOffset (int index) noexcept;

    PianoKey& key (int index) { return *keys[index]; }
    KeyOverlay& getOverlay() noexcept { return overlay; }

    float layoutX = 232, layoutY = 20, layoutWidth = 900, layoutHeight = 151;
    float scale = 1.0f;

private:
    MidiCntrState& engine;
    KeyOverlay overlay;
    juce::OwnedArray<PianoKey> keys;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PianoPad)
};
