/*
 * Draws a push button in one of two looks and turns mouse events into listener calls. In the gray
 * style, InitializeMe loads a height-matched image and paintGray draws it through GrayButtonArt;
 * until then the face is skipped and only shading and text appear. The flat style fills a dark or
 * lit colour inside an outline. The mouse handlers keep the pressed and hovered flags: a press is
 * reported at once, and a release inside sends a change message and then reports a click.
 */
#include "kit/HdBut.h"

#include "kit/GrayButtonArt.h"
#include "engine/HdsResor.h"
#include "kit/SkinFonts.h"

HdBut::HdBut (const juce::String& text, int buttonId, int buttonStyle)
    : caption (text), id (buttonId), style (buttonStyle)
{
}

HdBut::~HdBut() = default;

void HdBut::InitializeMe (int x, int y, int width, int newHeight, bool)
{
    layoutX = x;
    layoutY = y;
    layoutWidth = width;
    layoutHeight = newHeight;
    height = newHeight;

    if (style == grayStyle)
    {
        // These bands must match hdButResource. For example, a height of 17 loads the 18-row
        // image.
        const int imageHeight = newHeight <= 16 ? 16 : newHeight <= 18 ? 18 : newHeight <= 20 ? 20 : 22;
        image = HdsResor::loadResource (GrayButtonArt::hdButResource (newHeight), 100, imageHeight);
        textColour = juce::Colour (0xff000000);
        pressedTextColour = juce::Colour (0xffffffff);
        fontSize = 12.0f;
    }
    else if (style == flatStyle)
    {
        // The flat style takes its colours from the class constants, so only the font size is set
        // here.
        fontSize = 11.0f;
    }

    setBounds (x, y, width, newHeight);
}

void HdBut::paint (juce::Graphics& g)
{
    if (style == flatStyle)
        paintFlat (g);
    else
        paintGray (g);
}

void HdBut::paintGray (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    // The art holds the face twice, one above the other, and the button draws the top copy
    // stretched over its whole height: the two must change together.
    const int sourceHeight = image.isValid() ? image.getHeight() / 2 : 0;
    // Centres the face when the component's current height differs from the height given to
    // InitializeMe. For example, bounds of 24 with a height of 18 give dy = 3.
    const int dy = (int) ((float) (h - height) * 0.5f);
    GrayButtonArt::drawFace (g, image, w, h, sourceHeight, dy);
    GrayButtonArt::drawShading (g, w, h, hovered, pressed);

    g.setFont (SkinFonts::font ("Arial", fontSize));
    g.setColour (pressed ? pressedTextColour : textColour);
    g.drawText (caption, 0, 0, w, h, juce::Justification::centred, false);
}

void HdBut::paintFlat (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.setFont (SkinFonts::font ("Arial", fontSize));
    g.fillAll (juce::Colour (lit ? flatLitColour : flatColour));
    g.setColour (juce::Colour (flatOutlineColour));
    g.drawRect (0, 0, w, h, 1);
    g.setColour (juce::Colours::white);
    // The caption sits one pixel right and down, inside the outline.
    g.drawText (caption, 1, 1, w, h, juce::Justification::centred, false);
}

void HdBut::mouseDown (const juce::MouseEvent&)
{
    // Any mouse button presses; the listeners hear of it before the button looks pressed.
    const juce::Component::SafePointer<HdBut> self (this);
    // A listener may delete this button during the call. The SafePointer then reads null, and the
    // method stops before touching any member.
    listeners.call ([this] (HdButListener& l) { l.Action_HdBut (pressCode, id); });
    if (self == nullptr)
        return;
    pressed = true;
    repaint();
}

void HdBut::mouseUp (const juce::MouseEvent& e)
{
    // Only a release that follows a press on this button counts.
    if (! pressed)
        return;
    pressed = false;
    repaint();
    // Edges count: a release at x == width is still a click. A release outside only clears the
    // pressed look.
    if (! releaseInside (e.x, e.y, getWidth(), getHeight()))
        return;

    sendChangeMessage();
    listeners.call ([this] (HdButListener& l) { l.Action_HdBut (clickCode, id); });
}

void HdBut::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void HdBut::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}
