/*
 * A strip that draws only a close button and turns any click on it into code 122. Hover flags
 * drive the drawing, the press records a pressed code, and the release records the action and
 * tells the listeners unless the mode is modal. Every handler does nothing while isCloseLayout is
 * false.
 */
#include "kit/WinMovCan.h"

#include "engine/HdsResor.h"

WinMovCan::WinMovCan (bool, bool, bool, int)
{
    offImage = HdsResor::loadResource ("resource_WinMovCan_buttonsOff_mac_png", 53, 17);
    onImage = HdsResor::loadResource ("resource_WinMovCan_buttonsOn_mac_png", 53, 17);
    setSize (70, 22);
}

WinMovCan::~WinMovCan() = default;

void WinMovCan::paint (juce::Graphics& g)
{
    if (! isCloseLayout())
        return;

    const auto button = closeBounds();
    g.setColour (juce::Colours::black);
    g.drawImage (offImage, button.getX(), button.getY(), button.getWidth(), button.getHeight(),
                 closeX, 0, buttonWidth, buttonHeight);
    // The lit image is drawn over the plain one, from the same source rectangle.
    if (hoverClose)
        g.drawImage (onImage, button.getX(), button.getY(), button.getWidth(), button.getHeight(),
                     closeX, 0, buttonWidth, buttonHeight);
}

void WinMovCan::mouseMove (const juce::MouseEvent&)
{
    // Any movement inside the strip counts as hovering the close button; the check limits repaints
    // to the first such movement.
    if (! isCloseLayout() || hoverClose)
        return;

    hoverClose = true;
    hoverMinimise = false;
    hoverFullScreen = false;
    repaint();
}

void WinMovCan::mouseExit (const juce::MouseEvent&)
{
    if (! isCloseLayout())
        return;

    hoverClose = hoverMinimise = hoverFullScreen = false;
    repaint();
}

void WinMovCan::mouseDown (const juce::MouseEvent&)
{
    if (isCloseLayout())
        pressedCode = codeClose;
}

void WinMovCan::mouseUp (const juce::MouseEvent&)
{
    if (! isCloseLayout())
        return;

    // Wherever the release lands, it closes.
    lastActionCode = codeClose;
    if (mode == modeModal)
        return; // no modal loop to end: the click is only recorded

    listeners.call ([this] (winToolListener& l) { l.WIN_Action (this, codeClose); });
}
