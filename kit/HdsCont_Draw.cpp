/*
 * Turns a control's value into a list of draw steps (an image slice, a coloured fill or centred
 * text) per control type, then paints that list. drawPlan works in the control's nominal
 * coordinates and scales each destination through the add*Step helpers, so the same plan can be
 * built for any value without a Graphics context. paint lays down the optional background image
 * and fill first, then runs the plan, fetching images through imageFor from the control's own
 * images or the engine's skin slots. Control types 2424 and 2425 are painted by Make_P6swBlk,
 * which takes every image step from the control's own switch image.
 */
#include "kit/HdsCont.h"

#include "engine/MidiCntrState.h"
#include "engine/ProcessorAccess.h"
#include "engine/paramClass.h"
#include "kit/SkinFonts.h"

#include <cmath>

namespace
{
// Text colour of the value box caption.
const juce::Colour valueBoxText (0xFFF7D8D2);
// Translucent shade laid over the active half of the split switch.
const juce::Colour splitShade (0x33814141);

// Skin slots drawn here.
constexpr int largeKnobSlot = 1;
constexpr int smallKnobSlot = 2;
constexpr int valueBoxSlot = 3;
constexpr int switchLitSlot = 4;
constexpr int switchDarkSlot = 5;
constexpr int smallLedSlot = 6;

// The lit LED sits 12 pixels into the small LED artwork, 12 pixels square.
const juce::Rectangle<int> litLedSource (12, 0, 12, 12);
constexpr float ledSize = 9.6f;
} // namespace

int HdsCont::knobFrame (int value, int minimumValue, float maximumValue) noexcept
{
    // The range is truncated to an int, so a fractional maximum loses its fraction here.
    const int r = (int) (maximumValue - (float) minimumValue);
    if (r == 0)
        return 0; // no range: drawn as at the minimum
    // This reduces to 300 * (value - minimum) / range. Minimum 0, maximum 127, value 64: angle
    // about 151.2, divided by 4.7 gives 32.2, so frame 32. Values below the minimum give negative
    // angles, clamped to frame 0.
    const double angle = 300.0 - (double) (r - (value - minimumValue)) * (300.0 / (double) r);
    // Ties go to the even frame. The last frame is reached at about 93 % of the range.
    return (int) std::nearbyint (juce::jlimit (0.0, 60.0, angle / 4.7));
}

juce::String HdsCont::valueText (int value) const
{
    return paramClass::ParamCaption (captionType, value);
}

juce::Image HdsCont::imageFor (int slot) const
{
    // The control's own images are checked before the slot range, so their ids may lie outside the
    // skin slots.
    if (slot == ownSwitchImage)
        return switchImageA;
    if (slot == ownLedImage)
        return ledImageB;
    // Any slot outside the skin table, or no processor, gives a null image, which paint skips.
    if (processor == nullptr || slot < 0 || slot >= HdsResor::numSlots)
        return {};
    return processor->getEngine().skinImages.images[slot];
}

void HdsCont::addImageStep (std::vector<DrawStep>& plan, int slot, juce::Rectangle<int> source,
                            juce::Rectangle<float> dest) const
{
    // Every coordinate is scaled, then truncated toward zero.
    DrawStep step;
    step.kind = DrawStep::Kind::image;
    step.slot = slot;
    // The source rectangle stays in artwork pixels; only the destination is scaled. Destination x
    // 21 at scale 0.75 becomes 15.
    step.source = source;
    step.dest = { (int) (dest.getX() * scale), (int) (dest.getY() * scale),
                  (int) (dest.getWidth() * scale), (int) (dest.getHeight() * scale) };
    plan.push_back (step);
}

