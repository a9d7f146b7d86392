/*
 * Draws an LED toggle from a two-frame image, off frame at x 0 and on frame at x 14, with its
 * caption beside it. mouseDown flips `on` only for presses in the LED zone, then notifies
 * listeners and repaints.
 */
#include "kit/SwitchLED.h"

#include "engine/HdsResor.h"
#include "kit/SkinFonts.h"

SwitchLED::SwitchLED (const juce::String& text, juce::uint32 colour, float size, bool isOn)
    : on (isOn), caption (text), textColour (colour), fontSize (size)
{
    // The image is two frames wide because it holds both frames side by side.
    image = HdsResor::loadResource ("resource_SwitchLED_ledXx_png", 2 * frameWidth, frameHeight);
}

SwitchLED::~SwitchLED() = default;

void SwitchLED::paint (juce::Graphics& g)
{
    const auto led = ledBounds();
    g.setColour (juce::Colours::black);
    // frameSourceX picks which half of the image is drawn.
    g.drawImage (image, led.getX(), led.getY(), led.getWidth(), led.getHeight(),
                 frameSourceX (on), 0, frameWidth, frameHeight);

    g.setColour (juce::Colour (textColour));
    g.setFont (SkinFonts::font ("Arial", fontSize));
    g.drawText (caption, captionBounds(), juce::Justification::centredLeft, true);
}

void SwitchLED::mouseDown (const juce::MouseEvent& e)
{
    // Presses on the caption fall through here and change nothing.
    if (! isToggleZone (e.x))
        return;

    on = ! on;
    sendChangeMessage();
    repaint();
}
