#pragma once

#include "engine/VemoraJuce.h"

class SeqPolyClass;
class SeqSteps;

// One control of a lane below the note grid, for one step of the lane's track. It reads the
// step from a copy of the sequence (refresh) and sits under its step's column.
class Sqp_LaneChild : public juce::Component
{
public:
    Sqp_LaneChild (SeqPolyClass& hub, int mode, int track, int step);
    ~Sqp_LaneChild() override;

    virtual void refresh (const SeqSteps& steps) = 0;

    // The bounds under the step's column: x from the first step, widened by `run` steps.
    static juce::Rectangle<int> laneBounds (const SeqPolyClass& hub, int step, int run, int height);

    SeqPolyClass& hub;
    const int mode;
    int track;
    const int step;

protected:
    // After an edit: the editor refreshes everything, a lane on its own this control.
    void editDone();

    static constexpr juce::uint32 fillColour = 0xFF191919;
    static constexpr juce::uint32 outlineColour = 0xFF333333;

    // A caption's text is drawn into an image when it or the size changes; each paint copies it.
    void cacheCaption (const juce::String& text);
    void paintCaption (juce::Graphics& g);

    juce::String cachedText;
    juce::Image captionImage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Sqp_LaneChild)
};
