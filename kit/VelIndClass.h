#pragma once

#include "engine/VemoraJuce.h"

class MidiCntrState;

// The keyboard panel's velocity setting: a vertical bar for the fixed note velocity. Below 6 the
// piano keys take the velocity from where they are hit. The value lives in the settings record.
class VelIndClass : public juce::Component
{
public:
    explicit VelIndClass (MidiCntrState& engine);
    ~VelIndClass() override;

    // Stores and writes a new value (0 for anything at or below 0); the same value does nothing.
    void setValue (int v);
    int getValue() const noexcept { return value; }

    // The value a drag to y gives: 127 at the top, 0 from y 127 down.
    static int valueAtY (int y) noexcept { return juce::jlimit (0, 127, 127 - y); }

    juce::Rectangle<int> barArea() const noexcept;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    int storedX = 35, storedY = 38, storedHeight = 120, storedWidth = 70;
    float scale = 1.0f;

private:
    void store (int v);

    MidiCntrState& engine;
    bool dragging = false;
    int value = -1;
    juce::Image labelImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelIndClass)
};
