/*
 * Draws the menu button as three grey bars and reports each mouse release by setting actionCode to
 * releaseCode and broadcasting a change.
 */
#include "main/AppSetBarBut.h"

AppSetBarBut::AppSetBarBut()
{
    setTooltip ("Preset Manager  ( F5 )");
}

AppSetBarBut::~AppSetBarBut() = default;

void AppSetBarBut::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff999999));
    // Bars 20 by 3 pixels at y 4, 10 and 16 inside the 36 by 36 button.
    for (int y : { 4, 10, 16 })
        g.fillRect (4, y, 20, 3);
}

void AppSetBarBut::mouseUp (const juce::MouseEvent&)
{
    // A release anywhere counts, even outside the button.
    actionCode = releaseCode;
    sendChangeMessage();
}
