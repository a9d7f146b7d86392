#include "engine/CategoryNames.h"

namespace
{
    const char* const categoryTexts[CategoryNames::numCategories] =
    {
        "- Not Assigned -", "Keys", "Pads", "Organs", "Strings", "Soft Lead", "Bright Lead",
        "Res Lead", "Sync", "Soft Bass", "Bright Bass", "Res Bass", "Sub Bass", "Brass",
        "Instruments", "Evolution", "Motion", "Synth", "Vox", "Bells", "Harmonics",
        "Sequence", "Percussion", "Noise", "Sound FX", "Arpeggiator"
    };
}

juce::String CategoryNames::Name (int category)
{
    if (category < 0 || category >= numCategories)
        return "*/*";

    return categoryTexts[category];
}
