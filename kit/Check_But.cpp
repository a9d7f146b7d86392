/*
 * A check box that loads its three images once and paints the one matching its state. It toggles
 * and sends its change message on the press, not the release, and the release only clears the
 * pressed look. The caption is drawn by the parent calling PrintOver with its own graphics, placed
 * from the box's position in the parent.
 */
#include "kit/Check_But.h"

#include "engine/HdsResor.h"
#include "kit/SkinFonts.h"

Check_But::Check_But()
{
    onImage = HdsResor::loadResource ("resource_Check_But_ch_on_png", 20, 11);
    offImage = HdsResor::loadResource ("resource_Check_But_ch_off_png", 20, 11);
    downImage = HdsResor::loadResource ("resource_Check_But_ch_dn_png", 20, 11);
    setSize (30, 30);
}

Check_But::~Check_But() = default;

const juce::Image& Check_But::imageShown() const noexcept
{
    if (pressed)
        return downImage;
    return ticked ? onImage : offImage;
}

void Check_But::paint (juce::Graphics& g)
{
    const auto& image = imageShown();
    const auto box = boxBounds();
    g.setColour (juce::Colours::black);
    // Only the top-left 20 by 11 pixels of the image are drawn, unscaled, at (2, 2).
    g.drawImage (image, box.getX(), box.getY(), box.getWidth(), box.getHeight(),
                 0, 0, box.getWidth(), box.getHeight());
}

void Check_But::PrintOver (juce::Graphics& g)
{
    g.setColour (juce::Colour (textColour));
    g.setFont (SkinFonts::font ("Arial", fontSize));
    g.drawText (caption, captionBounds (getPosition()), juce::Justification::centredLeft, true);
}

void Check_But::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    ticked = ! ticked;
    repaint();
    sendChangeMessage();
}

void Check_But::mouseUp (const juce::MouseEvent&)
{
    pressed = false;
    repaint();
}
