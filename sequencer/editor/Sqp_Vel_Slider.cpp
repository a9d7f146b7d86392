/*
 * Shows a step's velocity as a bar rising from the bottom and sets it by a vertical drag, applying
 * an edit through the hub at each change. The press records the y, the value and the hub's count
 * of program loads, and the drag measures from these. setVelo, run at each refresh, reads value
 * back from the sequence.
 */
#include "sequencer/editor/Sqp_Vel_Slider.h"

#include "sequencer/SeqPolyClass.h"

Sqp_Vel_Slider::Sqp_Vel_Slider (SeqPolyClass& h, int m, int t, int s) : Sqp_LaneChild (h, m, t, s) {}

int Sqp_Vel_Slider::dragValue (int pressValue, int dy, float unit, int minimum, int maximum) noexcept
{
    // Dragging down lowers the value: unit 1, dy 30 and press value 100 give 70, limited to
    // minimum and maximum. A zero unit leaves the press value.
    const int steps = unit > 0.0f ? (int) ((float) dy / unit) : 0;
    return juce::jlimit (minimum, maximum, pressValue - steps);
}

void Sqp_Vel_Slider::setVelo (const SeqSteps& steps)
{
    // The sixth track has no velocities to show or set.
    if (! steps.belowLength (step) || steps.tied (track, step) || ! SeqSteps::valid (track, step))
    {
        setVisible (false);
        return;
    }

    if (const int v = steps.velocity (track, step); v != value)
    {
        value = v;
        repaint();
    }

    setBounds (laneBounds (hub, step, steps.tieRun (track, step), height));
    setVisible (true);
}

void Sqp_Vel_Slider::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const float unit = unitFor (h, maximum);
    // With height 128 and maximum 127 the unit is 1, so velocity 100 fills 100 pixels from the
    // bottom.
    const int bar = (int) ((float) value * unit);
    const int top = h - bar;

    g.setColour (juce::Colour (fillColour));
    g.fillRect (0, 0, w, top);
    g.setColour (juce::Colour (barColour));
    g.fillRect (0, top, w, bar);
    g.setColour (juce::Colours::black);
    g.drawRect (0, top, w, bar, 2);
    g.setColour (juce::Colour (outlineColour));
    g.drawRect (getLocalBounds(), 1);
}

void Sqp_Vel_Slider::mouseDown (const juce::MouseEvent& e)
{
    pressY = e.y;
    pressValue = value;
    pressed = true;
    loadsAtPress = hub.programLoads();
}

void Sqp_Vel_Slider::mouseDrag (const juce::MouseEvent& e)
{
    // A program loaded since the press is not this drag's to change.
    if (pressed && hub.programLoads() != loadsAtPress)
        pressed = false;

    if (! pressed || ! SeqSteps::valid (track, step))
        return;

    const int v = dragValue (pressValue, e.y - pressY, unitFor (getHeight(), maximum), minimum, maximum);
    // An unchanged value sends no edit, so a drag within one unit does nothing.
    if (v == value)
        return;

    hub.applyEdit (SeqEdit::setVelocity (track, step, v));
    editDone();
}
