#include "kit/CorButton.h"

#include "engine/HdsResor.h"
#include "kit/SkinFonts.h"

CorButton::CorButton()
{
    buttonImage = HdsResor::loadResource ("resource_CorButton_buttonSlv_png", 50, 14);
    gripImage = HdsResor::loadResource ("resource_NewJucerComponent_button1414_png", 14, 14);
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

CorButton::~CorButton() = default;

int CorButton::pointerY (const juce::MouseEvent& e)
{
    return juce::roundToInt (e.getScreenPosition().y);
}

void CorButton::mouseMove (const juce::MouseEvent& e)
{
    setMouseCursor (onGrip (e.x) ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
}

void CorButton::mouseDown (const juce::MouseEvent& e)
{
    if (! onGrip (e.x))
    {
        dragging = false;
        return;
    }
    // The grip moves with the panel it resizes, and the panel's height changes with it: the
    // movement is measured on the screen from the press and added to the height at the press,
    // so that no move is counted twice and the release gives the height the last drag showed.
    pressY = pointerY (e);
    pressHeight = baseHeight;
    verticalMovement = 0;
    newHeight = lastReportedHeight = baseHeight;
    dragging = true;
    sendAction (pressCode, true);
}

void CorButton::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;
    verticalMovement = pointerY (e) - pressY;
    newHeight = pressHeight + verticalMovement;
    if (newHeight != lastReportedHeight)
    {
        lastReportedHeight = newHeight;
        sendAction (dragCode, true);
    }
}

void CorButton::mouseUp (const juce::MouseEvent&)
{
    if (! dragging)
        return;
    dragging = false;
    newHeight = pressHeight + verticalMovement;
    sendAction (releaseCode, true);
}

void CorButton::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::black);
    if (getWidth() < 15)
    {
        g.drawImageAt (gripImage, 0, 0);
        return;
    }
    g.drawImageAt (buttonImage, 0, 0);
    g.setFont (SkinFonts::font ("Arial", 12.0f));
    g.drawText (zoomText (zoomPercent), 0, 0, 36, 14, juce::Justification::centred, true);
}
