/*
 * Tests that check how HdsCont plans and paints itself: which knob frame a value picks, where each
 * image and text step lands at scale 1 and 0.75, where the LEDs go, and what shows for values with
 * no picture. Most tests render through a DrawRig and read the control's plan back through
 * drawPlan(), split into image steps and text steps. They also decode rendered pixels with
 * TestSkins into a skin slot and frame. This checks that the plan and the painted result agree.
 */
#include "kit/HdsCont.h"

#include "engine/MidiCntrState.h"
#include "engine/paramClass.h"
#include "tests/support/GuiRig.h"
#include "tests/support/KitRig.h"
#include "tests/support/TestSkins.h"

#include <gtest/gtest.h>

using namespace vemora::test;
using TestSkins::Frame;

namespace
{
struct DrawRig
{
    // Loading the test skins into the engine's skin images makes every rendered pixel decodable by
    // TestSkins back into the slot and frame it came from.
    DrawRig() { TestSkins::load (processor.getEngine().skinImages); }

    // Each call replaces control, so any drawPlan() read after a second render in the same test
    // describes only the newest control.
    juce::Image render (int p, int value, float scale = 1.0f)
    {
        // The value is set before the control is made, so the new control is built while the
        // processor already holds it.
        processor.setValue (p, value);
        control = makeControl (processor, p, scale);
        // At the origin, the dest rectangles in the plan and the pixel coordinates of the rendered
        // image share one origin and can be compared directly.
        control->setTopLeftPosition (0, 0);
        return renderComponent (*control);
    }

    FakeProcessor processor;
    std::unique_ptr<HdsCont> control;
};

// The slot and frame that a lit LED pixel decodes to; tests compare decoded pixels against it to
// tell lit from unlit.
const Frame litLed { 6, 1 };

juce::Rectangle<int> rect (int x, int y, int w, int h) { return { x, y, w, h }; }

// The image steps of a plan, as (slot, source, dest).
std::vector<HdsCont::DrawStep> imageSteps (const HdsCont& c)
{
    // Plan order is kept, so steps[0] is painted before steps[1]. A later step can cover an
    // earlier one, as the knob covers the LED in the octave test.
    std::vector<HdsCont::DrawStep> steps;
    for (const auto& s : c.drawPlan())
        if (s.kind == HdsCont::DrawStep::Kind::image)
            steps.push_back (s);
    return steps;
}

std::vector<HdsCont::DrawStep> textSteps (const HdsCont& c)
{
    // Same filter as imageSteps, keeping text steps in plan order.
    std::vector<HdsCont::DrawStep> steps;
    for (const auto& s : c.drawPlan())
        if (s.kind == HdsCont::DrawStep::Kind::text)
            steps.push_back (s);
    return steps;
}

bool isBlank (const juce::Image& image)
{
    // True only when every pixel is fully transparent; a 0-by-0 image also counts as blank. Used
    // where a value should draw nothing.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;
    return true;
}
} // namespace

TEST (HdsContDraw, KnobFrameTable)
{
    // knobFrame maps value within minimum..maximum onto frames 0..60. For example, 64 of 127 gives
    // 32, and 2 of 4 gives 32 too. The top frame is reached early: 119 already gives 60 while 118
    // gives 59. A range of zero, as in 5 of 5..5, gives 0.
    struct Case { int value, minimum; float maximum; int frame; };
    const Case cases[] = {
        { 0, 0, 127, 0 }, { 64, 0, 127, 32 }, { 127, 0, 127, 60 },
        { 119, 0, 127, 60 }, { 118, 0, 127, 59 },  // the last frame comes at about 93 %
        { 1023, 0, 1023, 60 }, { 0, 0, 4, 0 }, { 2, 0, 4, 32 },
        { 5, 5, 5, 0 },                             // no range: as at the minimum
    };
    for (const auto& c : cases)
        EXPECT_EQ (HdsCont::knobFrame (c.value, c.minimum, c.maximum), c.frame) << c.value << "/" << c.maximum;
}

