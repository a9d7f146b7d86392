#pragma once

#include "engine/VemoraJuce.h"

// The program categories, indexed by the category byte (215) of a program image.
class CategoryNames
{
public:
    static constexpr int numCategories = 26;

    // The category's name, or "*/*" for a byte without one.
    static juce::String Name (int category);

    CategoryNames() = delete;
};
