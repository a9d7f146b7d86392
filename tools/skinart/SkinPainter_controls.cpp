#include "tools/skinart/SkinPainter.h"

#include "tools/skinart/SkinStyle.h"

using juce::Colour;

namespace
{
// The recessed dark field of value readouts and sliders.
void inset (juce::Graphics& g, juce::Rectangle<float> r, float corner)
{
    g.setColour (Colour (0x44ffffff));
    g.drawRoundedRectangle (r.translated (0.0f, 0.6f), corner, 0.8f); // light lip below
    g.setColour (Colour (SkinStyle::edgeDark));
    g.fillRoundedRectangle (r, corner);
    g.setGradientFill (juce::ColourGradient (Colour (0xff0b0c0e), 0, r.getY(), Colour (0xff1a1c20), 0, r.getBottom(), false));
    g.fillRoundedRectangle (r.reduced (1.0f), juce::jmax (0.0f, corner - 1.0f));
}

void arrowGlyph (juce::Graphics& g, juce::Rectangle<float> box, const juce::String& dir, juce::Colour colour)
{
    const auto c = box.getCentre();
    const float s = box.getWidth() * 0.22f;
    juce::Path p;
    if (dir == "left")       p.addTriangle (c.x - s, c.y, c.x + s * 0.7f, c.y - s, c.x + s * 0.7f, c.y + s);
    else if (dir == "right") p.addTriangle (c.x + s, c.y, c.x - s * 0.7f, c.y - s, c.x - s * 0.7f, c.y + s);
    else if (dir == "up")    p.addTriangle (c.x, c.y - s, c.x - s, c.y + s * 0.7f, c.x + s, c.y + s * 0.7f);
    else                     p.addTriangle (c.x, c.y + s, c.x - s, c.y - s * 0.7f, c.x + s, c.y - s * 0.7f);
    g.setColour (colour);
    g.fillPath (p);
}

// A small dark push button face; pressed, it sinks and darkens.
void buttonFace (juce::Graphics& g, juce::Rectangle<float> r, bool pressed, float corner)
{
    g.setColour (Colour (SkinStyle::edgeDark));
    g.fillRoundedRectangle (r, corner);
    const auto face = r.reduced (1.0f);
    if (pressed)
        g.setGradientFill (juce::ColourGradient (Colour (0xff131416), 0, face.getY(), Colour (0xff1c1e21), 0, face.getBottom(), false));
    else
        g.setGradientFill (juce::ColourGradient (Colour (0xff41454b), 0, face.getY(), Colour (0xff26292d), 0, face.getBottom(), false));
    g.fillRoundedRectangle (face, juce::jmax (0.0f, corner - 1.0f));
    if (! pressed)
    {
        g.setColour (Colour (0x30ffffff));
        g.drawHorizontalLine ((int) face.getY(), face.getX() + corner, face.getRight() - corner);
    }
}
} // namespace

// Value box: a recessed readout, rounded at its left end and in its last four columns,
// which the control also draws as the right end of shorter boxes.
void SkinPainter::valueBox (juce::Image& image, const SkinImageSpec&)
{
    juce::Graphics g (image);
    const float w = (float) image.getWidth(), h = (float) image.getHeight();
    const auto r = juce::Rectangle<float> (0.5f, 0.5f, w - 1.0f, h - 1.5f);
    inset (g, r, 3.0f);
    g.setColour (Colour (0x18ffffff));
    g.drawHorizontalLine ((int) r.getBottom() - 2, 3.0f, w - 3.0f);
}

// On/off switch LED: a round lens in a square bezel.
void SkinPainter::switchLed (juce::Image& image, const SkinImageSpec& spec)
{
    const bool lit = spec.intKey ("lit", 0) != 0;
    juce::Graphics g (image);
    const auto c = image.getBounds().toFloat().getCentre();
    g.setColour (Colour (SkinStyle::edgeDark));
    g.fillRoundedRectangle (image.getBounds().toFloat().reduced (1.5f, 1.0f), 3.0f);
    g.setGradientFill (juce::ColourGradient (Colour (0xff30343a), 0, 1, Colour (0xff17191c), 0, (float) image.getHeight(), false));
    g.fillRoundedRectangle (image.getBounds().toFloat().reduced (2.5f, 2.0f), 2.5f);
    SkinStyle::led (g, c, 5.2f, lit);
}

