#pragma once

#include "engine/VemoraJuce.h"

class MidiCntrState;

// One key of the on-screen piano. It plays base note + index on the engine's MIDI channel; the
// keyboard's overlay takes the mouse for it.
class PianoKey : public juce::Component,
                 public juce::ChangeBroadcaster,
                 public juce::Timer
{
public:
    static constexpr int white = 0, black = 1;

    PianoKey (MidiCntrState& engine, int kind, int index);
    ~PianoKey() override;

    // The velocity of a press at y (unscaled key pixels) for the velocity setting; -1 plays
    // nothing (a press below a white key's face with the velocity taken from the height).
    static int velocityFor (int kind, int y, int velocitySetting) noexcept;

    void NoteON (int y);
    void NoteOFF();

    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    bool isPressed() const noexcept { return pressed; }

    float scale = 1.0f;
    const int kind;
    const int index;
    juce::Rectangle<float> keyRect;
    float hitLeft = 0.0f;

private:
    MidiCntrState& engine;
    bool pressed = false;
    int soundingNote = -1; // the note the note-on went out with, so an octave change cannot strand it

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PianoKey)
};
