/*
 * Keeps a label's text and paints it over an optional background; a press strictly inside the
 * bounds broadcasts a change message for the owner to handle.
 */
#include "kit/HdsLabel.h"

#include "kit/SkinFonts.h"

HdsLabel::HdsLabel() = default;
HdsLabel::~HdsLabel() = default;

void HdsLabel::setText (const juce::String& newText)
{
    // Equal text returns before the repaint, so repeating the same text costs nothing.
    if (newText == text)
        return;
    text = newText;
    repaint();
}

void HdsLabel::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds();
    // Any background value other than 1 or 2 draws nothing behind the text.
    if (background == 1 || background == 2)
    {
        g.setColour (fillColour);
        g.fillRect (area);
    }
    if (background == 2)
    {
        g.setColour (outlineColour);
        g.drawRect (area, 1);
    }
    // A label whose owner has not named a font yet draws in the default one.
    g.setFont (fontName.isEmpty() ? juce::Font (fontHeight, fontStyle) : SkinFonts::font (fontName, fontHeight, fontStyle));
    g.setColour (textColour);
    g.drawText (text, area, juce::Justification (justification), false);
}

void HdsLabel::mouseDown (const juce::MouseEvent& e)
{
    if (clickInside (e.x, e.y, getWidth(), getHeight()))
        sendChangeMessage();
}
