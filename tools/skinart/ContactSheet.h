#pragma once

#include "tools/skinart/SkinImageList.h"

#include <vector>

// One picture showing every skin image with its name and size, for a person to review the
// whole set at a glance. Filmstrips show a few of their frames side by side.
class ContactSheet
{
public:
    static juce::Image make (const std::vector<SkinImageSpec>& specs, const std::vector<juce::Image>& images);
};
