#include "tools/skinart/SkinPainter.h"

#include "tools/skinart/SkinStyle.h"

#include <cmath>

using juce::Colour;

namespace
{
constexpr float sweepStart = -150.0f; // 7 o'clock; the sweep ends 300 degrees later, at 5 o'clock
constexpr float sweepEnd = 150.0f;

struct KnobGeometry
{
    juce::Point<float> centre;
    float arcRadius, arcWidth;
    float bodyRadius, capRadius;
    float pointerFrom, pointerTo, pointerWidth;
    int knurls;
    bool flatCap; // the big knob's cap carries the value text, so it stays plain
};

void arc (juce::Graphics& g, juce::Point<float> c, float radius, float from, float to, float width, juce::Colour colour)
{
    juce::Path p;
    p.addCentredArc (c.x, c.y, radius, radius, 0.0f, juce::degreesToRadians (from), juce::degreesToRadians (to), true);
    g.setColour (colour);
    g.strokePath (p, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}

void drawKnob (juce::Graphics& g, const KnobGeometry& k, float angle)
{
    const auto c = k.centre;

    // Value ring: an unlit groove, lit from the start of the sweep to the pointer.
    arc (g, c, k.arcRadius, sweepStart, sweepEnd, k.arcWidth + 1.6f, Colour (SkinStyle::edgeDark));
    arc (g, c, k.arcRadius, sweepStart, sweepEnd, k.arcWidth, Colour (0xff3c4148));
    if (angle > sweepStart + 0.01f)
    {
        arc (g, c, k.arcRadius, sweepStart, angle, k.arcWidth + 2.4f, Colour (SkinStyle::accent).withAlpha (0.22f));
        arc (g, c, k.arcRadius, sweepStart, angle, k.arcWidth, Colour (SkinStyle::accent));
        arc (g, c, k.arcRadius, sweepStart, angle, k.arcWidth * 0.35f, Colour (0xffc8f0ff).withAlpha (0.7f));
    }

    // Body with its shadow on the panel.
    const auto bodyArea = juce::Rectangle<float> (k.bodyRadius * 2.0f, k.bodyRadius * 2.0f).withCentre (c);
    juce::Path body;
    body.addEllipse (bodyArea);
    juce::DropShadow (juce::Colours::black.withAlpha (0.85f), (int) (k.bodyRadius * 0.45f), { 0, (int) (k.bodyRadius * 0.16f) + 1 })
        .drawForPath (g, body);

    g.setGradientFill (juce::ColourGradient (Colour (0xff50555c), c.x, bodyArea.getY(), Colour (0xff17191b), c.x, bodyArea.getBottom(), false));
    g.fillPath (body);

    // Knurled skirt: fine ridges that turn with the knob.
    for (int i = 0; i < k.knurls; ++i)
    {
        const float a = angle + 360.0f * (float) i / (float) k.knurls;
        const auto p0 = SkinStyle::polar (c, k.capRadius + 0.8f, a);
        const auto p1 = SkinStyle::polar (c, k.bodyRadius - 0.6f, a);
        const float lightFacing = 0.5f + 0.5f * std::cos (juce::degreesToRadians (a + 30.0f));
        g.setColour (Colour (0xff000000).withAlpha (0.35f));
        g.drawLine ({ p0, p1 }, 0.9f);
        g.setColour (Colour (0xffffffff).withAlpha (0.05f + 0.07f * lightFacing));
        g.drawLine ({ SkinStyle::polar (c, k.capRadius + 0.8f, a + 2.5f), SkinStyle::polar (c, k.bodyRadius - 0.6f, a + 2.5f) }, 0.6f);
    }

    // Rim light from above.
    g.setGradientFill (juce::ColourGradient (Colour (0x66ffffff), c.x, bodyArea.getY(), Colour (0x00ffffff), c.x, c.y, false));
    g.drawEllipse (bodyArea.reduced (0.5f), 1.0f);

    // Cap: slightly dished, so it is lit from below.
    const auto capArea = juce::Rectangle<float> (k.capRadius * 2.0f, k.capRadius * 2.0f).withCentre (c);
    g.setColour (Colour (0xff0c0d0e));
    g.fillEllipse (capArea.expanded (0.8f));
    if (k.flatCap)
        g.setGradientFill (juce::ColourGradient (Colour (0xff1b1d20), c.x, capArea.getY(), Colour (0xff25282c), c.x, capArea.getBottom(), false));
    else
        g.setGradientFill (juce::ColourGradient (Colour (0xff2a2d31), c.x, capArea.getY(), Colour (0xff3d4147), c.x, capArea.getBottom(), false));
    g.fillEllipse (capArea);
    g.setColour (Colour (0x1effffff));
    g.drawEllipse (capArea.reduced (0.6f), 0.8f);

    // Pointer.
    const auto from = SkinStyle::polar (c, k.pointerFrom, angle);
    const auto to = SkinStyle::polar (c, k.pointerTo, angle);
    juce::Path pointer;
    pointer.startNewSubPath (from);
    pointer.lineTo (to);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.strokePath (pointer, juce::PathStrokeType (k.pointerWidth + 1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (Colour (0xfff5f7f8));
    g.strokePath (pointer, juce::PathStrokeType (k.pointerWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

KnobGeometry smallKnob (juce::Point<float> centre, float scale)
{
    KnobGeometry k;
    k.centre = centre;
    k.arcRadius = 19.0f * scale;
    k.arcWidth = 2.6f * scale;
    k.bodyRadius = 15.0f * scale;
    k.capRadius = 10.5f * scale;
    k.pointerFrom = 3.5f * scale;
    k.pointerTo = 14.0f * scale;
    k.pointerWidth = 2.2f * scale;
    k.knurls = 28;
    k.flatCap = false;
    return k;
}

void drawStrip (juce::Image& image, const SkinImageSpec& spec, const KnobGeometry& k)
{
    const int frames = spec.intKey ("frames", 1);
    const int pitch = spec.intKey ("pitch", image.getWidth());
    const auto frame = spec.sizeKey ("frame");
    juce::Graphics g (image);
    for (int f = 0; f < frames; ++f)
    {
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (f * pitch, 0, frame.x, frame.y);
        g.setOrigin (f * pitch, 0);
        drawKnob (g, k, SkinPainter::knobAngle (spec, f));
    }
}
} // namespace

float SkinPainter::knobAngle (const SkinImageSpec& spec, int frame)
{
    return juce::jmin (sweepEnd, sweepStart + spec.floatKey ("step", 5.0f) * (float) frame);
}

// 52 x 52 frames: the knob sits in the upper part; the bottom rows stay empty for the value
// text the control writes under it (centred 47 pixels down the frame).
void SkinPainter::knobSmall (juce::Image& image, const SkinImageSpec& spec)
{
    drawStrip (image, spec, smallKnob ({ 26.0f, 21.0f }, 1.0f));
}

// 96 x 94 frames of the cutoff knob: the control writes its value across the middle of the
// frame, so the wide cap stays flat and dark and the pointer sits on the skirt.
void SkinPainter::knobLarge (juce::Image& image, const SkinImageSpec& spec)
{
    KnobGeometry k;
    k.centre = { 48.0f, 49.0f };
    k.arcRadius = 42.0f;
    k.arcWidth = 3.4f;
    k.bodyRadius = 36.0f;
    k.capRadius = 25.0f;
    k.pointerFrom = 27.0f;
    k.pointerTo = 35.0f;
    k.pointerWidth = 3.0f;
    k.knurls = 48;
    k.flatCap = true;
    drawStrip (image, spec, k);
}

// Scale rings printed around a knob: ticks over the sweep, with end marks of a bipolar
// knob or the shapes of a wave knob.
void SkinPainter::knobScale (juce::Image& image, const SkinImageSpec& spec)
{
    const auto marks = spec.keys["marks"];
    const juce::Point<float> c (40.0f, 40.0f);
    juce::Graphics g (image);

    for (int i = 0; i <= 10; ++i)
    {
        const float a = sweepStart + 30.0f * (float) i;
        const bool major = i % 5 == 0;
        g.setColour (Colour (major ? SkinStyle::print : 0xff8c949d));
        g.drawLine ({ SkinStyle::polar (c, major ? 26.0f : 28.5f, a), SkinStyle::polar (c, 33.0f, a) }, major ? 1.8f : 1.3f);
    }

    const auto f = SkinStyle::font (11.0f, true);
    const auto label = [&] (const juce::String& text, float angle)
    {
        const auto p = SkinStyle::polar (c, 34.0f, angle);
        SkinStyle::printText (g, text, juce::Rectangle<float> (16.0f, 12.0f).withCentre (p.translated (0.0f, 3.0f)), f,
                              Colour (SkinStyle::print), juce::Justification::centred);
    };

    if (marks == "bipolar")
    {
        label (juce::String::fromUTF8 ("\xe2\x80\x93"), sweepStart - 14.0f);
        label ("0", 0.0f - 0.0001f);
        label ("+", sweepEnd + 14.0f);
    }
    else if (marks == "shapes")
    {
        for (int s = 0; s < 4; ++s)
        {
            const auto p = SkinStyle::polar (c, 35.0f, sweepStart + 100.0f * (float) s);
            SkinStyle::shapeIcon (g, s, juce::Rectangle<float> (9.0f, 6.0f).withCentre (p), Colour (SkinStyle::print), 1.1f);
        }
    }
}

void SkinPainter::drawKnobAt (juce::Graphics& g, juce::Point<float> centre, float scale, float angle)
{
    drawKnob (g, smallKnob (centre, scale), angle);
}
