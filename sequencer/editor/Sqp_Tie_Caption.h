#pragma once

#include "sequencer/editor/Sqp_LaneChild.h"

// "ON" under every step that continues the note before it; a click turns the tie on or off.
class Sqp_Tie_Caption : public Sqp_LaneChild
{
public:
    Sqp_Tie_Caption (SeqPolyClass& hub, int mode, int track, int step);

    void refresh (const SeqSteps& steps) override { setCapTie (steps); }
    void setCapTie (const SeqSteps& steps);

    void paint (juce::Graphics& g) override { paintCaption (g); }
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent&) override {}

    juce::String text;

    static constexpr int height = 20;
};
