#include "sequencer/editor/SimpleCheckClass.h"

#include "engine/HdsResor.h"
#include "kit/SkinFonts.h"

SimpleCheckClass::SimpleCheckClass (const juce::String& text) : caption (text)
{
    ledImage = HdsResor::loadResource ("resource_SimpleCheckClass_smLedPx_png", 22, 10);
}

SimpleCheckClass::~SimpleCheckClass() = default;

void SimpleCheckClass::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
    g.drawImage (ledImage, 6, 6, 11, 10, ledSourceX (checked), 0, 11, 10);
    g.setColour (textColour);
    g.setFont (SkinFonts::font ("Arial", fontHeight));
    g.drawText (caption, 24, 2, 200, 20, juce::Justification::centredLeft, true);
}

void SimpleCheckClass::mouseDown (const juce::MouseEvent&)
{
    checked = ! checked;
    const bool state = checked;
    const juce::Component::SafePointer<SimpleCheckClass> self (this);
    listeners.call ([state] (SimpleCheckListener& l) { l.Action_SimpleCheck (state); });
    if (self != nullptr)
        repaint();
}
