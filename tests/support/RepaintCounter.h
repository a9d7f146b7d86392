#pragma once

#include "engine/VemoraJuce.h"

namespace vemora::test
{
// Counts the repaints a component asks for; owned by the component once attached with
// setCachedComponentImage. The component paints nothing while it is attached.
struct RepaintCounter : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { ++count; return true; }
    bool invalidate (const juce::Rectangle<int>&) override { ++count; return true; }
    void releaseResources() override {}
    int count = 0;
};
} // namespace vemora::test
