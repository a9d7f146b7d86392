/*
 * Draws the text over its filled background; setText only repaints when the text differs.
 */
#include "library/SimpleLabel.h"

#include "kit/SkinFonts.h"

SimpleLabel::SimpleLabel (juce::Colour background)
    : backgroundColour (background)
{
    // The default height matches textBounds' 20 pixels.
    setSize (100, 20);
}

SimpleLabel::~SimpleLabel() = default;

void SimpleLabel::setText (const juce::String& newText)
{
    if (newText == text)
        return;
    text = newText;
    repaint();
}

void SimpleLabel::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
    // An empty text paints only the background.
    if (text.isEmpty())
        return;

    g.setFont (SkinFonts::font ("Arial", fontHeight, fontStyle));
    g.setColour (textColour);
    g.drawText (text, textBounds (getWidth()), juce::Justification (justification), true);
}
