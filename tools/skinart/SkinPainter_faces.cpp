#include "tools/skinart/SkinPainter.h"

#include "tools/skinart/SkinStyle.h"

#include "kit/SkinFonts.h"

#include <cmath>

using juce::Colour;

namespace
{
constexpr float artPerUnit = 1.25f; // the panel draws artwork at 0.8 of its pixel size

juce::Rectangle<float> toArt (float x, float y, float w, float h)
{
    return { x * artPerUnit, y * artPerUnit, w * artPerUnit, h * artPerUnit };
}

float number (const SkinImageSpec::Detail& d, size_t i)
{
    return i < d.numbers.size() ? d.numbers[i] : 0.0f;
}

// LED of a control, at control-relative units (the controls draw their lit LEDs 9.6 units
// square at these places; the face prints the dark socket under each).
juce::Rectangle<float> ledArea (const SkinImageSpec::Detail& d, float lx, float ly)
{
    return toArt (number (d, 0) + lx, number (d, 1) + ly, 9.6f, 9.6f);
}

void plateWithTitle (juce::Image& image, juce::Graphics& g, const SkinImageSpec::Detail& d, juce::uint32 seed)
{
    const bool openLeft = d.flags.contains ("open-left");
    const auto area = toArt (number (d, 0), number (d, 1), number (d, 2), number (d, 3)).reduced (2.0f);
    SkinStyle::plate (image, area, 6.0f, seed, openLeft);

    if (d.text.isEmpty())
        return;

    auto f = SkinStyle::font (13.0f, true).withExtraKerningFactor (0.12f);
    const float textW = f.getStringWidthFloat (d.text) + 2.0f;
    const float y = area.getY() + 3.0f;
    const float x = openLeft ? area.getRight() - 10.0f - textW
                             : area.getX() + (d.keys.containsKey ("titlex") ? d.keys["titlex"].getFloatValue() * artPerUnit
                                                                              : 10.0f);
    SkinStyle::printText (g, d.text, { x, y, textW, 14.0f }, f, Colour (SkinStyle::print), juce::Justification::centredLeft);

    // A rule runs on from the title to the plate's right end.
    if (! openLeft)
    {
        const float ry = y + 7.5f;
        g.setColour (Colour (SkinStyle::rule));
        g.fillRect (x + textW + 6.0f, ry, area.getRight() - 10.0f - (x + textW + 6.0f), 1.0f);
        g.setColour (Colour (0x30000000));
        g.fillRect (x + textW + 6.0f, ry + 1.0f, area.getRight() - 10.0f - (x + textW + 6.0f), 1.0f);
    }
}

void legend (juce::Graphics& g, const juce::String& text, juce::Point<float> centre, float height)
{
    SkinStyle::printText (g, text, juce::Rectangle<float> (30.0f, height + 2.0f).withCentre (centre),
                          SkinStyle::font (height, true), Colour (SkinStyle::print), juce::Justification::centred);
}

// Five-step knob (oscillator octave): LEDs around the knob, legends outside them.
void leds9 (juce::Graphics& g, const SkinImageSpec::Detail& d)
{
    static const float at[5][2] = { { 11, 29 }, { 22, 18 }, { 37, 14 }, { 52, 18 }, { 64, 29 } };
    static const char* names[5] = { "-2", "-1", "0", "+1", "+2" };
    const auto knob = toArt (number (d, 0) + 47.0f, number (d, 1) + 49.0f, 0, 0).getPosition();
    for (int i = 0; i < 5; ++i)
    {
        const auto led = ledArea (d, at[i][0], at[i][1]);
        SkinStyle::ledSocket (g, led);
        const auto out = (led.getCentre() - knob);
        const auto dir = out / out.getDistanceFromOrigin();
        legend (g, names[i], led.getCentre() + dir * 12.0f, 10.5f);
    }
}

// LED column beside a knob (arpeggiator octave and repeat): 1 at the bottom, 3 at the top.
void leds33 (juce::Graphics& g, const SkinImageSpec::Detail& d)
{
    static const float ys[3] = { 41, 24, 7 };
    for (int i = 0; i < 3; ++i)
    {
        const auto led = ledArea (d, 15, ys[i]);
        SkinStyle::ledSocket (g, led);
        legend (g, juce::String (i + 1), led.getCentre().translated (-12.0f, 0.5f), 10.5f);
    }
}

// LED strip of the LFO shapes, each LED with its wave drawn beside it.
void leds40 (juce::Graphics& g, const SkinImageSpec::Detail& d)
{
    for (int v = 0; v < 5; ++v)
    {
        const auto led = ledArea (d, 23, 10.0f + 17.0f * (float) v);
        SkinStyle::ledSocket (g, led);
        const auto icon = juce::Rectangle<float> (15.0f, 8.0f).withCentre (led.getCentre().translated (-17.0f, 0.0f));
        SkinStyle::shapeIcon (g, v, icon.translated (0.0f, 1.0f), Colour (0xb0000000), 1.4f);
        SkinStyle::shapeIcon (g, v, icon, Colour (SkinStyle::print), 1.4f);
    }
}

// Routing selector: two LEDs above, three below, joined by printed lines.
void leds51 (juce::Graphics& g, const SkinImageSpec::Detail& d)
{
    static const float ys[5] = { 10, 28, 95, 112, 130 };
    juce::Rectangle<float> leds[5];
    for (int i = 0; i < 5; ++i)
        leds[i] = ledArea (d, 28, ys[i]);
    g.setColour (Colour (SkinStyle::rule));
    g.fillRect (leds[0].getCentreX() - 0.5f, leds[0].getCentreY(), 1.0f, leds[1].getCentreY() - leds[0].getCentreY());
    g.fillRect (leds[2].getCentreX() - 0.5f, leds[2].getCentreY(), 1.0f, leds[4].getCentreY() - leds[2].getCentreY());
    for (const auto& led : leds)
        SkinStyle::ledSocket (g, led);
}

// Modulation-slot tile: a plate with a recessed header band for the slot's label.
void tile (juce::Image& image, juce::Graphics& g)
{
    const auto area = toArt (0, 0, 134, 210).reduced (2.0f);
    SkinStyle::plate (image, area, 6.0f, 13);
    const auto band = toArt (0, 4, 134, 30).reduced (8.0f, 3.0f);
    g.setColour (Colour (0xff141518));
    g.fillRoundedRectangle (band, 4.0f);
    g.setColour (Colour (0x22ffffff));
    g.drawHorizontalLine ((int) band.getBottom(), band.getX() + 4.0f, band.getRight() - 4.0f);
    g.setColour (Colour (SkinStyle::accent).withAlpha (0.65f));
    g.fillRect (band.getX() + 6.0f, band.getBottom() - 3.0f, band.getWidth() - 12.0f, 1.0f);
}

// A plate without vertical features: copies side by side join without a seam.
void tileable (juce::Image& image, juce::Graphics& g)
{
    const float w = (float) image.getWidth();
    const float visibleH = 192.0f * artPerUnit;
    SkinStyle::brushed (image, { 0, 2, image.getWidth(), (int) visibleH - 4 }, Colour (SkinStyle::plateTop),
                        Colour (SkinStyle::plateBottom), 17, true);
    g.setColour (Colour (SkinStyle::edgeLight));
    g.drawHorizontalLine (2, 0.0f, w);
    g.setColour (Colour (SkinStyle::edgeDark));
    g.drawHorizontalLine ((int) visibleH - 3, 0.0f, w);

    // Vent slots along the lower half.
    for (int i = 0; i < 9; ++i)
    {
        const float y = visibleH * 0.55f + (float) i * 8.0f;
        g.setColour (Colour (0xff0b0c0d));
        g.fillRect (0.0f, y, w, 3.0f);
        g.setColour (Colour (0x1cffffff));
        g.fillRect (0.0f, y + 3.0f, w, 1.0f);
    }
}

void wordmark (juce::Graphics& g, juce::Rectangle<float> area, float height, bool withGlow)
{
    const juce::String name ("RIDE");
    const juce::String model ("5");
    auto f = SkinFonts::font ("Arial", height, juce::Font::bold | juce::Font::italic).withHorizontalScale (1.18f)
                 .withExtraKerningFactor (0.06f);

    juce::GlyphArrangement ga;
    ga.addLineOfText (f, name, 0.0f, 0.0f);
    const float nameW = ga.getBoundingBox (0, -1, true).getWidth();
    juce::GlyphArrangement gm;
    const float gapW = height * 0.32f;
    gm.addLineOfText (f, model, nameW + gapW, 0.0f);
    const auto bounds = ga.getBoundingBox (0, -1, true).getUnion (gm.getBoundingBox (0, -1, true));

    const auto fit = juce::RectanglePlacement (juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid)
                         .getTransformToFit (bounds, area);
    juce::Path pName, pModel;
    ga.createPath (pName);
    gm.createPath (pModel);
    pName.applyTransform (fit);
    pModel.applyTransform (fit);

    const auto nb = pName.getBounds();
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.fillPath (pName, juce::AffineTransform::translation (0.0f, height * 0.04f));
    g.fillPath (pModel, juce::AffineTransform::translation (0.0f, height * 0.04f));

    juce::ColourGradient metal (Colour (0xfff6f8fa), 0, nb.getY(), Colour (0xff8d949c), 0, nb.getBottom(), false);
    metal.addColour (0.5, Colour (0xffd3d8de));
    metal.addColour (0.55, Colour (0xffa9b0b8));
    g.setGradientFill (metal);
    g.fillPath (pName);

    if (withGlow)
    {
        g.setColour (Colour (SkinStyle::accent).withAlpha (0.25f));
        g.strokePath (pModel, juce::PathStrokeType (height * 0.08f));
    }
    g.setGradientFill (juce::ColourGradient (Colour (0xff9fe6ff), 0, nb.getY(), Colour (SkinStyle::accent).darker (0.2f), 0, nb.getBottom(), false));
    g.fillPath (pModel);
}
} // namespace

