/*
 * A pitch or modulation wheel drawn from a filmstrip. setValue and moveTo both clamp to 0-127 and
 * pick the frame, but only moveTo, reached from the mouse and the wheel, calls send, so values set
 * from outside are not sent out again.
 */
#include "kit/WheelCnt.h"

#include "engine/MIDI_PORTS_Control.h"
#include "engine/MidiCntrState.h"
#include "engine/HdsResor.h"

WheelCnt::WheelCnt (MidiCntrState& e, int initial, int isPitch, int, bool) : engine (e)
{
    filmstrip = HdsResor::loadResource ("resource_WheelCnt_modWheelfilmstrip_png", 1888, frameHeight);
    // This runs before pitch is set, which is harmless because setValue never sends. An initial 0
    // equals the starting value and leaves frame 0.
    setValue ((float) initial);
    pitch = isPitch != 0;
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

WheelCnt::~WheelCnt() = default;

void WheelCnt::setValue (float v)
{
    v = juce::jlimit (minimum, maximum, v);
    if (v == value)
        return;
    value = v;
    frame = frameOf (value);
    repaint();
}

void WheelCnt::moveTo (float v)
{
    v = juce::jlimit (minimum, maximum, v);
    if (v == value)
        return;
    value = v;
    frame = frameOf (value);
    send();
    repaint();
}

void WheelCnt::send()
{
    const int v = (int) value;
    const int channel = engine.midiChannel;
    const bool reportToHost = engine.buildVariant != BuildVariant::Control;

    if (pitch)
    {
        // Pitch bend is scaled by 128, so 64 sends 8192 and 127 sends 16256.
        if (reportToHost)
            engine.Send_ParamVST3 (pitchBendId, v * 128, 0);
        if (engine.portControl != nullptr)
            engine.portControl->Send_PitchBend (channel, v * 128);
    }
    else
    {
        if (reportToHost)
            engine.Send_ParamVST3 (modWheelId, v, 0);
        if (engine.portControl != nullptr)
            engine.portControl->Send_CC (channel, 1, v);
    }
}

void WheelCnt::mouseDown (const juce::MouseEvent& e)
{
    pressY = e.y;
    valueAtPress = (int) value;
}

void WheelCnt::mouseDrag (const juce::MouseEvent& e)
{
    // Pixels moved up add to the value held at the press, so 10 pixels up from 64 asks for 74.
    // moveTo clamps the result.
    const float v = (float) (pressY - e.y + valueAtPress);
    if (v != value)
        moveTo (v);
}

void WheelCnt::mouseUp (const juce::MouseEvent&)
{
    if (pitch)
        moveTo (64.0f);
}

void WheelCnt::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (wheel.deltaY > 0.0f)
        moveTo (value + 1.0f);
    else if (wheel.deltaY < 0.0f)
        moveTo (value - 1.0f);
}

void WheelCnt::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::black);
    // Frames lie 54 pixels apart in the strip: value 64 gives frame 64 x 34 / 127 = 17, read from
    // source x 918.
    g.drawImage (filmstrip, 0, 0, (int) (31 * scale), (int) (112 * scale), frame * framePitch, 0, frameWidth, frameHeight);
}
