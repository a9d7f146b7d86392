#include "tools/skinart/SkinPainter.h"

#include "tools/skinart/SkinStyle.h"

#include <cmath>

using juce::Colour;

// A soft shadow cast downwards by a bar above it: dense at the top, gone at the bottom,
// a little lighter towards both ends.
void SkinPainter::screenShadow (juce::Image& image, const SkinImageSpec&)
{
    const int w = image.getWidth(), h = image.getHeight();
    juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < h; ++y)
    {
        const float t = (float) y / (float) (h - 1);
        const float fall = std::pow (1.0f - t, 2.2f);
        for (int x = 0; x < w; ++x)
        {
            const float u = std::abs ((float) x / (float) (w - 1) * 2.0f - 1.0f);
            const float ends = 1.0f - 0.35f * std::pow (u, 6.0f);
            data.setPixelColour (x, y, juce::Colours::black.withAlpha (0.62f * fall * ends));
        }
    }
}

// Ivory key lit from above: the top lies in the shadow of the panel lip; a pressed key
// sinks, so that shadow reaches further down and the front lip shortens.
void SkinPainter::whiteKey (juce::Image& image, const SkinImageSpec& spec)
{
    const bool pressed = spec.intKey ("pressed", 0) != 0;
    const float w = (float) image.getWidth(), h = (float) image.getHeight();
    juce::Graphics g (image);

    g.fillAll (Colour (0xff0c0c0d)); // the gap between keys

    const auto body = juce::Rectangle<float> (0.5f, 0.0f, w - 1.5f, h - 0.5f);
    juce::Path key;
    key.addRoundedRectangle (body.getX(), body.getY(), body.getWidth(), body.getHeight(), 2.5f, 2.5f,
                             false, false, true, true);

    const Colour top = pressed ? Colour (0xffd9d6cf) : Colour (0xfff4f1ea);
    const Colour bottom = pressed ? Colour (0xffc9c5bc) : Colour (0xffe6e2d9);
    g.setGradientFill (juce::ColourGradient (top, 0, 0, bottom, 0, h, false));
    g.fillPath (key);

    // Side shading gives the key its thickness.
    juce::ColourGradient sides (Colour (0x22000000), body.getX(), 0, Colour (0x00000000), body.getX() + 4.0f, 0, false);
    g.setGradientFill (sides);
    g.fillRect (body.withWidth (4.0f));
    juce::ColourGradient right (Colour (0x00000000), body.getRight() - 3.0f, 0, Colour (0x30000000), body.getRight(), 0, false);
    g.setGradientFill (right);
    g.fillRect (body.withLeft (body.getRight() - 3.0f));

    // Shadow under the panel lip.
    const float shadow = pressed ? 22.0f : 12.0f;
    g.setGradientFill (juce::ColourGradient (Colour (pressed ? 0x80000000 : 0x66000000), 0, 0,
                                             Colour (0x00000000), 0, shadow, false));
    g.fillRect (body.withHeight (shadow));

    // Front lip of the key.
    const float lip = pressed ? 3.0f : 7.0f;
    juce::Path front;
    front.addRoundedRectangle (body.getX(), h - lip - 0.5f, body.getWidth(), lip, 2.5f, 2.5f, false, false, true, true);
    g.setGradientFill (juce::ColourGradient (Colour (0xffd8d3c8), 0, h - lip, Colour (0xffa9a397), 0, h, false));
    g.fillPath (front);
    g.setColour (Colour (0x40ffffff));
    g.drawHorizontalLine ((int) (h - lip - 1.0f), body.getX() + 1.0f, body.getRight() - 1.0f);
}

// Glossy black key: a bevelled body with a lighter top face; pressed, the face tilts away
// and catches less light.
void SkinPainter::blackKey (juce::Image& image, const SkinImageSpec& spec)
{
    const bool pressed = spec.intKey ("pressed", 0) != 0;
    const float w = (float) image.getWidth(), h = (float) image.getHeight();
    juce::Graphics g (image);

    juce::Path body;
    body.addRoundedRectangle (0.0f, 0.0f, w, h, 2.0f, 2.0f, false, false, true, true);
    g.setColour (Colour (0xff050506));
    g.fillPath (body);

    const float bevel = 2.0f;
    const float frontH = pressed ? 4.0f : 9.0f;
    const auto faceArea = juce::Rectangle<float> (bevel, 0.0f, w - bevel * 2.0f, h - frontH);
    juce::Path face;
    face.addRoundedRectangle (faceArea.getX(), faceArea.getY(), faceArea.getWidth(), faceArea.getHeight(), 1.5f, 1.5f,
                              false, false, true, true);
    const Colour faceTop = pressed ? Colour (0xff1d1e21) : Colour (0xff2b2d31);
    const Colour faceBottom = pressed ? Colour (0xff111214) : Colour (0xff17181a);
    g.setGradientFill (juce::ColourGradient (faceTop, 0, 0, faceBottom, 0, faceArea.getBottom(), false));
    g.fillPath (face);

    // A soft reflection along the middle of the face, strongest towards the front.
    const auto shine = faceArea.reduced (faceArea.getWidth() * 0.3f, 0.0f).withTrimmedTop (h * 0.3f).withTrimmedBottom (3.0f);
    g.setGradientFill (juce::ColourGradient (Colour (0x00ffffff), 0, shine.getY(),
                                             Colour (pressed ? 0x12ffffff : 0x26ffffff), 0, shine.getBottom(), false));
    g.fillRoundedRectangle (shine, shine.getWidth() * 0.5f);

    // Front bevel catching the light.
    g.setGradientFill (juce::ColourGradient (Colour (0xff3a3c40), 0, h - frontH, Colour (0xff0a0a0b), 0, h, false));
    juce::Path front;
    front.addRoundedRectangle (bevel * 0.5f, h - frontH, w - bevel, frontH, 2.0f, 2.0f, false, false, true, true);
    g.fillPath (front);

    // The top sits under the panel lip.
    g.setGradientFill (juce::ColourGradient (Colour (0x99000000), 0, 0, Colour (0x00000000), 0, pressed ? 16.0f : 9.0f, false));
    g.fillRect (0.0f, 0.0f, w, pressed ? 16.0f : 9.0f);
}

