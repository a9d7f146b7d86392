#pragma once

#include "sequencer/editor/Sqp_LaneChild.h"

// The velocity bar of one step: its height shows the velocity, a vertical drag sets it.
class Sqp_Vel_Slider : public Sqp_LaneChild
{
public:
    Sqp_Vel_Slider (SeqPolyClass& hub, int mode, int track, int step);

    void refresh (const SeqSteps& steps) override { setVelo (steps); }
    void setVelo (const SeqSteps& steps);

    // Pixels a velocity step (the height / maximum, a whole number), and the velocity a drag asks for.
    static float unitFor (int height, int maximum) noexcept { return (float) (maximum > 0 ? height / maximum : 0); }
    static int dragValue (int pressValue, int dy, float unit, int minimum, int maximum) noexcept;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent&) override {}
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {} // the lane gets no wheel

    bool pressed = false;
    int value = 0;
    int pressValue = 0;
    int minimum = 0;
    int maximum = 127;
    int pressY = 0;
    juce::uint32 loadsAtPress = 0; // the hub's program loads when the drag began

    static constexpr juce::uint32 barColour = 0xFF6F6064;
    static constexpr int height = 128;
};
