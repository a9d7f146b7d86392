/*
 * Renders the step ruler once, as an image of all steps with their numbers and column lines. Each
 * paint copies that image from the hub's first step onward and shades the columns past lastStep,
 * which is set from outside. The runner child is placed and shown in the constructor.
 */
#include "sequencer/editor/Sqp_Horizontal_Control.h"

#include "kit/SkinFonts.h"
#include "sequencer/SeqPolyClass.h"

Sqp_Horizontal_Control::Sqp_Horizontal_Control (SeqPolyClass& h, int m, int t)
    : mode (m), track (t), hub (h)
{
    setOpaque (true);
    runner.colour = juce::Colour (numberColour);
    runner.setBounds (0, 16, 2, 20);
    addAndMakeVisible (runner);

    const int sw = hub.stepWidth;
    rulerImage = juce::Image (juce::Image::ARGB, juce::jmax (1, SeqSteps::numSteps * sw), rulerHeight, true);
    juce::Graphics g (rulerImage);
    g.fillAll (juce::Colour (backgroundColour));
    g.setFont (SkinFonts::font ("Arial", 14.0f));
    for (int i = 0; i < SeqSteps::numSteps; ++i)
    {
        g.setColour (juce::Colour (lineColour));
        g.drawVerticalLine (sw * i, 0.0f, (float) rulerHeight);
        g.setColour (juce::Colour (numberColour));
        g.drawText (juce::String (i + 1), sw * i, 0, sw, rulerHeight, juce::Justification::centred, true);
    }
}

Sqp_Horizontal_Control::~Sqp_Horizontal_Control() = default;

void Sqp_Horizontal_Control::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight(), sw = hub.stepWidth;
    g.setColour (juce::Colour (backgroundColour));
    g.fillRect (0, 0, w, rulerHeight);
    // The source starts at the first step's x, so with step width 20 and first step 4, the number
    // 5 sits at x 0.
    g.drawImage (rulerImage, 0, 0, rulerImage.getWidth(), rulerImage.getHeight(),
                 sw * hub.firstStep, 0, rulerImage.getWidth(), rulerImage.getHeight());

    // lastStep + 1 is the length: lastStep 15, first step 4 and step width 20 start the shading at
    // x 240, clamped to 0 when the length ends before the first step.
    const int x = juce::jmax (0, shadeStart (lastStep + 1, hub.firstStep, sw));
    if (x < w)
    {
        g.setColour (juce::Colour (shadeColour));
        g.fillRect (x, 0, w - x, h);
    }
}
