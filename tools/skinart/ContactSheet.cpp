/*
 * Builds one RGB picture of every skin image, laid out in a four-column grid under a title line
 * that gives the count. Each cell gets a dark box, a preview of its image drawn over a
 * checkerboard, and two label lines: the symbol, and the size with any frame keys. Filmstrips are
 * cut down to a few evenly spread frames first. Specs and images are read by the same index, so
 * the images vector must have at least as many entries as specs.
 */
#include "tools/skinart/ContactSheet.h"

#include "tools/skinart/SkinStyle.h"

namespace
{
constexpr int columns = 4;
// Cells are 420 x 250 pixels. The label is the strip at the bottom of a cell holding two 16-pixel
// text lines, and pad insets the image area inside the cell.
constexpr int cellW = 420, cellH = 250, label = 34, pad = 10;

// What to show of one image: a filmstrip is cut down to a handful of its frames.
juce::Image preview (const SkinImageSpec& spec, const juce::Image& image)
{
    const int frames = spec.intKey ("frames", 1);
    // A strip of one or two frames is drawn whole, exactly as painted.
    if (frames <= 2)
        return image;

    const auto frame = spec.sizeKey ("frame");
    const int pitch = spec.intKey ("pitch", frame.x);
    const int first = spec.intKey ("first", 0);
    const bool vertical = spec.keys["axis"] == "y";
    // At most 17 frames are shown from a vertical strip and 7 from a horizontal one.
    const int shown = juce::jmin (frames, vertical ? 17 : 7);

    // Frames are separated by 2-pixel gaps when vertical and 4-pixel gaps when horizontal; for
    // example, 7 frames 30 pixels wide laid out horizontally give 7*30 + 4*6 = 234.
    const int outW = vertical ? frame.x * shown + 2 * (shown - 1) : frame.x * shown + 4 * (shown - 1);
    juce::Image out (juce::Image::ARGB, outW, frame.y, true);
    juce::Graphics g (out);
    for (int i = 0; i < shown; ++i)
    {
        // Picks frames evenly from the first to the last; for example, with 13 frames and 7 shown,
        // i*12/6 gives frames 0, 2, 4, 6, 8, 10 and 12.
        const int f = shown == frames ? i : (int) std::lround ((double) i * (frames - 1) / (shown - 1));
        const int sx = vertical ? 0 : f * pitch;
        // Vertical strips step down by pitch starting at the first offset, while horizontal strips
        // step right by pitch from x = 0 and ignore first.
        const int sy = vertical ? first + f * pitch : 0;
        const int dx = i * (frame.x + (vertical ? 2 : 4));
        g.drawImage (image, dx, 0, frame.x, frame.y, sx, sy, frame.x, frame.y);
    }
    return out;
}

// Draws a checkerboard of 8-pixel squares in two greys, offsetting alternate rows by 8 and
// clipping each square to r, so partial squares at the edges stay inside the rectangle.
void checker (juce::Graphics& g, juce::Rectangle<int> r)
{
    g.setColour (juce::Colour (0xff5a5d61));
    g.fillRect (r);
    g.setColour (juce::Colour (0xff6a6d72));
    for (int y = r.getY(); y < r.getBottom(); y += 8)
        for (int x = r.getX() + ((y - r.getY()) / 8 % 2) * 8; x < r.getRight(); x += 16)
            g.fillRect (juce::Rectangle<int> (x, y, 8, 8).getIntersection (r));
}
} // namespace

juce::Image ContactSheet::make (const std::vector<SkinImageSpec>& specs, const std::vector<juce::Image>& images)
{
    const int count = (int) specs.size();
    // Rows are rounded up, so 9 specs give 3 rows; the extra 40 pixels are the title strip.
    const int rows = (count + columns - 1) / columns;
    juce::Image sheet (juce::Image::RGB, columns * cellW, rows * cellH + 40, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff202225));
    g.setColour (juce::Colours::white);
    g.setFont (SkinStyle::font (20.0f, true));
    g.drawText ("Skin images: " + juce::String (count), 12, 8, 600, 24, juce::Justification::centredLeft);

    for (int i = 0; i < count; ++i)
    {
        const auto& spec = specs[(size_t) i];
        // Reducing each cell by 4 pixels leaves an 8-pixel gap between neighbouring cells.
        const auto cell = juce::Rectangle<int> ((i % columns) * cellW, 40 + (i / columns) * cellH, cellW, cellH).reduced (4);
        g.setColour (juce::Colour (0xff2c2f33));
        g.fillRect (cell);

        const auto area = cell.reduced (pad).withTrimmedBottom (label);
        const auto shown = preview (spec, images[(size_t) i]);
        // When the preview is not a valid image, the cell shows only its two label lines.
        if (shown.isValid())
        {
            // Small images are enlarged (whole steps, to keep pixels crisp), large ones fitted.
            const float fit = juce::jmin ((float) area.getWidth() / (float) shown.getWidth(),
                                          (float) area.getHeight() / (float) shown.getHeight());
            // For example, a fit of 2.7 draws at 2x, a fit of 6 is capped at 4x, and a fit of 0.6
            // shrinks to exactly 0.6.
            const float scale = fit >= 1.0f ? juce::jmin (4.0f, std::floor (fit)) : fit;
            const auto dest = juce::Rectangle<int> (juce::roundToInt ((float) shown.getWidth() * scale),
                                                    juce::roundToInt ((float) shown.getHeight() * scale))
                                  .withCentre (area.getCentre());
            checker (g, dest);
            // When shrinking, high-quality resampling smooths the reduction.
            g.setImageResamplingQuality (scale >= 1.0f ? juce::Graphics::lowResamplingQuality
                                                       : juce::Graphics::highResamplingQuality);
            g.drawImage (shown, dest.toFloat(), juce::RectanglePlacement::stretchToFit);
        }

        g.setColour (juce::Colour (0xffe8eaec));
        g.setFont (SkinStyle::font (12.0f, true));
        g.drawFittedText (spec.symbol, cell.getX() + 6, cell.getBottom() - label, cell.getWidth() - 12, 16,
                          juce::Justification::centredLeft, 1, 0.7f);
        juce::String size = juce::String (spec.width) + " x " + juce::String (spec.height);
        if (spec.keys.containsKey ("frames"))
            size << "   " << spec.keys["frames"] << " frames of " << spec.keys["frame"] << ", pitch " << spec.keys["pitch"];
        g.setColour (juce::Colour (0xff9aa3ad));
        g.setFont (SkinStyle::font (12.0f));
        g.drawText (size, cell.getX() + 6, cell.getBottom() - label + 16, cell.getWidth() - 12, 16,
                    juce::Justification::centredLeft);
    }
    return sheet;
}
