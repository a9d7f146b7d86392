#pragma once

#include "engine/VemoraJuce.h"

#include <vector>

// One image of the skin list (resources/skin/skin_images.txt): its compiled-in symbol, pixel
// size, the painter that draws it, its layout keys and, for section faces, the detail lines.
struct SkinImageSpec
{
    struct Detail
    {
        juce::String kind;          // plate, leds9, leds33, leds40, leds51, tile, tileable, calm
        std::vector<float> numbers; // positional numbers, in panel units
        juce::String text;          // the quoted title of a plate
        juce::StringPairArray keys; // key=value words
        juce::StringArray flags;    // bare words after the numbers (open-left)
    };

    juce::String symbol;
    int width = 0, height = 0;
    juce::String painter;
    juce::StringPairArray keys;
    std::vector<Detail> details;

    juce::String fileName() const; // symbol with "_png" turned into ".png"
    int intKey (const juce::String& key, int fallback) const;
    float floatKey (const juce::String& key, float fallback) const;
    juce::Point<int> sizeKey (const juce::String& key) const; // "WxH"; (0, 0) when absent
};

// Reads the skin list. Every problem is reported with its line number; a list with any
// problem yields no images at all, so the build stops instead of shipping a partial skin.
class SkinImageList
{
public:
    static std::vector<SkinImageSpec> parse (const juce::String& text, juce::StringArray& errors);
};