// The keyboard panel's top strip: stretched sideways over the whole panel, so it varies only
// from top to bottom. A grip ridge at the top, a calm band for the status text.
void SkinPainter::keyboardTop (juce::Image& image, const SkinImageSpec&)
{
    const int w = image.getWidth(), h = image.getHeight();
    SkinStyle::brushed (image, image.getBounds(), Colour (0xff2a2d31), Colour (0xff1b1d20), 7, true);
    juce::Graphics g (image);
    g.setColour (Colour (0xff4d525a));
    g.drawHorizontalLine (0, 0.0f, (float) w);
    g.setColour (Colour (0xff34383e));
    g.drawHorizontalLine (1, 0.0f, (float) w);
    g.setColour (Colour (0xff08090a));
    g.drawHorizontalLine (h - 1, 0.0f, (float) w);
    g.setColour (Colour (0x22ffffff));
    g.drawHorizontalLine (h - 2, 0.0f, (float) w);
}

// The recess a wheel turns in. The wheel sits left in it (one unit from the left edge, eleven
// from the right), so the right part of the picture is the shadow it throws.
void SkinPainter::wheelBevel (juce::Image& image, const SkinImageSpec&)
{
    const float w = (float) image.getWidth(), h = (float) image.getHeight();
    juce::Graphics g (image);
    const float sx = w / 43.0f, sy = h / 116.0f; // picture pixels per drawn unit
    const auto slot = juce::Rectangle<float> (0.0f, 0.0f, 33.0f * sx, h).reduced (0.5f);

    // Shadow thrown to the right.
    for (int i = 0; i < 10; ++i)
    {
        const float grow = (float) i * 1.8f;
        g.setColour (juce::Colours::black.withAlpha (0.06f));
        g.fillRoundedRectangle (slot.withWidth (slot.getWidth() + grow).translated (2.0f, 2.0f), 6.0f);
    }

    g.setColour (Colour (0xff070708));
    g.fillRoundedRectangle (slot, 6.0f);
    juce::ColourGradient inner (Colour (0xff000000), 0, slot.getY(), Colour (0xff16181b), 0, slot.getBottom(), false);
    inner.addColour (0.5, Colour (0xff0b0c0d));
    g.setGradientFill (inner);
    g.fillRoundedRectangle (slot.reduced (2.0f), 5.0f);

    // Rim: dark above, catching light below.
    g.setGradientFill (juce::ColourGradient (Colour (0xff000000), 0, slot.getY(), Colour (0xff5a5f66), 0, slot.getBottom(), false));
    g.drawRoundedRectangle (slot, 6.0f, 2.0f);
    juce::ignoreUnused (sy);
}