// A section face: plates with titles, LED sockets and legends at the places the section's
// controls light them; the rest is plain panel so captions stay readable.
void SkinPainter::face (juce::Image& image, const SkinImageSpec& spec)
{
    juce::Graphics g (image);
    g.fillAll (Colour (SkinStyle::gap));

    juce::uint32 seed = 1;
    for (auto c : spec.symbol)
        seed = seed * 31u + (juce::uint32) c;

    for (const auto& d : spec.details)
    {
        if (d.kind == "plate")
            plateWithTitle (image, g, d, seed++);
        else if (d.kind == "tile")
            tile (image, g);
        else if (d.kind == "tileable")
            tileable (image, g);
    }
    for (const auto& d : spec.details)
    {
        if (d.kind == "leds9")
            leds9 (g, d);
        else if (d.kind == "leds33")
            leds33 (g, d);
        else if (d.kind == "leds40")
            leds40 (g, d);
        else if (d.kind == "leds51")
            leds51 (g, d);
    }
}

// The product's name. On the panel it stands on the banner; the splash version carries a
// second line under it.
void SkinPainter::logo (juce::Image& image, const SkinImageSpec& spec)
{
    juce::Graphics g (image);
    const auto all = image.getBounds().toFloat();
    if (spec.keys["style"] == "splash")
    {
        wordmark (g, all.withHeight (all.getHeight() * 0.68f).reduced (6.0f, 8.0f), 100.0f, true);
        const auto line = all.withTop (all.getHeight() * 0.72f);
        g.setColour (Colour (SkinStyle::accent));
        g.fillRect (juce::Rectangle<float> (8.0f, line.getY(), 60.0f, 3.0f));
        SkinStyle::printText (g, juce::String::fromUTF8 ("EDITOR  \xc2\xb7  LIBRARIAN"), line.withTrimmedLeft (80.0f).withHeight (30.0f),
                              SkinStyle::font (22.0f, true).withExtraKerningFactor (0.12f), Colour (0xffd8dde2),
                              juce::Justification::centredLeft);
        return;
    }
    wordmark (g, all.reduced (4.0f, 5.0f), 60.0f, false);
}

