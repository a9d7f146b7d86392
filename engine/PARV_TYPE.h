#pragma once

#include "engine/VemoraJuce.h"

// The parameter descriptor table, indexed by descriptor index: voice descriptors 0-230,
// sequencer descriptors 231-952 and the five specials 1000-1004. Slots that no filler writes
// keep empty names and zero numbers. The processor owns the one table; the controls read it.
struct PARV_TYPE
{
    static constexpr int numDescriptorSlots = 1200;

    juce::String shortName[numDescriptorSlots];
    juce::String longName[numDescriptorSlots];
    int panelId[numDescriptorSlots] {};
    int groupId[numDescriptorSlots] {};
    int minValue[numDescriptorSlots] {};
    float maxValue[numDescriptorSlots] {};
    int x[numDescriptorSlots] {};
    int y[numDescriptorSlots] {};
    int width[numDescriptorSlots] {};
    int height[numDescriptorSlots] {};
    int controlStyle[numDescriptorSlots] {};
    int captionType[numDescriptorSlots] {};
};
