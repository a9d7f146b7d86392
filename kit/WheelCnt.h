#pragma once

#include "engine/VemoraJuce.h"

class MidiCntrState;

// The keyboard panel's pitch-bend wheel (springs back to the centre when let go) and modulation
// wheel (stays). A move goes to the host as a parameter change and to the synthesizer at once;
// the control build sends to the synthesizer only.
class WheelCnt : public juce::Component,
                 public juce::ChangeBroadcaster
{
public:
    static constexpr int pitchBendId = 1118;   // host parameter of the pitch bend
    static constexpr int modWheelId = 862 + 1; // host parameter of controller 1
    static constexpr int framePitch = 54, frameWidth = 55, frameHeight = 200;

    WheelCnt (MidiCntrState& engine, int initial, int pitch, int unusedInt = 0, bool unusedBool = false);
    ~WheelCnt() override;

    // Moves the wheel without sending (the synthesizer's own moves come this way).
    void setValue (float v);
    float getValue() const noexcept { return value; }
    int getFrame() const noexcept { return frame; }
    bool isPitch() const noexcept { return pitch; }

    static int frameOf (float v) noexcept { return (int) (v * 34.0f / 127.0f); }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;

    float scale = 1.0f;
    float storedX = 0, storedY = 0, storedWidth = 0, storedHeight = 0;

private:
    // Stores v, limited, and sends it when it differs from the value shown.
    void moveTo (float v);
    void send();

    MidiCntrState& engine;
    float value = 0.0f;
    int frame = 0;
    float minimum = 0.0f, maximum = 127.0f;
    bool pitch = false;
    juce::Image filmstrip;
    int pressY = 0;
    int valueAtPress = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WheelCnt)
};
