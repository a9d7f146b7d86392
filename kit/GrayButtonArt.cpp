/*
 * Picks a gray button image by height and draws it as slices of a 100-pixel-wide source. slices()
 * pairs source and destination rectangles and drawFace draws them in order. drawShading then
 * darkens the face for hover and press. HdBut and HdsBut load the image through the resource-name
 * functions, then call drawFace and drawShading from their paint methods.
 */
#include "kit/GrayButtonArt.h"

const char* GrayButtonArt::hdButResource (int height) noexcept
{
    if (height <= 16) return "resource_HdBut_button_gray_16_png";
    if (height <= 18) return "resource_HdBut_button_gray_18_png";
    if (height <= 20) return "resource_HdBut_button_gray_20_png";
    return "resource_HdBut_button_gray_22_png";
}

const char* GrayButtonArt::hdsButResource (int height) noexcept
{
    if (height <= 16) return "resource_HdsBut_button_gray_16_png";
    // Heights 17 to 20 all take the 18-row image; for example, height 19 gives 18, not 20.
    if (height <= 20) return "resource_HdsBut_button_gray_18_png";
    return "resource_HdsBut_button_gray_22_png";
}

std::vector<GrayButtonArt::Slice> GrayButtonArt::slices (int w, int h, int s, int dy)
{
    std::vector<Slice> result;
    // A narrow button shows the image's left w columns unstretched. A wider one stretches source
    // columns 2-12 over the whole width, then redraws the 2-pixel left cap over it. For example,
    // at w = 150 the middle covers 0-150 and the left cap covers 0-2.
    if (w <= 99)
    {
        result.push_back ({ { 0, 0, w, s }, { 0, dy, w, h } });
    }
    else
    {
        result.push_back ({ { 2, 0, 10, s }, { 0, dy, w, h } });
        result.push_back ({ { 0, 0, 2, s }, { 0, dy, 2, h } });
    }
    // The right cap comes last so that it covers the final two columns of whatever was drawn
    // before it (x 148-150 at w = 150).
    result.push_back ({ { 98, 0, 2, s }, { w - 2, dy, 2, h } });
    return result;
}

void GrayButtonArt::drawFace (juce::Graphics& g, const juce::Image& image, int w, int h, int s, int dy)
{
    if (! image.isValid() || w <= 0 || h <= 0 || s <= 0)
        return;

    // The image is drawn with the current colour's opacity, so an opaque colour keeps it fully
    // opaque.
    g.setColour (juce::Colours::black);
    for (const auto& slice : slices (w, h, s, dy))
    {
        if (slice.dest.getWidth() <= 0)
            continue;
        g.drawImage (image, slice.dest.getX(), slice.dest.getY(), slice.dest.getWidth(), slice.dest.getHeight(),
                     slice.source.getX(), slice.source.getY(), slice.source.getWidth(), slice.source.getHeight());
    }
}

void GrayButtonArt::drawShading (juce::Graphics& g, int w, int h, bool hovered, bool pressed)
{
    if (hovered)
    {
        g.setColour (juce::Colour (hoverShade));
        g.fillRect (0, 0, w, h);
    }
    if (pressed)
    {
        g.setColour (juce::Colour (pressShade));
        g.fillRect (0, 0, w, h);
    }
}
