/*
 * An image button: the constructor loads a left picture and a right cap, paint draws both at half
 * their pixel size centred vertically with the label centred over the whole button, and every
 * press, entry and exit is passed to the listeners with the button and its id. click lets code
 * send the same press report as the mouse.
 */
#include "kit/LibBut.h"

#include "engine/HdsResor.h"
#include "kit/SkinFonts.h"

LibBut::LibBut (const juce::String& text, int buttonId, float)
    : label (text), id (buttonId)
{
    leftImage = HdsResor::loadResource ("resource_LibBut_button_up_l_png", 200, 48);
    capImage = HdsResor::loadResource ("resource_LibBut_button_up_r_png", 10, 48);
    setSize (60, 40);
}

LibBut::~LibBut() = default;

juce::Rectangle<int> LibBut::leftBounds (int, int height) noexcept
{
    // With the default 40-pixel height the picture starts at y 8; the left part is 100 wide even
    // on a 60-wide button, running past its edge.
    return { 0, imageTop (height), 100, 24 };
}

juce::Rectangle<int> LibBut::capBounds (int width, int height) noexcept
{
    // The cap takes the last 5 pixels, so on a narrow button it is painted over the left part.
    return { width - 5, imageTop (height), 5, 24 };
}

void LibBut::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();

    // The images at half size; the left part keeps its 100 pixels whatever the width, and the
    // cap goes over it.
    g.setColour (juce::Colours::black);
    const auto left = leftBounds (w, h);
    g.drawImage (leftImage, left.getX(), left.getY(), left.getWidth(), left.getHeight(),
                 0, 0, leftImage.getWidth(), leftImage.getHeight());
    const auto cap = capBounds (w, h);
    g.drawImage (capImage, cap.getX(), cap.getY(), cap.getWidth(), cap.getHeight(),
                 0, 0, capImage.getWidth(), capImage.getHeight());

    if (label.isNotEmpty())
    {
        g.setColour (juce::Colour (labelColour));
        g.setFont (SkinFonts::font ("Arial", fontSize));
        g.drawText (label, 0, 0, w, h, juce::Justification::centred, true);
    }
}

void LibBut::click()
{
    // Listeners removed during the call are skipped, so a listener may remove itself from its
    // handler.
    listeners.call ([this] (LibButListener& l) { l.LibBut_Clicked (this, id); });
}

void LibBut::mouseDown (const juce::MouseEvent&)
{
    // The report goes out on the press, for any mouse button, so a release elsewhere cannot cancel
    // it.
    click();
}

void LibBut::mouseEnter (const juce::MouseEvent&)
{
    listeners.call ([this] (LibButListener& l) { l.LibBut_Enter (this, id); });
}

void LibBut::mouseExit (const juce::MouseEvent&)
{
    listeners.call ([this] (LibButListener& l) { l.LibBut_Exit (this, id); });
}