TEST (HdsContDraw, KnobFramesAndPlacesAtBothScales)
{
    // Source x is frame times the frame width of the slot: 120 px for slot 1 (cutoff) and 70 px
    // for slot 2. The 0.75 rows scale and truncate the scale-1 dest: 16→12, 2→1.5→1, 52→39.
    struct Case { int p, value; float scale; Frame frame; juce::Rectangle<int> dest; };
    const Case cases[] = {
        { 23, 0, 1.0f, { 2, 0 }, rect (16, 2, 52, 52) },     // width 72: ((72 - 46) / 2) + 3
        { 23, 64, 1.0f, { 2, 32 }, rect (16, 2, 52, 52) },
        { 23, 127, 1.0f, { 2, 60 }, rect (16, 2, 52, 52) },
        { 23, 64, 0.75f, { 2, 32 }, rect (12, 1, 39, 39) },
        { 27, 1023, 1.0f, { 1, 59 }, rect (12, 15, 96, 94) }, // cutoff, width 116, never past 59
        { 27, 0, 0.75f, { 1, 0 }, rect (9, 11, 72, 70) },
    };
    for (const auto& c : cases)
    {
        // A fresh rig per case keeps one case's control and values from reaching the next.
        DrawRig rig;
        const auto image = rig.render (c.p, c.value, c.scale);
        const auto steps = imageSteps (*rig.control);
        ASSERT_EQ (steps.size(), 1u);
        EXPECT_EQ (steps[0].dest, c.dest) << c.p << " " << c.value;
        EXPECT_EQ (steps[0].source.getX(), c.frame.frame * (c.frame.slot == 1 ? 120 : 70));
        // The drawn frame covers its place (a scaled copy may blend its outermost pixels).
        const auto drawn = TestSkins::boundsOf (image, c.frame);
        // The two checks bound the drawn area: never larger than dest, and at most one pixel short
        // of dest on each side.
        EXPECT_TRUE (drawn.expanded (1).contains (c.dest) && c.dest.contains (drawn)) << c.p << " " << c.value << " " << drawn.toString();
    }
}

TEST (HdsContDraw, KnobValueTextsAndName)
{
    // At scale 1 a knob's value text is ParamCaption of caption type 0 at 11 px, in a strip 18
    // high below the artwork.
    DrawRig rig;
    rig.render (23, 64);
    auto texts = textSteps (*rig.control);
    ASSERT_EQ (texts.size(), 1u);
    EXPECT_EQ (texts[0].text, paramClass::ParamCaption (0, 64));
    EXPECT_EQ (texts[0].dest, rect (0, 40, 70, 18));
    EXPECT_EQ (texts[0].fontHeight, 11.0f);

    rig.render (47, 10, 0.75f); // an effect knob draws its own name, as the effect type has it
    // The flag is changed after rendering. The test relies on drawPlan() reflecting the control's
    // current fields when it is read, and the name then comes as a second text step.
    rig.control->nameOnArtwork = false;
    texts = textSteps (*rig.control);
    ASSERT_EQ (texts.size(), 2u);
    EXPECT_EQ (texts[1].text, rig.processor.descriptorShortName (47));
    EXPECT_EQ (texts[1].dest, rect (0, 37, 60, 13));
    EXPECT_EQ (texts[1].fontHeight, 9.0f);

    // The cutoff knob's text spans its full width of 116, at y 60.
    rig.render (27, 1023);
    texts = textSteps (*rig.control);
    ASSERT_EQ (texts.size(), 1u);
    EXPECT_EQ (texts[0].dest, rect (0, 60, 116, 18));
}

