#pragma once

#include "engine/VemoraJuce.h"

#include <optional>
#include <ostream>

class HdsResor;

namespace vemora::test
{
// Colour-coded skins: every slot of HdsResor gets an image of its real size in which each
// frame of a filmstrip is one flat colour that encodes the slot and the frame index, and the
// gaps between frames are gap grey. A pixel sample of a rendered control then tells which
// frame of which image was drawn there, without fonts or artwork.
//
// Frames: slot 1 every 120 pixels (96 wide), slot 2 every 70 (52 wide), slot 6 every 12
// (12 wide: frame 0 dark, frame 1 lit); slot 3 is frame 0 left of x 196 and frame 1 (its
// right cap) from there; every other slot is one frame 0.
namespace TestSkins
{
struct Frame
{
    int slot, frame;
    bool operator== (const Frame& o) const noexcept { return slot == o.slot && frame == o.frame; }
    bool operator!= (const Frame& o) const noexcept { return ! (*this == o); }
    friend std::ostream& operator<< (std::ostream& os, const Frame& f) { return os << "slot " << f.slot << " frame " << f.frame; }
};

juce::Colour colourOf (int slot, int frame);
juce::Colour gapColour();

// The frame a colour stands for; none for any other colour (a blend at an edge, a text).
std::optional<Frame> decode (juce::Colour colour);

// The test skin image of a slot.
juce::Image makeSlotImage (int slot);

// Fills all 15 slots with the test skin.
void load (HdsResor& holder);

// The bounds of the pixels of one frame's colour in an image (empty when none).
juce::Rectangle<int> boundsOf (const juce::Image& image, Frame frame);
} // namespace TestSkins
} // namespace vemora::test