// Small LED: dark lens in the left 12 x 12, lit lens in the next 12 x 12 (drawn at 9.6 x 9.6).
void SkinPainter::smallLed (juce::Image& image, const SkinImageSpec& spec)
{
    const int pitch = spec.intKey ("pitch", 12);
    juce::Graphics g (image);
    for (int f = 0; f < spec.intKey ("frames", 2); ++f)
        SkinStyle::led (g, { (float) (f * pitch) + 6.0f, 6.0f }, 3.6f, f == 1);
}

// Two-frame LED: dark at frame 0, lit at frame 1.
void SkinPainter::ledPair (juce::Image& image, const SkinImageSpec& spec)
{
    const int pitch = spec.intKey ("pitch", 14);
    const auto frame = spec.sizeKey ("frame");
    juce::Graphics g (image);
    for (int f = 0; f < 2; ++f)
    {
        const juce::Point<float> c ((float) (f * pitch) + (float) frame.x * 0.5f, (float) frame.y * 0.5f);
        SkinStyle::led (g, c, juce::jmin ((float) frame.x, (float) frame.y) * 0.32f, f == 1);
    }
}

// Sequencer play switch: a rectangular key with a green LED bar.
void SkinPainter::playLed (juce::Image& image, const SkinImageSpec& spec)
{
    const int pitch = spec.intKey ("pitch", 28);
    const auto frame = spec.sizeKey ("frame");
    juce::Graphics g (image);
    for (int f = 0; f < 2; ++f)
    {
        const bool lit = f == 1;
        const auto r = juce::Rectangle<float> ((float) (f * pitch), 0.0f, (float) frame.x, (float) frame.y).reduced (0.5f);
        buttonFace (g, r, false, 3.0f);
        const auto bar = juce::Rectangle<float> (r.getX() + 6.0f, r.getY() + 5.0f, r.getWidth() - 12.0f, 4.0f);
        if (lit)
        {
            g.setColour (Colour (SkinStyle::ledGreen).withAlpha (0.35f));
            g.fillRoundedRectangle (bar.expanded (2.5f), 3.0f);
        }
        g.setColour (Colour (SkinStyle::edgeDark));
        g.fillRoundedRectangle (bar.expanded (1.0f), 2.0f);
        g.setColour (lit ? Colour (SkinStyle::ledGreen) : Colour (SkinStyle::ledGreenOff));
        g.fillRoundedRectangle (bar, 1.5f);
        if (lit)
        {
            g.setColour (Colour (0xb0ffffff));
            g.fillRoundedRectangle (bar.reduced (2.0f, 1.2f), 1.0f);
        }
        // play triangle below the bar
        const auto c = juce::Point<float> (r.getCentreX(), r.getY() + 13.5f);
        juce::Path tri;
        tri.addTriangle (c.x - 2.5f, c.y - 3.0f, c.x - 2.5f, c.y + 3.0f, c.x + 3.5f, c.y);
        g.setColour (Colour (SkinStyle::print));
        g.fillPath (tri);
    }
}

// Check box drawn as a small slide toggle: off to the left, on to the right and lit, held down
// in the middle.
void SkinPainter::checkBox (juce::Image& image, const SkinImageSpec& spec)
{
    const auto state = spec.keys["state"];
    juce::Graphics g (image);
    const auto r = image.getBounds().toFloat().reduced (0.5f);
    const bool on = state == "on";
    const bool down = state == "down";

    g.setColour (Colour (SkinStyle::edgeDark));
    g.fillRoundedRectangle (r, r.getHeight() * 0.5f);
    const auto track = r.reduced (1.0f);
    g.setColour (on ? Colour (SkinStyle::accent).darker (0.3f) : Colour (down ? 0xff101113 : 0xff202327));
    g.fillRoundedRectangle (track, track.getHeight() * 0.5f);

    const float d = track.getHeight() - 1.0f;
    const float x = on ? track.getRight() - d - 0.5f : (down ? track.getCentreX() - d * 0.5f : track.getX() + 0.5f);
    const auto knob = juce::Rectangle<float> (x, track.getY() + 0.5f, d, d);
    g.setGradientFill (juce::ColourGradient (Colour (down ? 0xff9a9fa6 : 0xffe8eaec), 0, knob.getY(),
                                             Colour (down ? 0xff6a6f75 : 0xffa3a8ae), 0, knob.getBottom(), false));
    g.fillEllipse (knob);
}

