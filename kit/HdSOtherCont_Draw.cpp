/*
 * Paints the skinned control. It draws an optional background image and fill, then one look chosen
 * by controlType: a switch LED, a knob with its caption, or a value box. Images come from the
 * processor's engine skin, and the value comes from currentValue. The box helpers position parts
 * from the unscaled width and truncate each scaled product.
 */
#include "kit/HdSOtherCont.h"

#include "engine/MidiCntrState.h"
#include "engine/ProcessorAccess.h"
#include "engine/paramClass.h"
#include "engine/HdsResor.h"
#include "kit/SkinFonts.h"

namespace
{
int scaled (int value, float scale) noexcept
{
    // Truncates toward zero; for example, 21 at scale 1.5 gives 31.
    return (int) ((float) value * scale);
}

constexpr int valueBoxHeight = 18;
} // namespace

juce::Rectangle<int> HdSOtherCont::switchLedBox() const
{
    // The LED is centred in the unscaled width before scaling. A width of 52 gives x = 15 at scale
    // 1.0.
    return { scaled ((nominalWidth - 21) / 2, scale), 0, scaled (21, scale), scaled (19, scale) };
}

juce::Rectangle<int> HdSOtherCont::knobBox() const
{
    return { scaled ((nominalWidth - 46) / 2 + 3, scale), scaled (2, scale), scaled (52, scale), scaled (52, scale) };
}

juce::Rectangle<int> HdSOtherCont::knobTextBox() const
{
    return { 0, scaled (40, scale), scaled (nominalWidth, scale), scaled (18, scale) };
}

juce::Rectangle<int> HdSOtherCont::valueBoxTextBox() const
{
    return { 0, 0, scaled (nominalWidth, scale), scaled (valueBoxHeight, scale) };
}

void HdSOtherCont::paint (juce::Graphics& g)
{
    // The background is skipped when nothing in the clip region would be drawn.
    if (backgroundImageOn && backgroundImage.isValid() && ! g.getClipBounds().isEmpty())
        g.drawImageAt (backgroundImage, 0, 0);
    if (fillOn)
        g.fillAll (fillColour);

    // Without a processor there are no skin images or values, so only the background and fill
    // appear.
    if (processor == nullptr)
        return;

    const auto& skin = processor->getEngine().skinImages;
    const int v = currentValue();
    const auto drawFrom = [&g] (const juce::Image& image, juce::Rectangle<int> box, int sx, int sy, int sw, int sh)
    {
        g.setColour (juce::Colours::black);
        g.drawImage (image, box.getX(), box.getY(), box.getWidth(), box.getHeight(), sx, sy, sw, sh);
    };

    switch (controlType)
    {
        case 101:
        {
            int slot = -1;
            // An unknown id or a value of 0 shows image 5, and values 1 or 2 show image 4. Any
            // other value leaves the LED undrawn.
            if (! knownId() || v == 0)
                slot = 5;
            else if (v == 1 || v == 2)
                slot = 4;
            if (slot >= 0)
                drawFrom (skin.images[slot], switchLedBox(), 0, 0, 21, 19);
            break;
        }
        case 3:
        {
            // Knob frames lie 70 pixels apart along the image, and each frame is read as 52x52.
            // For example, frame 10 is read from source x 700.
            drawFrom (skin.images[2], knobBox(), 70 * knobFrame (v, minimum, maximum), 0, 52, 52);
            g.setFont (SkinFonts::font ("Calibri", (float) scaled (11, scale)));
            g.setColour (juce::Colours::white);
            g.drawText (paramClass::ParamCaption (captionType, v), knobTextBox(), juce::Justification::centred, true);
            break;
        }
        case 0:
        {
            // The strip's right cap is drawn again at the control's right edge.
            drawFrom (skin.images[3], { 0, 0, scaled (200, scale), scaled (valueBoxHeight, scale) }, 0, 0, 200, valueBoxHeight);
            drawFrom (skin.images[3], { scaled (nominalWidth - 4, scale), 0, scaled (4, scale), scaled (valueBoxHeight, scale) },
                      196, 0, 4, valueBoxHeight);
            g.setFont (SkinFonts::font ("Calibri", (float) scaled (12, scale)));
            g.setColour (juce::Colour (0xfff7d8d2));
            g.drawText (paramClass::ParamCaption (captionType, v), valueBoxTextBox(), juce::Justification::centred, true);
            break;
        }
        // Other control types, such as the type-5 switch, paint only the background and fill.
        default:
            break;
    }
}
