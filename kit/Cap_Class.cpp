/*
 * Paints a caption tab and, on each press, calls every registered listener's CapChanged with the
 * tab's id; the press itself is not remembered.
 */
#include "kit/Cap_Class.h"

Cap_Class::Cap_Class()
{
    setOpaque (true);
}

Cap_Class::~Cap_Class() = default;

void Cap_Class::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (15.0f));
    g.drawText (caption, getLocalBounds(), juce::Justification::centred, true);
}

void Cap_Class::mouseDown (const juce::MouseEvent&)
{
    listeners.call ([this] (Cap_Listener& l) { l.CapChanged (id); });
}
