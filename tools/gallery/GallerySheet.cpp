/*
 * Collects captioned tiles and row-break markers in call order, then lays them out and paints them
 * into one RGB image. add paints a component into an ARGB image at its own size, addImage takes an
 * image already rendered, and newRow adds a marker with no image. compose places tiles left to
 * right in wrapping rows under the title band and paints each tile over a checkerboard. The
 * registry is a function-local static, so registrations from other files' static initialisers find
 * it constructed whatever their order.
 */
#include "tools/gallery/GallerySheet.h"

namespace
{
constexpr int margin = 12;
constexpr int captionHeight = 18;
constexpr int titleHeight = 30;
const juce::Colour background (0xff3a3d42);
const juce::Colour checkA (0xff2c2f33), checkB (0xff34373c);
} // namespace

void GallerySheet::add (const juce::String& caption, juce::Component& component)
{
    // A component not yet given a size still yields a 1 x 1 transparent tile.
    const auto w = juce::jmax (1, component.getWidth());
    const auto h = juce::jmax (1, component.getHeight());
    juce::Image image (juce::Image::ARGB, w, h, true);
    {
        juce::Graphics g (image);
        // The inner scope ends the Graphics before the image is stored in the tile.
        component.paintEntireComponent (g, true);
    }
    addImage (caption, image);
}

void GallerySheet::addImage (const juce::String& caption, const juce::Image& image)
{
    tiles.push_back ({ caption, image, false });
}

void GallerySheet::newRow()
{
    tiles.push_back ({ {}, {}, true });
}

juce::Image GallerySheet::compose() const
{
    // Lay the tiles out in rows no wider than the widest tile or 1600 px.
    int maxRowWidth = 1600;
    // A tile wider than 1600 px raises the limit so it fits with its margins; a 1700 px tile gives
    // 1724.
    for (auto& t : tiles)
        if (t.image.isValid())
            maxRowWidth = juce::jmax (maxRowWidth, t.image.getWidth() + 2 * margin);

    struct Placed { const Tile* tile; int x, y; };
    std::vector<Placed> placed;
    // Tiles start below the title band, at y = 30 + 12 = 42.
    int x = margin, y = titleHeight + margin, rowHeight = 0, sheetWidth = 0;
    for (auto& t : tiles)
    {
        if (t.rowBreak)
        {
            // A break after an empty row adds no height, so repeated newRow calls leave no blank
            // band.
            if (rowHeight > 0) { y += rowHeight + margin; rowHeight = 0; }
            x = margin;
            continue;
        }
        // Each tile takes at least 120 px, so a narrow image still leaves room for its caption.
        const int w = juce::jmax (t.image.getWidth(), 120);
        const int h = t.image.getHeight() + captionHeight;
        // A row wraps only if it already holds a tile, so a tile wider than the limit still gets
        // placed. With a limit of 1600, x = 1400 and w = 200, 1400 + 200 + 12 = 1612 wraps.
        if (x > margin && x + w + margin > maxRowWidth)
        {
            y += rowHeight + margin;
            x = margin;
            rowHeight = 0;
        }
        placed.push_back ({ &t, x, y });
        x += w + margin;
        rowHeight = juce::jmax (rowHeight, h);
        sheetWidth = juce::jmax (sheetWidth, x);
    }
    const int sheetHeight = y + rowHeight + margin;

    // The sheet is never smaller than 400 x 80, even with no tiles.
    juce::Image sheet (juce::Image::RGB, juce::jmax (sheetWidth, 400), juce::jmax (sheetHeight, 80), true);
    juce::Graphics g (sheet);
    g.fillAll (background);
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (18.0f, juce::Font::bold));
    g.drawText (title, margin, 4, sheet.getWidth() - 2 * margin, titleHeight - 4, juce::Justification::centredLeft);

    g.setFont (juce::Font (13.0f));
    for (auto& p : placed)
    {
        const auto& img = p.tile->image;
        g.setColour (juce::Colours::lightgrey);
        g.drawText (p.tile->caption, p.x, p.y, juce::jmax (img.getWidth(), 120), captionHeight - 2,
                    juce::Justification::centredLeft, true);
        // A checkerboard under the tile shows what the component leaves transparent.
        const int top = p.y + captionHeight;
        for (int cy = 0; cy < img.getHeight(); cy += 8)
            for (int cx = 0; cx < img.getWidth(); cx += 8)
            {
                // cx and cy step by 8, so (cx + cy) / 8 alternates parity from square to square.
                g.setColour (((cx + cy) / 8) % 2 == 0 ? checkA : checkB);
                // Edge squares are clipped to the image; a 20 px wide image gets squares 8, 8 and
                // 4 wide.
                g.fillRect (p.x + cx, top + cy, juce::jmin (8, img.getWidth() - cx), juce::jmin (8, img.getHeight() - cy));
            }
        g.drawImageAt (img, p.x, top);
    }
    return sheet;
}

GalleryRegistration::GalleryRegistration (const char* sheetName, GalleryBuilder builder)
{
    // This runs during static initialisation, before main reads the list.
    galleryEntries().push_back ({ sheetName, std::move (builder) });
}

std::vector<GalleryEntry>& galleryEntries()
{
    static std::vector<GalleryEntry> entries;
    return entries;
}
