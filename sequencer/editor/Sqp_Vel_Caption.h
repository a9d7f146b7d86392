#pragma once

#include "sequencer/editor/Sqp_LaneChild.h"

// The velocity of one step as a number; a click silences the step or brings its velocity back.
class Sqp_Vel_Caption : public Sqp_LaneChild
{
public:
    Sqp_Vel_Caption (SeqPolyClass& hub, int mode, int track, int step);

    void refresh (const SeqSteps& steps) override { setCapVelo (steps); }
    void setCapVelo (const SeqSteps& steps);

    void paint (juce::Graphics& g) override { paintCaption (g); }
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent&) override {}

    int rememberedVelocity = 0; // the velocity it silenced last, whatever the track
    juce::String text;

    static constexpr int height = 20;
    static constexpr int defaultVelocity = 100;
};