// Light grey button face, the same in every column between the two-pixel end caps, so the
// middle can be stretched. With halves=2 the face is drawn twice, squeezed into each half
// of the height, because those buttons take only the top half and stretch it.
void SkinPainter::grayButton (juce::Image& image, const SkinImageSpec& spec)
{
    const int halves = spec.intKey ("halves", 1);
    const float w = (float) image.getWidth();
    const float partH = (float) image.getHeight() / (float) halves;
    juce::Graphics g (image);
    for (int i = 0; i < halves; ++i)
    {
        const auto r = juce::Rectangle<float> (0.0f, partH * (float) i, w, partH);
        g.setColour (Colour (0xff2a2c2f));
        g.fillRoundedRectangle (r, 2.0f);
        juce::ColourGradient face (Colour (0xffe4e6e8), 0, r.getY() + 1.0f, Colour (0xffa9adb2), 0, r.getBottom() - 1.0f, false);
        face.addColour (0.5, Colour (0xffcdd0d4));
        g.setGradientFill (face);
        g.fillRoundedRectangle (r.reduced (1.0f), 1.0f);
        g.setColour (Colour (0xccffffff));
        g.fillRect (r.getX() + 2.0f, r.getY() + 1.0f, w - 4.0f, partH > 12.0f ? 1.0f : 0.5f);
    }
}

// Wide dark button of the library window, drawn at half size: the left image has the
// rounded left end and runs on to its right edge; the cap closes the right end.
void SkinPainter::libButton (juce::Image& image, const SkinImageSpec& spec)
{
    const bool left = spec.keys["part"] == "left";
    const float w = (float) image.getWidth(), h = (float) image.getHeight();
    const float corner = 10.0f;
    const auto r = left ? juce::Rectangle<float> (1.0f, 1.0f, w + corner + 4.0f, h - 2.0f)
                        : juce::Rectangle<float> (-corner - 4.0f, 1.0f, w + corner + 3.0f, h - 2.0f);
    juce::Graphics g (image);
    g.setColour (Colour (0xff050506));
    g.fillRoundedRectangle (r, corner);
    g.setGradientFill (juce::ColourGradient (Colour (0xff4a4f56), 0, 2, Colour (0xff24272b), 0, h - 2.0f, false));
    g.fillRoundedRectangle (r.reduced (2.0f), corner - 2.0f);
    g.setColour (Colour (0x38ffffff));
    g.fillRect (r.getX() + corner, 3.0f, r.getWidth() - corner * 2.0f, 2.0f);
}

// Row plate of the program lists, drawn faintly (a quarter opacity) behind each row.
void SkinPainter::gridRow (juce::Image& image, const SkinImageSpec&)
{
    juce::Graphics g (image);
    const auto r = image.getBounds().toFloat().reduced (2.0f, 3.0f);
    g.setGradientFill (juce::ColourGradient (Colour (0xff5a6068), 0, r.getY(), Colour (0xff2c3035), 0, r.getBottom(), false));
    g.fillRoundedRectangle (r, 5.0f);
    g.setColour (Colour (0xffb4bcc6));
    g.drawRoundedRectangle (r, 5.0f, 1.2f);
}

// Scroll thumb of the program lists: a light pill with grip lines.
void SkinPainter::gridThumb (juce::Image& image, const SkinImageSpec&)
{
    juce::Graphics g (image);
    const auto r = image.getBounds().toFloat().reduced (1.0f);
    const float corner = juce::jmin (r.getWidth(), r.getHeight()) * 0.45f;
    g.setColour (Colour (0xff0a0b0c));
    g.fillRoundedRectangle (r.expanded (0.5f), corner);
    g.setGradientFill (juce::ColourGradient (Colour (0xffd7dbe0), r.getX(), 0, Colour (0xff8d939a), r.getRight(), 0, false));
    g.fillRoundedRectangle (r.reduced (0.5f), corner);
    const float cy = r.getCentreY();
    for (int i = -1; i <= 1; ++i)
    {
        g.setColour (Colour (0x66000000));
        g.fillRect (r.getX() + r.getWidth() * 0.25f, cy + (float) i * 4.0f - 0.5f, r.getWidth() * 0.5f, 1.0f);
    }
}