// The about panel's picture: the front panel close up under a spot of light, the name on the
// left. Its lower right stays dark for the version line written over it.
void SkinPainter::splash (juce::Image& image, const SkinImageSpec&)
{
    const float w = (float) image.getWidth(), h = (float) image.getHeight();
    juce::Graphics g (image);

    juce::ColourGradient back (Colour (0xff23272c), w * 0.7f, h * 0.15f, Colour (0xff060708), w * 0.1f, h, true);
    g.setGradientFill (back);
    g.fillAll();

    // The panel, seen from slightly above: a brushed plate across the middle.
    const auto panel = juce::Rectangle<float> (-20.0f, 150.0f, w + 40.0f, 150.0f);
    SkinStyle::plate (image, panel, 10.0f, 99);

    // Knobs in a row with their value rings at different settings.
    const float angles[] = { -90.0f, 40.0f, -10.0f, 120.0f, -140.0f, 75.0f };
    for (int i = 0; i < 6; ++i)
    {
        const juce::Point<float> c (70.0f + 100.0f * (float) i, 212.0f);
        drawKnobAt (g, c, 1.55f, angles[i]);
    }
    for (int i = 0; i < 6; ++i)
    {
        const juce::Point<float> c (70.0f + 100.0f * (float) i, 272.0f);
        SkinStyle::led (g, c.translated (-22.0f, 0.0f), 4.0f, i % 3 != 1);
        g.setColour (Colour (SkinStyle::rule));
        g.fillRect (c.x - 10.0f, c.y - 0.5f, 38.0f, 1.0f);
    }

    // Soft fall-off of the light towards the edges.
    juce::ColourGradient vignette (Colour (0x00000000), w * 0.55f, h * 0.45f, Colour (0xb0000000), 0.0f, h, true);
    g.setGradientFill (vignette);
    g.fillAll();

    wordmark (g, { 36.0f, 34.0f, 300.0f, 70.0f }, 100.0f, true);
    SkinStyle::printText (g, juce::String::fromUTF8 ("EDITOR  \xc2\xb7  LIBRARIAN"), { 40.0f, 108.0f, 320.0f, 22.0f },
                          SkinStyle::font (16.0f, true).withExtraKerningFactor (0.22f), Colour (0xffaab3bd),
                          juce::Justification::centredLeft);
    g.setColour (Colour (SkinStyle::accent));
    g.fillRect (40.0f, 134.0f, 44.0f, 2.0f);
}