void HdsCont::addTextStep (std::vector<DrawStep>& plan, const juce::String& text, float fontHeight,
                           juce::Colour colour, juce::Rectangle<float> box) const
{
    DrawStep step;
    step.kind = DrawStep::Kind::text;
    step.text = text;
    // The font height is scaled but kept as a float, unlike the box.
    step.fontHeight = fontHeight * scale;
    step.colour = colour;
    step.dest = { (int) (box.getX() * scale), (int) (box.getY() * scale),
                  (int) (box.getWidth() * scale), (int) (box.getHeight() * scale) };
    plan.push_back (step);
}

void HdsCont::addFillStep (std::vector<DrawStep>& plan, juce::Colour colour, juce::Rectangle<float> box) const
{
    DrawStep step;
    step.kind = DrawStep::Kind::fill;
    step.colour = colour;
    step.dest = { (int) (box.getX() * scale), (int) (box.getY() * scale),
                  (int) (box.getWidth() * scale), (int) (box.getHeight() * scale) };
    plan.push_back (step);
}

std::vector<HdsCont::DrawStep> HdsCont::drawPlan (int v) const
{
    std::vector<DrawStep> plan;
    const float w = (float) nominalWidth;
    const int wi = nominalWidth;
    const auto white = juce::Colours::white;
    // Places the 9.6-pixel lit LED at a nominal position.
    const auto led = [&] (float x, float y) { addImageStep (plan, smallLedSlot, litLedSource, { x, y, ledSize, ledSize }); };

    switch (controlType)
    {
        case 0:
            addImageStep (plan, valueBoxSlot, { 0, 0, 200, 18 }, { 0, 0, 200, 18 });
            // The artwork's last 4 pixels are drawn again at the right edge, which closes the box
            // for widths other than 200.
            addImageStep (plan, valueBoxSlot, { 196, 0, 4, 18 }, { w - 4, 0, 4, 18 });
            addTextStep (plan, valueText (v), 12.0f, valueBoxText, { 0, 0, w, 18 });
            break;

        case 3:
        {
            int f = knobFrame (v, minimum(), maximum());
            if (parameterIndex == 27)
            {
                // The large knob artwork is addressed with frames 0-59 only, so frame 60 is drawn
                // as 59.
                f = juce::jmin (f, 59);
                addImageStep (plan, largeKnobSlot, { 120 * f, 0, 96, 94 }, { (float) (((wi - 97) / 2) + 3), 15, 96, 94 });
                addTextStep (plan, valueText (v), 11.0f, white, { 0, 60, w, 18 });
            }
            else
            {
                // Frames of the small knob sit 70 pixels apart in the strip; the image is centred
                // on the nominal width with a 3-pixel offset.
                addImageStep (plan, smallKnobSlot, { 70 * f, 0, 52, 52 }, { (float) (((wi - 46) / 2) + 3), 2, 52, 52 });
                addTextStep (plan, valueText (v), 11.0f, white, { 0, 40, w - 2, 18 });
                if (! nameOnArtwork && processor != nullptr)
                    addTextStep (plan, processor->descriptorShortName (parameterIndex), 12.0f, white, { 0, 50, w, 18 });
            }
            break;
        }

        case 9:
        {
            struct Step { int sourceX; float ledX, ledY; };
            // One fixed knob frame and LED position for each of the five values.
            static constexpr Step steps[] = { { 1260, 11, 29 }, { 1750, 22, 18 }, { 2170, 37, 14 },
                                              { 2590, 52, 18 }, { 3010, 64, 29 } };
            // Values outside 0-4 draw artwork from x 0 and put the LED at the top-left corner.
            const Step step = v >= 0 && v <= 4 ? steps[v] : Step { 0, 0, 0 };
            led (step.ledX, step.ledY);
            addImageStep (plan, smallKnobSlot, { step.sourceX, 0, 52, 52 }, { 21, 28, 52, 52 });
            break;
        }

        case 33:
        {
            int x = ((wi - 50) / 2) + 6;
            // A zero offset is moved to -20.
            if (x == 0)
                x = -20;
            static constexpr float ledY[] = { 41, 24, 7 };
            int sourceX = -1, ledIndex = -1;
            if (parameterIndex == 221)
            {
                // Value 0 lights no LED; 1-3 light the bottom, middle and top one.
                static constexpr int sources[] = { 70, 1400, 2800, 4130 };
                // Value 0 draws its frame but, with ledIndex -1, neither an LED nor a value text.
                if (v >= 0 && v <= 3)
                {
                    sourceX = sources[v];
                    ledIndex = v - 1;
                }
            }
            else if (v >= 0 && v <= 2)
            {
                static constexpr int sources[] = { 70, 2100, 4130 };
                sourceX = sources[v];
                // For the other parameters value 0 lights the bottom LED (ledY[0] is 41); values
                // outside the table draw nothing at all.
                ledIndex = v;
            }
            if (sourceX < 0)
                break;
            addImageStep (plan, smallKnobSlot, { sourceX, 0, 52, 52 }, { (float) x, 2, 52, 52 });
            if (ledIndex >= 0)
            {
                led (15, ledY[ledIndex]);
                addTextStep (plan, valueText (v), 11.0f, white, { 0, 46, w, 18 });
            }
            break;
        }

        case 40:
            // The LED moves down 17 pixels per value from y 10: value 2 draws it at 44. The value
            // is not range-checked here.
            led (23, 10.0f + 17.0f * (float) v);
            break;

        case 51:
        {
            // The dark switch is drawn for every value.
            addImageStep (plan, switchDarkSlot, { 0, 0, 21, 19 }, { 2, 150, 21, 19 });
            // The first LED of values 1 and 2 shares one place, as the panel always showed it.
            static constexpr float upper[] = { 10, 28, 28 };
            static constexpr float lower[] = { 95, 112, 130 };
            if (v >= 0 && v <= 2)
            {
                // Each value lights one LED in the upper group and one in the lower group.
                led (28, upper[v]);
                led (28, lower[v]);
            }
            break;
        }

        case 101:
        {
            // Values 1 and 2 show the lit switch, 0 the dark one; any other value draws only the
            // name.
            const int slot = v == 1 || v == 2 ? switchLitSlot : (v == 0 ? switchDarkSlot : -1);
            if (slot >= 0)
                addImageStep (plan, slot, { 0, 0, 21, 19 }, { (float) ((wi - 21) / 2), 0, 21, 19 });
            if (! nameOnArtwork && processor != nullptr)
                addTextStep (plan, processor->descriptorShortName (parameterIndex), 12.0f, white, { 0, 38, w, 18 });
            break;
        }

        case 12:
            // Only values 0, 1 and 3 add steps; the shade marks the half whose frame comes from
            // the second slice.
            if (v == 0)
            {
                addImageStep (plan, ownSwitchImage, { 0, 0, 20, 12 }, { 0, 0, 20, 12 });
                addImageStep (plan, ownSwitchImage, { 0, 0, 20, 12 }, { 40, 0, 20, 12 });
            }
            else if (v == 1)
            {
                addImageStep (plan, ownSwitchImage, { 20, 0, 20, 12 }, { 0, 0, 20, 12 });
                addFillStep (plan, splitShade, { 0, 0, 28, 20 });
                addImageStep (plan, ownSwitchImage, { 0, 0, 20, 12 }, { 40, 0, 20, 12 });
            }
            else if (v == 3)
            {
                addImageStep (plan, ownSwitchImage, { 0, 0, 20, 12 }, { 0, 0, 20, 12 });
                addImageStep (plan, ownSwitchImage, { 20, 0, 20, 12 }, { 40, 0, 20, 12 });
                addFillStep (plan, splitShade, { 36, 0, 28, 20 });
            }
            break;

        case 102:
        {
            const float x0 = (float) ((wi - 36) / 2);
            const juce::Rectangle<int> dark (0, 0, 10, 10), lit (11, 0, 10, 10);
            if (v >= 0 && v <= 2)
            {
                // Value 1 lights the left LED, 2 the right one 26 pixels further on, 0 neither;
                // other values draw only the label.
                addImageStep (plan, ownLedImage, v == 1 ? lit : dark, { x0, 0, 10, 10 });
                addImageStep (plan, ownLedImage, v == 2 ? lit : dark, { x0 + 26, 0, 10, 10 });
            }
            addTextStep (plan, "Half   Full", 11.0f, white, { 0, 8, w, 24 });
            break;
        }

        case 103:
            if (v == 0 || v == 1)
                addImageStep (plan, ownLedImage, { v == 1 ? 11 : 0, 0, 10, 10 }, { (float) ((wi - 10) / 2), 0, 10, 10 });
            break;

        case 2424:
        case 2425:
        {
            const float x = (float) ((wi - 30) / 2);
            addImageStep (plan, ownSwitchImage, { 0, 0, 29, 34 }, { x, 0, 29, 34 });
            // Value 1 adds a red 7-pixel square inside the switch image.
            if (v == 1)
                addFillStep (plan, juce::Colour (0xFFFF0000), { x + 10, 5, 7, 7 });
            break;
        }

        case 2426:
            if (v == 0 || v == 1)
                addImageStep (plan, ownSwitchImage, { v == 1 ? 22 : 0, 0, 21, 12 }, { (float) ((wi - 21) / 2), 0, 21, 12 });
            break;

        default:
            break;
    }
    return plan;
}