// Graphite bar of the front panel's scroll bar; only a thin column of it is stretched over
// the bar and its thumb, so it varies only from top to bottom.
void SkinPainter::scrollSilver (juce::Image& image, const SkinImageSpec&)
{
    SkinStyle::brushed (image, image.getBounds(), Colour (0xff3c4046), Colour (0xff222428), 11, true);
    juce::Graphics g (image);
    const float w = (float) image.getWidth();
    g.setColour (Colour (0xff5c6169));
    g.drawHorizontalLine (0, 0.0f, w);
    g.setColour (Colour (0xff0c0d0e));
    g.drawHorizontalLine (13, 0.0f, w);
    g.drawHorizontalLine (image.getHeight() - 1, 0.0f, w);
}

// Arrow buttons of the image scroll bar: normal at x 0, pressed at x 16.
void SkinPainter::scrollArrow (juce::Image& image, const SkinImageSpec& spec)
{
    const auto frame = spec.sizeKey ("frame");
    const int pitch = spec.intKey ("pitch", 16);
    juce::Graphics g (image);
    for (int f = 0; f < 2; ++f)
    {
        const auto r = juce::Rectangle<float> ((float) (f * pitch), 0.0f, (float) frame.x, (float) frame.y).reduced (0.5f);
        buttonFace (g, r, f == 1, 2.5f);
        arrowGlyph (g, r.translated (0.0f, f == 1 ? 0.5f : 0.0f), spec.keys["dir"], Colour (f == 1 ? 0xffb8c0c8 : 0xffdde2e7));
    }
}

// Thumb of the image scroll bar.
void SkinPainter::scrollThumb (juce::Image& image, const SkinImageSpec&)
{
    juce::Graphics g (image);
    const bool horizontal = image.getWidth() > image.getHeight();
    const auto r = image.getBounds().toFloat().reduced (1.0f);
    g.setColour (Colour (0xff050506));
    g.fillRoundedRectangle (r.expanded (0.5f), 4.0f);
    g.setGradientFill (horizontal ? juce::ColourGradient (Colour (0xff9ea4ab), 0, r.getY(), Colour (0xff5d6369), 0, r.getBottom(), false)
                                  : juce::ColourGradient (Colour (0xff9ea4ab), r.getX(), 0, Colour (0xff5d6369), r.getRight(), 0, false));
    g.fillRoundedRectangle (r.reduced (0.5f), 3.5f);
    const auto c = r.getCentre();
    for (int i = -1; i <= 1; ++i)
    {
        g.setColour (Colour (0x80000000));
        if (horizontal)
            g.fillRect (c.x + (float) i * 4.0f - 0.5f, r.getY() + 4.0f, 1.0f, r.getHeight() - 8.0f);
        else
            g.fillRect (r.getX() + 4.0f, c.y + (float) i * 4.0f - 0.5f, r.getWidth() - 8.0f, 1.0f);
    }
}

// Delay slider: arrow buttons in the end 18 columns, and between them the filled track that
// the slider shows up to its value. The pressed image differs only in the arrow buttons.
void SkinPainter::rateSlider (juce::Image& image, const SkinImageSpec& spec)
{
    const bool pressed = spec.intKey ("pressed", 0) != 0;
    const float w = (float) image.getWidth(), h = (float) image.getHeight();
    juce::Graphics g (image);
    g.fillAll (Colour (0xff0b0c0d));

    const auto track = juce::Rectangle<float> (18.0f, 1.0f, w - 36.0f, h - 2.0f);
    juce::ColourGradient fill (Colour (0xff2d8fb4), 0, track.getY(), Colour (0xff145068), 0, track.getBottom(), false);
    g.setGradientFill (fill);
    g.fillRect (track);
    g.setColour (Colour (0x50ffffff));
    g.drawHorizontalLine ((int) track.getY(), track.getX(), track.getRight());

    for (int side = 0; side < 2; ++side)
    {
        const auto r = juce::Rectangle<float> (side == 0 ? 0.0f : w - 18.0f, 0.0f, 18.0f, h).reduced (0.5f);
        buttonFace (g, r, pressed, 2.5f);
        arrowGlyph (g, r.translated (0.0f, pressed ? 0.5f : 0.0f), side == 0 ? "left" : "right",
                    pressed ? Colour (SkinStyle::accent) : Colour (0xffdde2e7));
    }
}

