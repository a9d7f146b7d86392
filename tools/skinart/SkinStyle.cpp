/*
 * Shared drawing helpers for the skin painters: blank images, the skin font, deterministic
 * brushed-metal texture, raised plates, LEDs and their sockets, shadowed text, small wave-shape
 * icons and clock-style polar points. The texture code draws from a seeded generator, so the same
 * seed always yields the same pixels, and plate builds its face by running brushed into a scratch
 * image and clipping it to the plate outline.
 */
#include "tools/skinart/SkinStyle.h"

#include "kit/SkinFonts.h"

#include <cmath>

juce::Image SkinStyle::newImage (int width, int height)
{
    // The image is created cleared, so every pixel starts fully transparent until a painter fills
    // it.
    return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}

juce::Font SkinStyle::font (float height, bool bold)
{
    return SkinFonts::font ("Calibri", height, bold ? juce::Font::bold : juce::Font::plain);
}

namespace
{
// Small deterministic noise, so every build draws the same bytes.
struct Noise
{
    // Scrambles the seed before the xorshift steps, so neighbouring seeds such as 7 and 8 do not
    // start from nearly equal states.
    explicit Noise (juce::uint32 seed) : state (seed * 2654435761u + 1u) {}
    float next() // -1 .. 1
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Maps the low 16 bits onto the range from -1 to 1: 0 gives -1, 65535 gives 1.
        return (float) (state & 0xffff) / 32767.5f - 1.0f;
    }
    juce::uint32 state;
};
} // namespace

void SkinStyle::brushed (juce::Image& image, juce::Rectangle<int> area, juce::Colour top, juce::Colour bottom,
                         juce::uint32 seed, bool rowsOnly)
{
    // Clipping first keeps the BitmapData region inside the image; an area wholly outside it draws
    // nothing.
    area = area.getIntersection (image.getBounds());
    if (area.isEmpty())
        return;

    Noise noise (seed);
    std::vector<float> rowShade ((size_t) area.getHeight());
    float walk = 0.0f;
    for (auto& r : rowShade)
    {
        // A damped random walk: each row keeps 60 percent of the previous offset, so the streaks
        // run in soft bands rather than flickering row by row.
        walk = walk * 0.6f + noise.next() * 0.4f;
        r = walk * 2.2f + noise.next() * 0.9f;
    }

    // Pixel coordinates below are relative to the clipped area, not to the image.
    juce::Image::BitmapData data (image, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                  juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < area.getHeight(); ++y)
    {
        // A one-row area takes the top colour alone, which avoids dividing by zero.
        const float t = area.getHeight() > 1 ? (float) y / (float) (area.getHeight() - 1) : 0.0f;
        const auto base = top.interpolatedWith (bottom, t);
        for (int x = 0; x < area.getWidth(); ++x)
        {
            // With rowsOnly, every pixel in a row gets the same offset, so the image can be
            // stretched sideways without showing its grain.
            const float grain = rowsOnly ? 0.0f : noise.next() * 1.3f;
            const float d = rowShade[(size_t) y] + grain;
            // The offset is added to each colour channel and rounded, then clamped to a byte: a
            // red of 42 with d = -3.4 becomes 39. Alpha is left unchanged.
            auto clampByte = [d] (juce::uint8 v) { return (juce::uint8) juce::jlimit (0, 255, (int) std::lround (v + d)); };
            data.setPixelColour (x, y, juce::Colour (clampByte (base.getRed()), clampByte (base.getGreen()),
                                                     clampByte (base.getBlue()), base.getAlpha()));
        }
    }
}

void SkinStyle::plate (juce::Image& image, juce::Rectangle<float> area, float corner, juce::uint32 seed, bool openLeft)
{
    juce::Graphics g (image);
    auto outline = area;
    // Pushing the left edge out by the corner radius plus 4 moves the left rounded corners past
    // the area, so the plate reads as continuing leftwards.
    if (openLeft)
        outline = outline.withLeft (area.getX() - corner - 4.0f);

    juce::Path shape;
    shape.addRoundedRectangle (outline, corner);

    // The shadow is drawn before the face so that the face covers it and only the spill around the
    // outline remains.
    juce::DropShadow (juce::Colours::black.withAlpha (0.75f), 5, { 0, 2 }).drawForPath (g, shape);

    juce::Image face = newImage (image.getWidth(), image.getHeight());
    // Open-left plates use row-only grain, matching a face that is stretched sideways.
    brushed (face, outline.getSmallestIntegerContainer(), juce::Colour (plateTop), juce::Colour (plateBottom), seed,
             openLeft);
    {
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (shape);
        g.drawImageAt (face, 0, 0);
    }

    // Light catches the upper edge, the lower edge falls into shadow.
    g.setGradientFill (juce::ColourGradient (juce::Colour (edgeLight), 0.0f, area.getY(),
                                             juce::Colour (edgeDark).withAlpha (0.9f), 0.0f, area.getBottom(), false));
    g.strokePath (shape, juce::PathStrokeType (1.0f), {});
    juce::Path inner;
    // The inner highlight uses a radius one smaller so it follows the outer stroke at an even
    // inset; jmax stops it going negative for sharp corners.
    inner.addRoundedRectangle (outline.reduced (1.0f), juce::jmax (0.0f, corner - 1.0f));
    g.setColour (juce::Colours::white.withAlpha (0.05f));
    g.strokePath (inner, juce::PathStrokeType (1.0f));
}