TEST (HdsContDraw, OctaveKnobFramesAndLeds)
{
    // The LED is 9.6 pixels at scale 1, truncated to 9 like every size; 7 at 0.75.
    struct Case { int value; int sourceX; int ledX, ledY; };
    const Case cases[] = { { 0, 1260, 11, 29 }, { 1, 1750, 22, 18 }, { 2, 2170, 37, 14 },
                           { 3, 2590, 52, 18 }, { 4, 3010, 64, 29 } };
    for (const float scale : { 1.0f, 0.75f })
    {
        for (const auto& c : cases)
        {
            DrawRig rig;
            const auto image = rig.render (0, c.value, scale);
            // sc truncates as the control does: 9.6 gives 9, 9.6 × 0.75 = 7.2 gives 7, and 21 ×
            // 0.75 = 15.75 gives 15.
            const auto sc = [scale] (float v) { return (int) (v * scale); };
            const juce::Rectangle<int> led (sc ((float) c.ledX), sc ((float) c.ledY), sc (9.6f), sc (9.6f));
            EXPECT_EQ (led.getWidth(), scale == 1.0f ? 9 : 7);

            const auto steps = imageSteps (*rig.control);
            ASSERT_EQ (steps.size(), 2u);
            EXPECT_EQ (steps[0].slot, 6);
            EXPECT_EQ (steps[0].source, rect (12, 0, 12, 12));
            EXPECT_EQ (steps[0].dest, led);
            EXPECT_EQ (steps[1].source, rect (c.sourceX, 0, 52, 52));
            EXPECT_EQ (steps[1].dest, rect (sc (21), sc (28), sc (52), sc (52)));

            // The knob is drawn over the LED; the LED's visible corner sits where it belongs.
            EXPECT_EQ (TestSkins::decode (pixelAt (image, steps[1].dest.getCentreX(), steps[1].dest.getCentreY())),
                       (Frame { 2, c.sourceX / 70 }));
            // Only LEDs above the knob's top edge at y 28 show a corner. At those, the pixel just
            // inside the top-left corner is lit and a pixel just below the bottom edge is not.
            if (c.ledY < 28)
            {
                EXPECT_EQ (TestSkins::decode (pixelAt (image, led.getX() + 1, led.getY() + 1)), litLed) << c.value;
                EXPECT_NE (TestSkins::decode (pixelAt (image, led.getX() + 1, led.getBottom() + 1)), litLed);
            }
        }
    }
}

TEST (HdsContDraw, LedIsNinePixelsAtScaleOne)
{
    DrawRig rig;
    // The pixel one past the right edge, (32, 48), and the row one past the bottom, (27, 53), must
    // hold no skin pixel. This proves the LED is truncated to 9 pixels, not rounded up to 10.
    const auto image = rig.render (67, 2); // LFO shape: the LED alone at (23, 44)
    const auto drawn = TestSkins::boundsOf (image, litLed);
    EXPECT_EQ (imageSteps (*rig.control)[0].dest, rect (23, 44, 9, 9));
    // The drawn area may lose edge pixels to blending, hence the lower limit of 7 rather than
    // exactly 9.
    EXPECT_TRUE (rect (23, 44, 9, 9).contains (drawn) && drawn.getWidth() >= 7) << drawn.toString();
    EXPECT_EQ (TestSkins::decode (pixelAt (image, 32, 48)), std::nullopt); // a tenth pixel would be here
    EXPECT_EQ (TestSkins::decode (pixelAt (image, 27, 53)), std::nullopt);
}

TEST (HdsContDraw, ArpeggiatorColumns)
{
    // p, value: knob source x (-1: nothing drawn), LED y (-1: none), text shown.
    struct Case { int p, value; int sourceX; int ledY; };
    // Parameter 220's knob frames are 1, 30 and 59 (source x / 70), with its LED moving up the
    // column. Parameter 221 shows frame 1 at value 0 with no LED or text. A value past the last
    // row draws nothing at all.
    const Case cases[] = {
        { 220, 0, 70, 41 }, { 220, 1, 2100, 24 }, { 220, 2, 4130, 7 }, { 220, 3, -1, -1 },
        { 221, 0, 70, -1 }, { 221, 1, 1400, 41 }, { 221, 2, 2800, 24 }, { 221, 3, 4130, 7 }, { 221, 4, -1, -1 },
    };
    for (const auto& c : cases)
    {
        DrawRig rig;
        const auto image = rig.render (c.p, c.value);
        const auto steps = imageSteps (*rig.control);
        const auto texts = textSteps (*rig.control);
        if (c.sourceX < 0)
        {
            EXPECT_TRUE (isBlank (image)) << c.p << " " << c.value;
            continue;
        }
        ASSERT_GE (steps.size(), 1u);
        EXPECT_EQ (steps[0].source, rect (c.sourceX, 0, 52, 52));
        EXPECT_EQ (steps[0].dest, rect (31, 2, 52, 52)); // width 100: ((100 - 50) / 2) + 6
        // Point (57, 28) is the centre of the 52 by 52 knob at (31, 2), so it must decode to the
        // chosen frame.
        EXPECT_EQ (TestSkins::decode (pixelAt (image, 57, 28)), (Frame { 2, c.sourceX / 70 }));
        if (c.ledY < 0)
        {
            EXPECT_EQ (steps.size(), 1u);
            EXPECT_TRUE (texts.empty());
            continue;
        }
        ASSERT_EQ (steps.size(), 2u);
        // LEDs sit in a column at x 15. The sampled pixel, 4 in from the LED's corner, lies inside
        // it.
        EXPECT_EQ (steps[1].dest, rect (15, c.ledY, 9, 9));
        EXPECT_EQ (TestSkins::decode (pixelAt (image, 19, c.ledY + 4)), litLed);
        ASSERT_EQ (texts.size(), 1u);
        // The caption comes from the control's own captionType, so the test does not hard-code the
        // text.
        EXPECT_EQ (texts[0].text, paramClass::ParamCaption (rig.control->captionType, c.value));
        EXPECT_EQ (texts[0].dest, rect (0, 46, 100, 18));
    }
}

