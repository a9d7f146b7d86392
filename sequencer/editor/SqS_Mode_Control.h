#pragma once

#include "engine/VemoraJuce.h"

class SeqPolyClass;

// The plain box in the corner above the key ruler.
class SqS_Mode_Control : public juce::Component
{
public:
    explicit SqS_Mode_Control (SeqPolyClass* h) : hub (h) { setOpaque (true); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (fillColour)); }

    SeqPolyClass* hub;
    static constexpr juce::uint32 fillColour = 0xFF423E44;
};