void HdsCont::paint (juce::Graphics& g)
{
    // The background is drawn only when flagged, loaded and something of the control is to be
    // repainted.
    if (backgroundImageFlag && backgroundImage.isValid() && ! g.isClipEmpty())
        g.drawImageAt (backgroundImage, 0, 0);
    if (fillFlag)
        g.fillAll (fillColour);

    // These switch types run their own loop, which also skips the text steps.
    if (controlType == 2424 || controlType == 2425)
    {
        Make_P6swBlk (g);
        return;
    }

    for (const auto& step : drawPlan())
    {
        switch (step.kind)
        {
            case DrawStep::Kind::image:
            {
                const auto image = imageFor (step.slot);
                // The own switch and LED images are never loaded by this class, so their steps
                // draw only once an owner assigns them.
                if (image.isNull())
                    break; // an image never loaded draws nothing
                g.setColour (juce::Colours::black);
                g.drawImage (image, step.dest.getX(), step.dest.getY(), step.dest.getWidth(), step.dest.getHeight(),
                             step.source.getX(), step.source.getY(), step.source.getWidth(), step.source.getHeight());
                break;
            }
            case DrawStep::Kind::fill:
                g.setColour (step.colour);
                g.fillRect (step.dest);
                break;
            case DrawStep::Kind::text:
                // Text is centred in its box and may be squashed to fit.
                g.setFont (SkinFonts::font ("Calibri", step.fontHeight));
                g.setColour (step.colour);
                g.drawText (step.text, step.dest, juce::Justification::centred, true);
                break;
        }
    }
}

void HdsCont::Make_P6swBlk (juce::Graphics& g)
{
    for (const auto& step : drawPlan())
    {
        if (step.kind == DrawStep::Kind::image)
        {
            // Every image step uses the switch image whatever slot it names; fill steps still draw
            // and text steps are dropped.
            if (switchImageA.isNull())
                continue;
            g.setColour (juce::Colours::black);
            g.drawImage (switchImageA, step.dest.getX(), step.dest.getY(), step.dest.getWidth(), step.dest.getHeight(),
                         step.source.getX(), step.source.getY(), step.source.getWidth(), step.source.getHeight());
        }
        else if (step.kind == DrawStep::Kind::fill)
        {
            g.setColour (step.colour);
            g.fillRect (step.dest);
        }
    }
}
