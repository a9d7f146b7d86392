#pragma once

#include "engine/VemoraJuce.h"

class MidiCntrState;

// A miniature 128-note keyboard on which the user clicks the octave where the on-screen piano
// starts. The base note lives in the settings record, where the piano keys and the computer
// keyboard read it.
class OctaveKeyClass : public juce::Component,
                       public juce::ChangeBroadcaster
{
public:
    static constexpr int imageWidth = 269, imageHeight = 18;
    static constexpr int highestBase = 72;

    explicit OctaveKeyClass (MidiCntrState& engine);
    ~OctaveKeyClass() override;

    // 0, 12, ... 72: a note value cut down to its octave's C, within 0-72.
    static int snapBaseNote (int note) noexcept;

    // The note under x in a strip of scale s, before snapping (may be negative at the left).
    static int noteAt (float x, float s) noexcept;

    // x of a note in the strip image (25 pixels per octave).
    static int imageX (int note) noexcept;

    // The shaded parts at scale s: left of the piano's lowest note and right of its top.
    static juce::Rectangle<int> shadeLeft (int baseNote, float s) noexcept;
    static juce::Rectangle<int> shadeRight (int baseNote, int keyCount, float s) noexcept;

    void setBaseNote (int note);
    int getBaseNote() const noexcept { return baseNote; }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    float scale = 1.0f;
    int keyCount = 65;

private:
    void pick (const juce::MouseEvent& e);

    MidiCntrState& engine;
    int baseNote = 0;
    juce::Image stripImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OctaveKeyClass)
};
