#pragma once

#include "engine/VemoraJuce.h"

// A thin marker inside the step ruler, in the ruler's number colour.
class runnerClass : public juce::Component
{
public:
    runnerClass() = default;

    void paint (juce::Graphics& g) override { g.fillAll (colour); }

    juce::Colour colour { 0xFFF4F4F4 };
};
