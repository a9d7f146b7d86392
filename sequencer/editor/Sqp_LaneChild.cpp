/*
 * Holds what every lane control shares: bounds under a step's column, the refresh after an edit,
 * and a caption drawn once into an image so that each paint only copies it.
 */
#include "sequencer/editor/Sqp_LaneChild.h"

#include "kit/SkinFonts.h"
#include "sequencer/SeqPolyClass.h"
#include "sequencer/editor/SeqRefresh.h"

Sqp_LaneChild::Sqp_LaneChild (SeqPolyClass& h, int m, int t, int s)
    : hub (h), mode (m), track (t), step (s)
{
    // 192 of them: each paints only within its bounds, so none needs a clip of its own.
    setPaintingIsUnclipped (true);
}

Sqp_LaneChild::~Sqp_LaneChild() = default;

juce::Rectangle<int> Sqp_LaneChild::laneBounds (const SeqPolyClass& hub, int step, int run, int height)
{
    // The box starts 2 pixels into the column, loses 4 pixels of width for the gaps and gains one
    // column per tied step. Step 6, first step 4, step width 20 and run 2 give x 42 and width 56.
    return { (step - hub.firstStep) * hub.stepWidth + 2, 0, hub.stepWidth - 4 + run * hub.stepWidth, height };
}

void Sqp_LaneChild::editDone()
{
    // Without an editor, refresh is the subclass's own, given a fresh copy of the sequence from
    // the hub.
    if (! SeqRefresh::notifyFrom (*this))
        refresh (hub.readSteps());
}

void Sqp_LaneChild::cacheCaption (const juce::String& text)
{
    // The isValid check covers the first call, when no image exists yet.
    if (text == cachedText && captionImage.isValid() && captionImage.getBounds() == getLocalBounds())
        return;

    cachedText = text;
    captionImage = juce::Image (juce::Image::ARGB, juce::jmax (1, getWidth()), juce::jmax (1, getHeight()), true);
    juce::Graphics g (captionImage);
    g.setColour (juce::Colours::white);
    g.setFont (SkinFonts::font ("Arial", 13.0f));
    g.drawText (text, getLocalBounds(), juce::Justification::centred, true);
    repaint();
}

void Sqp_LaneChild::paintCaption (juce::Graphics& g)
{
    g.setColour (juce::Colour (fillColour));
    g.fillRect (getLocalBounds());
    g.setColour (juce::Colour (outlineColour));
    g.drawRect (getLocalBounds(), 1);
    // An empty caption leaves a blank box, as for an untied step or velocity 0.
    if (cachedText.isNotEmpty())
        g.drawImageAt (captionImage, 0, 0);
}