TEST (HdsContDraw, RoutingSelectorLeds)
{
    struct Case { int value; std::vector<int> litRows; };
    // Each routing value lights one row of the upper three (10, 28, 46) and one of the lower three
    // (95, 112, 130). Value 3 lights none.
    const Case cases[] = { { 0, { 10, 95 } }, { 1, { 28, 112 } }, { 2, { 28, 130 } }, { 3, {} } };
    const int allRows[] = { 10, 28, 46, 95, 112, 130 };
    for (const auto& c : cases)
    {
        DrawRig rig;
        const auto image = rig.render (107, c.value);
        // A slot-5 image sits at (2, 150) for every value.
        EXPECT_EQ (TestSkins::boundsOf (image, { 5, 0 }), rect (2, 150, 21, 19)) << c.value;
        for (const int row : allRows)
        {
            const bool lit = std::find (c.litRows.begin(), c.litRows.end(), row) != c.litRows.end();
            // Sampling 4 pixels below each row's top checks every row, so unlit rows are proven
            // dark too.
            EXPECT_EQ (TestSkins::decode (pixelAt (image, 32, row + 4)) == litLed, lit) << c.value << " row " << row;
        }
    }
}

TEST (HdsContDraw, ValueBoxStripAndText)
{
    struct Case { float scale; juce::Rectangle<int> strip, cap; float font; };
    // The strip is planned 200 wide although the control is 74 wide. The cap is placed at the
    // control's right edge: 74 - 4 = 70 at scale 1; at 0.75, 74 × 0.75 = 55.5 truncates to 55, and
    // 55 - 3 = 52.
    const Case cases[] = {
        { 1.0f, rect (0, 0, 200, 18), rect (70, 0, 4, 18), 12.0f },   // glide mode, width 74
        { 0.75f, rect (0, 0, 150, 13), rect (52, 0, 3, 13), 9.0f },
    };
    for (const auto& c : cases)
    {
        DrawRig rig;
        const auto image = rig.render (19, 2, c.scale);
        const auto steps = imageSteps (*rig.control);
        ASSERT_EQ (steps.size(), 2u);
        EXPECT_EQ (steps[0].dest, c.strip);
        EXPECT_EQ (steps[1].source, rect (196, 0, 4, 18));
        EXPECT_EQ (steps[1].dest, c.cap);
        EXPECT_EQ (TestSkins::decode (pixelAt (image, c.cap.getCentreX(), c.cap.getCentreY())), (Frame { 3, 1 }));
        EXPECT_EQ (TestSkins::decode (pixelAt (image, 5, c.strip.getBottom() - 2)), (Frame { 3, 0 }));
        // The row just below the strip is transparent, so the strip height (18, or 13 at 0.75) is
        // all that is painted.
        EXPECT_EQ (pixelAt (image, 5, c.strip.getBottom() + 1).getAlpha(), 0);
        const auto texts = textSteps (*rig.control);
        ASSERT_EQ (texts.size(), 1u);
        EXPECT_EQ (texts[0].text, "Fixed Time");
        EXPECT_EQ (texts[0].fontHeight, c.font);
        EXPECT_EQ (texts[0].colour, juce::Colour (0xFFF7D8D2));
        // The text box ends at the cap's right edge and takes the strip's height.
        EXPECT_EQ (texts[0].dest, rect (0, 0, c.cap.getRight(), c.strip.getHeight()));
    }
}

