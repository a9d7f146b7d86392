#pragma once

#include "engine/VemoraJuce.h"

// Value texts of the synthesizer's global parameters, and the names of its tuning scales.
struct ObjGlobalClass
{
    static juce::String MainValDes (int descriptionId, int value);
    static juce::String MasterScale (int value);
};
