#pragma once

#include "engine/VemoraJuce.h"

// The compiled-in program data: the factory bank (256 images between two 13-byte markers)
// and the basic program (one image and two unused bytes).
class BankFolder : public juce::Component
{
public:
    static const char* const vazo_5_factory_dat;
    static const int vazo_5_factory_datSize;

    static const char* const basicProgram_ride5_prog;
    static const int basicProgram_ride5_progSize;

    static constexpr int markerSize = 13;       // "RIDE5   Data>" before, "<RIDE5   Data" after
    static constexpr int factoryBanks = 16;
    static constexpr int bankBytes = 16 * 4096;
};