// Pitch and modulation wheel: a ribbed rubber cylinder seen from the front, with a white
// marker that climbs as the frame index grows (frame 0 is the wheel pulled fully down).
void SkinPainter::wheel (juce::Image& image, const SkinImageSpec& spec)
{
    const int frames = spec.intKey ("frames", 1);
    const int pitch = spec.intKey ("pitch", image.getWidth());
    const auto frame = spec.sizeKey ("frame");
    const float fh = (float) frame.y;
    const float cy = fh * 0.5f;
    const float radius = fh * 0.47f;
    const float left = 5.0f, right = 49.0f; // inside the columns every frame owns alone

    juce::Graphics g (image);
    for (int f = 0; f < frames; ++f)
    {
        const float x0 = (float) (f * pitch);
        const float rotation = juce::jmap ((float) f, 0.0f, (float) (frames - 1), -62.0f, 62.0f);
        const auto body = juce::Rectangle<float> (x0 + left, cy - radius, right - left, radius * 2.0f);

        // Cylinder shading: bright where it faces the viewer.
        juce::ColourGradient shade (Colour (0xff050506), 0, body.getY(), Colour (0xff050506), 0, body.getBottom(), false);
        shade.addColour (0.22, Colour (0xff2c2f34));
        shade.addColour (0.45, Colour (0xff4b4f56));
        shade.addColour (0.62, Colour (0xff3a3e44));
        shade.addColour (0.85, Colour (0xff1a1c1f));
        g.setGradientFill (shade);
        g.fillRoundedRectangle (body, 4.0f);

        // Ribs every 9 degrees, turning with the wheel and crowding towards the ends.
        for (float phi = -180.0f; phi < 180.0f; phi += 9.0f)
        {
            const float a = juce::degreesToRadians (phi + rotation);
            if (std::cos (a) < 0.12f)
                continue;
            const float y = cy - radius * std::sin (a);
            const float facing = std::cos (a);
            g.setColour (Colour (0xff000000).withAlpha (0.7f * facing));
            g.fillRect (body.getX() + 2.0f, y - 0.9f, body.getWidth() - 4.0f, 1.2f);
            g.setColour (Colour (0xffffffff).withAlpha (0.16f * facing));
            g.fillRect (body.getX() + 2.0f, y + 0.5f, body.getWidth() - 4.0f, 0.8f);
        }

        // Marker stripe at the wheel's zero, seen at its turned position.
        {
            const float a = juce::degreesToRadians (rotation);
            const float y = cy - radius * std::sin (a);
            const float thick = 5.0f * std::cos (a);
            g.setColour (Colour (0xfff4f4f4));
            g.fillRoundedRectangle (body.getX() + 3.0f, y - thick * 0.5f, body.getWidth() - 6.0f, thick, 1.5f);
        }

        // Side walls of the cylinder.
        juce::ColourGradient walls (Colour (0xcc000000), body.getX(), 0, Colour (0x00000000), body.getX() + 8.0f, 0, false);
        g.setGradientFill (walls);
        g.fillRect (body.withWidth (8.0f));
        juce::ColourGradient wallsR (Colour (0x00000000), body.getRight() - 8.0f, 0, Colour (0xcc000000), body.getRight(), 0, false);
        g.setGradientFill (wallsR);
        g.fillRect (body.withLeft (body.getRight() - 8.0f));
    }
}

// A miniature of all 128 notes, 25 pixels to the octave, for choosing the lowest key.
void SkinPainter::octaveStrip (juce::Image& image, const SkinImageSpec&)
{
    const float h = (float) image.getHeight();
    const float whiteW = 25.0f / 7.0f;
    juce::Graphics g (image);
    g.fillAll (Colour (0xff0b0c0d));

    static const int whiteOf[] = { 0, 2, 4, 5, 7, 9, 11 };
    static const float blackAt[] = { 1.0f, 2.0f, 4.0f, 5.0f, 6.0f }; // after white key n
    static const int blackNote[] = { 1, 3, 6, 8, 10 };

    for (int octave = 0; octave <= 10; ++octave)
        for (int k = 0; k < 7; ++k)
        {
            if (octave * 12 + whiteOf[k] > 127)
                continue;
            const float x = 25.0f * (float) octave + whiteW * (float) k;
            const auto key = juce::Rectangle<float> (x + 0.3f, 1.0f, whiteW - 0.6f, h - 2.0f);
            g.setGradientFill (juce::ColourGradient (Colour (0xffe9e6df), 0, 1, Colour (0xffbdb8ae), 0, h, false));
            g.fillRect (key);
        }

    for (int octave = 0; octave <= 10; ++octave)
        for (int k = 0; k < 5; ++k)
        {
            if (octave * 12 + blackNote[k] > 127)
                continue;
            const float x = 25.0f * (float) octave + whiteW * blackAt[k] - whiteW * 0.3f;
            g.setColour (Colour (0xff141517));
            g.fillRect (x, 1.0f, whiteW * 0.6f, h * 0.6f);
        }

    // C markers help reading the octaves.
    for (int octave = 0; octave <= 10; ++octave)
    {
        g.setColour (Colour (0xff39c0f2).withAlpha (0.8f));
        g.fillRect (25.0f * (float) octave + 0.8f, h - 4.0f, whiteW - 1.6f, 1.6f);
    }
}

// The little readout behind the velocity value.
void SkinPainter::velocityLabel (juce::Image& image, const SkinImageSpec&)
{
    juce::Graphics g (image);
    const auto r = image.getBounds().toFloat().reduced (0.5f);
    g.setColour (Colour (0xff060708));
    g.fillRoundedRectangle (r, 2.5f);
    g.setGradientFill (juce::ColourGradient (Colour (0xff0d1418), 0, 0, Colour (0xff101a1f), 0, r.getBottom(), false));
    g.fillRoundedRectangle (r.reduced (1.0f), 2.0f);
    g.setColour (Colour (0xff3a4047));
    g.drawRoundedRectangle (r, 2.5f, 0.8f);
}
