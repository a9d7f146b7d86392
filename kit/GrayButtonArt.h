#pragma once

#include "engine/VemoraJuce.h"

#include <vector>

// The gray push-button face shared by HdBut and HdsBut: a 100-pixel-wide image drawn in
// three slices (left cap, stretched middle, right cap) so that any width keeps its ends.
class GrayButtonArt
{
public:
    struct Slice
    {
        juce::Rectangle<int> source, dest;
    };

    // The image the HdBut takes for a height: 16, 18, 20 or 22 rows.
    static const char* hdButResource (int height) noexcept;
    // The image an owner gives an HdsBut of a height: 16 -> 16, 18 -> 18, 24 -> 22 rows.
    static const char* hdsButResource (int height) noexcept;

    // Slices for a W x H button drawn from the top sourceHeight rows, shifted down by dy,
    // in drawing order.
    static std::vector<Slice> slices (int width, int height, int sourceHeight, int dy);

    static void drawFace (juce::Graphics& g, const juce::Image& image, int width, int height, int sourceHeight, int dy);

    // The translucent darkening while hovered and while pressed (both when both hold).
    static void drawShading (juce::Graphics& g, int width, int height, bool hovered, bool pressed);

    static constexpr juce::uint32 hoverShade = 0x11000000;
    static constexpr juce::uint32 pressShade = 0x22000000;
};