// Zoom readout with the resize grip at its right end; the percentage is written in black on
// the light left part.
void SkinPainter::cornerButton (juce::Image& image, const SkinImageSpec&)
{
    juce::Graphics g (image);
    const float w = (float) image.getWidth(), h = (float) image.getHeight();
    const auto r = juce::Rectangle<float> (0.5f, 0.5f, w - 1.0f, h - 1.0f);
    g.setColour (Colour (0xff1a1b1d));
    g.fillRoundedRectangle (r, 2.5f);
    g.setGradientFill (juce::ColourGradient (Colour (0xffdfe2e5), 0, 1, Colour (0xffa6abb1), 0, h - 1.0f, false));
    g.fillRoundedRectangle (r.reduced (1.0f).withWidth (36.0f), 1.5f);

    auto grip = juce::Image (image.getFormat(), 14, 14, true);
    cornerGrip (grip, SkinImageSpec());
    g.drawImageAt (grip, (int) w - 14, 0);
}

// Up-down resize grip.
void SkinPainter::cornerGrip (juce::Image& image, const SkinImageSpec&)
{
    juce::Graphics g (image);
    const auto r = image.getBounds().toFloat().reduced (0.5f);
    buttonFace (g, r, false, 2.5f);
    for (int i = 0; i < 3; ++i)
    {
        const float y = 4.0f + (float) i * 3.0f;
        g.setColour (Colour (0xff0b0c0d));
        g.fillRect (3.5f, y, r.getWidth() - 6.0f, 1.0f);
        g.setColour (Colour (0x50ffffff));
        g.fillRect (3.5f, y + 1.0f, r.getWidth() - 6.0f, 0.8f);
    }
}

// Window buttons, 16 x 17 each at x 0 (close), 18 (minimise) and 34 (full screen): quiet grey
// at rest, coloured with their sign when lit.
void SkinPainter::windowButtons (juce::Image& image, const SkinImageSpec& spec)
{
    const bool lit = spec.intKey ("lit", 0) != 0;
    const float xs[] = { 0.0f, 18.0f, 34.0f };
    const juce::uint32 colours[] = { 0xffe5483c, 0xffe8b23a, 0xff3fbf5a };
    juce::Graphics g (image);
    for (int i = 0; i < 3; ++i)
    {
        const auto c = juce::Point<float> (xs[i] + 8.0f, 8.5f);
        const auto disc = juce::Rectangle<float> (12.0f, 12.0f).withCentre (c);
        g.setColour (Colour (SkinStyle::edgeDark));
        g.fillEllipse (disc.expanded (1.0f));
        const auto base = lit ? Colour (colours[i]) : Colour (0xff3d4146);
        g.setGradientFill (juce::ColourGradient (base.brighter (0.3f), c.x, disc.getY(), base.darker (0.3f), c.x, disc.getBottom(), false));
        g.fillEllipse (disc);
        if (! lit)
            continue;
        g.setColour (Colour (0xcc1a0a08));
        const float s = 2.8f;
        if (i == 0)
        {
            g.drawLine (c.x - s, c.y - s, c.x + s, c.y + s, 1.5f);
            g.drawLine (c.x - s, c.y + s, c.x + s, c.y - s, 1.5f);
        }
        else
        {
            g.drawLine (c.x - s, c.y, c.x + s, c.y, 1.5f);
            if (i == 2)
                g.drawLine (c.x, c.y - s, c.x, c.y + s, 1.5f);
        }
    }
}

// Close box of the globals window, drawn at half size on the dark window.
void SkinPainter::closeBox (juce::Image& image, const SkinImageSpec&)
{
    juce::Graphics g (image);
    const auto r = image.getBounds().toFloat().reduced (1.5f);
    g.setColour (Colour (0xff457089));
    g.fillEllipse (r);
    g.setColour (Colour (0xff0d1114));
    g.fillEllipse (r.reduced (2.5f));
    const auto c = r.getCentre();
    const float s = 6.5f;
    g.setColour (Colour (0xffe6edf2));
    g.drawLine (c.x - s, c.y - s, c.x + s, c.y + s, 3.2f);
    g.drawLine (c.x - s, c.y + s, c.x + s, c.y - s, 3.2f);
}
