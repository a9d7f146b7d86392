#pragma once

#include "engine/VemoraJuce.h"

// Labels and names of the synthesizer's 32 program banks (0-15 user, 16-31 factory).
// Pure functions: they read no engine state, so any thread may call them.
class BankNames
{
public:
    // Short form "U-1" .. "F-G"; long form "User 1" / "USER 1" .. "Factory G" / "FACTORY G".
    // Banks 32 and above have no name; banks below 0 keep the user prefix with bank + 1.
    static juce::String BankName (int bank, bool longForm, bool upperCase);

    // The short label, exactly BankName (bank, false, false).
    static juce::String FormatBankSmall (int bank);

    BankNames() = delete;
};
