#include "tools/skinart/SkinPainter.h"

#include "tools/skinart/SkinStyle.h"

using juce::Colour;

namespace
{
// Dark glass with a thin bezel and a faint reflection across its upper part.
void glass (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour tint, float corner)
{
    g.setColour (Colour (0xff3a3f45));
    g.fillRoundedRectangle (r, corner);
    g.setColour (Colour (SkinStyle::edgeDark));
    g.fillRoundedRectangle (r.reduced (1.0f), corner);
    const auto screen = r.reduced (2.0f);
    g.setGradientFill (juce::ColourGradient (tint.brighter (0.15f), 0, screen.getY(), tint.darker (0.35f), 0, screen.getBottom(), false));
    g.fillRoundedRectangle (screen, juce::jmax (0.0f, corner - 1.5f));
    g.setGradientFill (juce::ColourGradient (Colour (0x14ffffff), 0, screen.getY(), Colour (0x00ffffff), 0, screen.getCentreY(), false));
    g.fillRoundedRectangle (screen.withHeight (screen.getHeight() * 0.5f), juce::jmax (0.0f, corner - 1.5f));
}

// Segments of a 24 x 33 glyph: a (top), b, c (right), d (bottom), e, f (left), g (middle).
juce::Path segment (int s)
{
    const float t = 3.4f;                          // thickness
    const float l = 4.0f, r = 20.0f;               // left and right stroke centres
    const float top = 3.5f, mid = 16.5f, bot = 29.5f;
    const float gap = 0.9f;
    juce::Path p;
    auto horizontal = [&] (float y)
    {
        p.startNewSubPath (l + gap, y);
        p.lineTo (l + gap + t * 0.5f, y - t * 0.5f);
        p.lineTo (r - gap - t * 0.5f, y - t * 0.5f);
        p.lineTo (r - gap, y);
        p.lineTo (r - gap - t * 0.5f, y + t * 0.5f);
        p.lineTo (l + gap + t * 0.5f, y + t * 0.5f);
        p.closeSubPath();
    };
    auto vertical = [&] (float x, float y0, float y1)
    {
        p.startNewSubPath (x, y0 + gap);
        p.lineTo (x + t * 0.5f, y0 + gap + t * 0.5f);
        p.lineTo (x + t * 0.5f, y1 - gap - t * 0.5f);
        p.lineTo (x, y1 - gap);
        p.lineTo (x - t * 0.5f, y1 - gap - t * 0.5f);
        p.lineTo (x - t * 0.5f, y0 + gap + t * 0.5f);
        p.closeSubPath();
    };
    switch (s)
    {
        case 0: horizontal (top); break;
        case 1: vertical (r, top, mid); break;
        case 2: vertical (r, mid, bot); break;
        case 3: horizontal (bot); break;
        case 4: vertical (l, mid, bot); break;
        case 5: vertical (l, top, mid); break;
        default: horizontal (mid); break;
    }
    // A slight forward lean, as on most LED readouts.
    p.applyTransform (juce::AffineTransform::shear (-0.07f, 0.0f).translated (0.07f * 16.5f, 0.0f));
    return p;
}
} // namespace

// Envelope graph background: a dark screen with a faint grid.
void SkinPainter::envelopeBack (juce::Image& image, const SkinImageSpec&)
{
    juce::Graphics g (image);
    const auto r = image.getBounds().toFloat();
    glass (g, r, Colour (0xff101a1f), 3.0f);
    const auto screen = r.reduced (3.0f);
    for (int i = 1; i < 10; ++i)
    {
        const float x = screen.getX() + screen.getWidth() * (float) i / 10.0f;
        g.setColour (Colour (0x16a0d8ef));
        g.drawVerticalLine ((int) x, screen.getY(), screen.getBottom());
    }
    for (int i = 1; i < 4; ++i)
    {
        const float y = screen.getY() + screen.getHeight() * (float) i / 4.0f;
        g.setColour (Colour (0x16a0d8ef));
        g.drawHorizontalLine ((int) y, screen.getX(), screen.getRight());
    }
}

// The program display: backlit dark glass; the control writes bank, name and category on it.
void SkinPainter::programDisplay (juce::Image& image, const SkinImageSpec&)
{
    juce::Graphics g (image);
    const auto r = image.getBounds().toFloat();
    glass (g, r, Colour (0xff0f1c24), 4.0f);
    // Backlight falls off towards the edges.
    juce::ColourGradient light (Colour (0x1239c0f2), r.getCentreX(), r.getCentreY(), Colour (0x0039c0f2), r.getX(), r.getY(), true);
    g.setGradientFill (light);
    g.fillRoundedRectangle (r.reduced (2.0f), 3.0f);
}

// Seven-segment glyphs 0-9 and A-G (as A b C d E F G), one under the other every 35 rows,
// each 24 x 33 from row 35f + first; unlit segments show as faint ghosts.
void SkinPainter::sevenSegment (juce::Image& image, const SkinImageSpec& spec)
{
    // Bits a..g from bit 0.
    static const int glyphs[] = { 0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f,
                                  0x77, 0x7c, 0x39, 0x5e, 0x79, 0x71, 0x3d };
    const int frames = spec.intKey ("frames", 17);
    const int pitch = spec.intKey ("pitch", 35);
    const int first = spec.intKey ("first", 1);
    const auto frame = spec.sizeKey ("frame");
    const Colour lit (SkinStyle::segmentRed);

    juce::Graphics g (image);
    for (int f = 0; f < frames && f < (int) std::size (glyphs); ++f)
    {
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (0, f * pitch + first, frame.x, frame.y);
        g.setOrigin (0, f * pitch + first);
        for (int s = 0; s < 7; ++s)
        {
            const auto p = segment (s);
            if ((glyphs[f] >> s) & 1)
            {
                g.setColour (lit.withAlpha (0.30f));
                g.strokePath (p, juce::PathStrokeType (2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
                g.setColour (lit);
                g.fillPath (p);
                g.setColour (Colour (0x80ffd2c8));
                g.fillPath (p, juce::AffineTransform::scale (0.4f, 0.4f, p.getBounds().getCentreX(), p.getBounds().getCentreY()));
            }
            else
            {
                g.setColour (lit.withAlpha (0.09f));
                g.fillPath (p);
            }
        }
    }
}

// Window of the seven-segment readout: red-tinted dark glass in the top-left 144 x 70, which
// is stretched over the readout; the rest of the picture is not shown.
void SkinPainter::sevenSegmentBack (juce::Image& image, const SkinImageSpec&)
{
    juce::Graphics g (image);
    const auto used = juce::Rectangle<float> (0.0f, 0.0f, 144.0f, 70.0f);
    g.setColour (Colour (SkinStyle::gap));
    g.fillRect (image.getBounds());
    glass (g, used, Colour (0xff1d0b0a), 6.0f);
}
