/*
 * Draws a gray-only push button and reports clicks. InitializeMe loads the image for the height
 * and fixes the colours and font; paint draws the face and shading through GrayButtonArt. A press
 * only changes the look. A release inside reports Action_HdsButton with this button and its id.
 * Unlike HdBut, it sends no press report and no change message.
 */
#include "kit/HdsBut.h"

#include "kit/GrayButtonArt.h"
#include "kit/HdBut.h"
#include "engine/HdsResor.h"
#include "kit/SkinFonts.h"

HdsBut::HdsBut (const juce::String& text, int buttonId, int)
    : caption (text), id (buttonId)
{
}

HdsBut::~HdsBut() = default;

void HdsBut::InitializeMe (int x, int y, int width, int newHeight)
{
    height = newHeight;
    layoutX = x;
    layoutY = y;
    layoutWidth = width;
    layoutHeight = newHeight;
    // These bands must match hdsButResource. For example, heights 17 to 20 load the 18-row image.
    const int imageHeight = newHeight <= 16 ? 16 : newHeight <= 20 ? 18 : 22;
    image = HdsResor::loadResource (GrayButtonArt::hdsButResource (newHeight), 100, imageHeight);
    textColour = juce::Colour (0xff000000);
    pressedTextColour = juce::Colour (0xffffffff);
    fontSize = 12.0f;
    setBounds (x, y, width, newHeight);
}

void HdsBut::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    // Unlike HdBut, the whole image height serves as the source of the face.
    const int sourceHeight = image.isValid() ? image.getHeight() : 0;
    const int dy = (int) ((float) (h - height) * 0.5f);
    GrayButtonArt::drawFace (g, image, w, h, sourceHeight, dy);
    GrayButtonArt::drawShading (g, w, h, hovered, pressed);

    g.setFont (SkinFonts::font ("Arial", fontSize));
    g.setColour (pressed ? pressedTextColour : textColour);
    g.drawText (caption, 0, 0, w, h, juce::Justification::centred, false);
}

void HdsBut::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

void HdsBut::mouseUp (const juce::MouseEvent& e)
{
    if (! pressed)
        return;
    pressed = false;
    repaint();
    // The bounds are inclusive, so a release on the right or bottom edge still counts.
    if (HdBut::releaseInside (e.x, e.y, getWidth(), getHeight()))
        listeners.call ([this] (hdsbutListener& l) { l.Action_HdsButton (this, id); });
}

void HdsBut::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void HdsBut::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}
