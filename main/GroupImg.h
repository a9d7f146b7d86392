#pragma once

#include "engine/VemoraJuce.h"

// The overlay with which the front panel stages a section zoom: a translucent curtain or frame
// (a colour), or a still picture of the section (colour 0). A click sends a change message; the
// timer, once started, hides and parks the overlay.
class GroupImg : public juce::Component,
                 public juce::ChangeBroadcaster,
                 public juce::Timer
{
public:
    static constexpr int parkedX = -100, parkedY = -100, parkedSize = 2;

    explicit GroupImg (juce::uint32 colour);
    ~GroupImg() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    void park();

    bool shown = false;
    juce::uint32 colour;
    juce::Image image;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GroupImg)
};
