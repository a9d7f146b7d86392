/*
 * Shows a zoom overlay, either as a flat colour fill or, when the colour is 0, as its still
 * picture. It parks itself on a 2-pixel rectangle off the top-left when constructed and when its
 * timer fires.
 */
#include "main/GroupImg.h"

GroupImg::GroupImg (juce::uint32 fillColour) : colour (fillColour)
{
    park();
}

GroupImg::~GroupImg()
{
    stopTimer();
}

void GroupImg::park()
{
    setBounds (parkedX, parkedY, parkedSize, parkedSize);
}

void GroupImg::mouseDown (const juce::MouseEvent&)
{
    sendChangeMessage();
}

void GroupImg::paint (juce::Graphics& g)
{
    if (! shown)
        return;

    // A non-zero colour takes precedence, so the picture is drawn only when the colour is 0.
    if (colour != 0)
    {
        g.fillAll (juce::Colour (colour));
        return;
    }

    if (image.isValid())
        g.drawImageAt (image, 0, 0);
}

void GroupImg::timerCallback()
{
    shown = false;
    setVisible (false);
    park();
    stopTimer();
}
