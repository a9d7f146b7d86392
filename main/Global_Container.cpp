/*
 * Runs the synth-globals window. createControls builds one GlbCont per global index and shows it.
 * resized renders the frame, each in-range control's caption and the close icon into a cached
 * background image, and paint only copies that image. Captions are drawn only in resized, so
 * controls created after the last layout get no caption until the next resize. A press inside the
 * close-box square calls Config_Glb (2222, 0) on every listener.
 */
#include "main/Global_Container.h"

#include "engine/HdsResor.h"

Global_Container::Global_Container (MidiCntrState& e)
    : closeImage (HdsResor::loadResource ("resource_Global_Container_bigX_png", 30, 30)),
      background (juce::Image::ARGB, 20, 20, true),
      engine (e)
{
}

Global_Container::~Global_Container()
{
    // Last created first.
    while (! controls.isEmpty())
        controls.removeLast();
}

void Global_Container::createControls()
{
    for (int i = 0; i < GlbCont::numGlobals; ++i)
    {
        // The OwnedArray owns each control; the destructor removes them from the last one back.
        auto* control = controls.add (new GlbCont (engine));
        control->InitializeMe (i);
        addAndMakeVisible (control);
    }
}

juce::Point<int> Global_Container::captionOffset (int index)
{
    switch (index)
    {
        case 0: return { -10, -62 };
        case 1: return { -20, -62 };
        case 2: case 16: return { 120, 0 };
        case 3: case 4: case 5: case 6: case 8: case 9: return { 126, 0 };
        case 7: return { 172, 0 };
        case 10: return { 158, 0 };
        case 11: case 12: case 13: case 14: case 15: return { 136, 0 };
        case 17: return { 110, 0 };
        default: return {};
    }
}

void Global_Container::resized()
{
    // At least 1 pixel each way, so the image is never created with a zero size before the first
    // real layout.
    const int w = juce::jmax (1, getWidth()), h = juce::jmax (1, getHeight());
    background = juce::Image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (background);

    g.setColour (juce::Colour (0xdd000000));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, 10.0f);
    g.setColour (juce::Colour (0xdd457089));
    g.drawRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, 10.0f, 3.0f);

    // The index is checked before captionOffset, whose default case would give a zero offset for
    // an unknown index.
    for (auto* control : controls)
        if (control->index >= 0 && control->index < GlbCont::numGlobals)
        {
            const auto offset = captionOffset (control->index);
            control->paintCaption (g, offset.x, offset.y);
        }

    g.setColour (juce::Colours::black);
    // The icon is scaled from its loaded size into 15 x 15 at (10, 10), inside the 9-24 square
    // that isCloseBox tests.
    g.drawImage (closeImage, 10, 10, 15, 15, 0, 0, closeImage.getWidth(), closeImage.getHeight());
}

void Global_Container::paint (juce::Graphics& g)
{
    g.drawImageAt (background, 0, 0);
}

void Global_Container::mouseDown (const juce::MouseEvent& e)
{
    // The position is truncated to whole pixels before the square test.
    if (isCloseBox ((int) e.position.x, (int) e.position.y))
        listeners.call ([] (Global_Listener& l) { l.Config_Glb (2222, 0); });
}
