#include "sequencer/editor/Sqp_LaneChild.h"

#include "kit/SkinFonts.h"
#include "sequencer/SeqPolyClass.h"
#include "sequencer/editor/SeqRefresh.h"

Sqp_LaneChild::Sqp_LaneChild (SeqPolyClass& h, int m, int t, int s)
    : hub (h), mode (m), track (t), step (s)
{
    setOpaque (true);
}

Sqp_LaneChild::~Sqp_LaneChild() = default;

juce::Rectangle<int> Sqp_LaneChild::laneBounds (const SeqPolyClass& hub, int step, int run, int height)
{
    return { (step - hub.firstStep) * hub.stepWidth + 2, 0, hub.stepWidth - 4 + run * hub.stepWidth, height };
}

void Sqp_LaneChild::editDone()
{
    if (! SeqRefresh::notifyFrom (*this))
        refresh (hub.readSteps());
}

void Sqp_LaneChild::paintCaption (juce::Graphics& g, const juce::String& text)
{
    g.fillAll (juce::Colour (fillColour));
    g.setColour (juce::Colour (outlineColour));
    g.drawRect (getLocalBounds(), 1);
    g.setColour (juce::Colours::white);
    g.setFont (SkinFonts::font ("Arial", 13.0f));
    g.drawText (text, getLocalBounds(), juce::Justification::centred, true);
}
