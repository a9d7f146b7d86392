#include "tests/support/TestSkins.h"

#include "engine/HdsResor.h"

namespace vemora::test::TestSkins
{
namespace
{
struct SlotLayout
{
    int width, height;
    int pitch;      // 0: not a filmstrip
    int frameWidth;
};

// Size and filmstrip spacing per slot. Slots without their own case, 13 and above, fall to the
// default.
SlotLayout layoutOf (int slot)
{
    switch (slot)
    {
        case 0: return { 1440, 78, 0, 0 };
        case 1: return { 8000, 94, 120, 96 };
        case 2: return { 4400, 52, 70, 52 };
        case 3: return { 200, 18, 0, 0 };
        case 4: case 5: return { 21, 19, 0, 0 };
        case 6: return { 24, 24, 12, 12 };
        case 7: case 8: case 9: return { 80, 80, 0, 0 };
        case 10: return { 202, 76, 0, 0 };
        case 11: case 12: return { 25, 152, 0, 0 };
        default: return { 16, 100, 0, 0 };
    }
}

constexpr juce::uint8 marker = 0xC0;
} // namespace

juce::Colour colourOf (int slot, int frame)
{
    // Red carries the slot and green the frame, with the blue marker tagging the colour as coded.
    // For example, slot 2 frame 1 gives red 40 and green 4.
    return juce::Colour ((juce::uint8) (16 * slot + 8), (juce::uint8) (3 * frame + 1), marker);
}

juce::Colour gapColour()
{
    return juce::Colour (0xFF808080);
}

std::optional<Frame> decode (juce::Colour c)
{
    const int r = c.getRed(), g = c.getGreen();
    // Gap grey fails the blue test. A blended edge pixel usually breaks a step of 16 or 3 and is
    // refused.
    if (c.getAlpha() != 255 || c.getBlue() != marker || r < 8 || (r - 8) % 16 != 0 || g < 1 || (g - 1) % 3 != 0)
        return std::nullopt;
    return Frame { (r - 8) / 16, (g - 1) / 3 };
}

juce::Image makeSlotImage (int slot)
{
    const auto l = layoutOf (slot);
    juce::Image image (juce::Image::ARGB, l.width, l.height, true);
    juce::Graphics g (image);
    if (l.pitch > 0)
    {
        g.fillAll (gapColour());
        // The last frame is clipped to the image. In slot 1, frame 66 starts at 7920 and is only
        // 80 wide.
        for (int f = 0; f * l.pitch < l.width; ++f)
        {
            g.setColour (colourOf (slot, f));
            g.fillRect (f * l.pitch, 0, juce::jmin (l.frameWidth, l.width - f * l.pitch), l.height);
        }
    }
    else if (slot == 3)
    {
        g.setColour (colourOf (3, 0));
        g.fillRect (0, 0, 196, l.height);
        g.setColour (colourOf (3, 1));
        g.fillRect (196, 0, 4, l.height);
    }
    else
    {
        g.fillAll (colourOf (slot, 0));
    }
    return image;
}

void load (HdsResor& holder)
{
    for (int slot = 0; slot < HdsResor::numSlots; ++slot)
        holder.images[slot] = makeSlotImage (slot);
}

juce::Rectangle<int> boundsOf (const juce::Image& image, Frame frame)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    juce::Rectangle<int> bounds;
    bool any = false;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (const auto f = decode (data.getPixelColour (x, y)); f && *f == frame)
            {
                const juce::Rectangle<int> pixel (x, y, 1, 1);
                // Grows the rectangle from the first matching pixel onward. With no match, the
                // default empty rectangle is returned.
                bounds = any ? bounds.getUnion (pixel) : pixel;
                any = true;
            }
    return bounds;
}
} // namespace vemora::test::TestSkins