TEST (HdsContDraw, OnOffSwitchPlacesAndValues)
{
    struct Case { int value; float scale; int slot; juce::Rectangle<int> dest; };
    // Value 0 paints slot 5, and other values in range paint slot 4. The 0.75 row scales and
    // truncates the scale-1 box: 31→23, 21→15, 19→14.
    const Case cases[] = {
        { 0, 1.0f, 5, rect (31, 0, 21, 19) },   // width 84: (84 - 21) / 2
        { 1, 1.0f, 4, rect (31, 0, 21, 19) },
        { 2, 1.0f, 4, rect (31, 0, 21, 19) },
        { 1, 0.75f, 4, rect (23, 0, 15, 14) },
        { 5, 1.0f, -1, {} },                    // out of range: nothing
    };
    for (const auto& c : cases)
    {
        DrawRig rig;
        const auto image = rig.render (10, c.value, c.scale);
        if (c.slot < 0)
        {
            EXPECT_TRUE (isBlank (image));
            continue;
        }
        const auto drawn = TestSkins::boundsOf (image, { c.slot, 0 });
        EXPECT_TRUE (drawn.expanded (1).contains (c.dest) && c.dest.contains (drawn)) << c.value << " " << drawn.toString();
    }
}

TEST (HdsContDraw, RangeOfZeroDrawsAsAtTheMinimum)
{
    DrawRig rig;
    // With maximum 0 the range is zero, and the knob's centre pixel must show frame 0 of slot 2.
    rig.processor.setMax (23, 0);
    const auto image = rig.render (23, 0);
    EXPECT_EQ (TestSkins::decode (pixelAt (image, 40, 28)), (Frame { 2, 0 }));

    rig.processor.setMax (67, 0);
    auto strip = makeControl (rig.processor, 67);
    // A click on the LED strip with no range must leave the program value at 0.
    clickAt (*strip, { 10.0f, 50.0f });
    EXPECT_EQ (rig.processor.getProgramValue (67), 0);
}

TEST (HdsContDraw, OwnImageTypesDrawTheirFillsAndTexts)
{
    DrawRig rig;
    rig.processor.setMax (19, 3);
    rig.render (19, 1);
    // Changing controlType after rendering and rendering again draws the same control as the new
    // type.
    rig.control->controlType = 2424;
    auto image = renderComponent (*rig.control);
    // No own image is loaded: only the red mark of value 1, at ((74 - 30) / 2) + 10.
    EXPECT_EQ (pixelAt (image, 35, 8), juce::Colour (0xFFFF0000));
    // The mark starts at ((74 - 30) / 2) + 10 = 32, so x 30 lies left of it and must be
    // transparent.
    EXPECT_EQ (pixelAt (image, 30, 8).getAlpha(), 0);

    rig.control->controlType = 102;
    const auto texts = textSteps (*rig.control);
    ASSERT_EQ (texts.size(), 1u);
    // Type 102 draws its two labels as one text step.
    EXPECT_EQ (texts[0].text, "Half   Full");

    // With an own switch image, the split switch draws its frames.
    rig.control->controlType = 12;
    // The own image holds two 20-pixel frames, blue on the left and green on the right.
    juce::Image own (juce::Image::ARGB, 40, 12, true);
    own.clear (rect (0, 0, 20, 12), juce::Colours::blue);
    own.clear (rect (20, 0, 20, 12), juce::Colours::green);
    rig.control->switchImageA = own;
    image = renderComponent (*rig.control);
    EXPECT_NE (pixelAt (image, 10, 6), pixelAt (image, 50, 6)); // left lit (shaded), right off
    // The right zone shows the left (blue) frame copied unshaded, so that frame serves as the off
    // picture.
    EXPECT_EQ (pixelAt (image, 50, 6), juce::Colours::blue);
}