void SkinStyle::led (juce::Graphics& g, juce::Point<float> centre, float radius, bool lit, juce::Colour litColour,
                     juce::Colour darkColour)
{
    const auto lens = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);

    if (lit)
    {
        // A radial halo that fades to clear at twice the radius, filled over a circle of that size
        // around the lens.
        juce::ColourGradient halo (litColour.withAlpha (0.55f), centre.x, centre.y,
                                   litColour.withAlpha (0.0f), centre.x + radius * 2.0f, centre.y, true);
        g.setGradientFill (halo);
        g.fillEllipse (lens.expanded (radius));
    }

    g.setColour (juce::Colour (edgeDark));
    // The dark ring is at least 0.8 pixels wide, so tiny LEDs still get a visible rim.
    g.fillEllipse (lens.expanded (juce::jmax (0.8f, radius * 0.22f)));

    const auto core = lit ? litColour.brighter (0.9f) : darkColour.brighter (0.25f);
    const auto rim = lit ? litColour : darkColour.darker (0.4f);
    // The bright core sits up and to the left of centre, giving the lens a domed look lit from
    // above.
    juce::ColourGradient body (core, centre.x - radius * 0.25f, centre.y - radius * 0.3f,
                               rim, centre.x + radius, centre.y + radius, true);
    g.setGradientFill (body);
    g.fillEllipse (lens);

    // Lens reflection.
    g.setColour (juce::Colours::white.withAlpha (lit ? 0.55f : 0.18f));
    g.fillEllipse (juce::Rectangle<float> (radius * 0.8f, radius * 0.5f)
                       .withCentre (centre.translated (-radius * 0.25f, -radius * 0.45f)));
}

void SkinStyle::ledSocket (juce::Graphics& g, juce::Rectangle<float> ledArea)
{
    const auto c = ledArea.getCentre();
    const float r = ledArea.getWidth() * 0.5f;
    g.setColour (juce::Colour (edgeDark));
    g.fillEllipse (ledArea.expanded (1.4f));
    g.setColour (juce::Colours::white.withAlpha (0.10f));
    g.drawEllipse (ledArea.expanded (1.6f), 0.8f);
    // The unlit LED fills 78 percent of the socket's radius, leaving the dark socket visible as a
    // ring around it.
    led (g, c, r * 0.78f, false);
}

void SkinStyle::printText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Font f,
                           juce::Colour colour, juce::Justification just)
{
    g.setFont (f);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    // A shadow copy one pixel lower, drawn first, lifts the text off the panel.
    g.drawText (text, area.translated (0.0f, 1.0f), just, false);
    g.setColour (colour);
    g.drawText (text, area, just, false);
}

void SkinStyle::shapeIcon (juce::Graphics& g, int shape, juce::Rectangle<float> a, juce::Colour colour, float thickness)
{
    juce::Path p;
    const float l = a.getX(), r = a.getRight(), t = a.getY(), b = a.getBottom(), m = a.getCentreX();
    switch (shape)
    {
        // Shapes 0 to 3 are a peak, a rising ramp with a vertical drop, a vertical rise with a
        // falling ramp, and a square wave; any other value draws five flat steps at fixed heights.
        case 0: p.startNewSubPath (l, b); p.lineTo (m, t); p.lineTo (r, b); break;
        case 1: p.startNewSubPath (l, b); p.lineTo (r, t); p.lineTo (r, b); break;
        case 2: p.startNewSubPath (l, b); p.lineTo (l, t); p.lineTo (r, b); break;
        case 3: p.startNewSubPath (l, b); p.lineTo (l, t); p.lineTo (m, t); p.lineTo (m, b); p.lineTo (r, b); p.lineTo (r, t); break;
        default:
        {
            const float steps[] = { 0.6f, 0.1f, 0.85f, 0.35f, 0.7f };
            const float w = a.getWidth() / 5.0f;
            p.startNewSubPath (l, t + a.getHeight() * steps[0]);
            for (int i = 0; i < 5; ++i)
            {
                const float y = t + a.getHeight() * steps[i];
                p.lineTo (l + w * (float) i, y);
                p.lineTo (l + w * (float) (i + 1), y);
            }
            break;
        }
    }
    g.setColour (colour);
    g.strokePath (p, juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::square));
}

juce::Point<float> SkinStyle::polar (juce::Point<float> centre, float radius, float degreesFromUp)
{
    const float a = juce::degreesToRadians (degreesFromUp);
    // Zero degrees points straight up and angles grow clockwise because screen y runs downwards:
    // polar ({40, 40}, 33, -150) gives about (23.5, 68.6), the seven o'clock position.
    return { centre.x + radius * std::sin (a), centre.y - radius * std::cos (a) };
}
