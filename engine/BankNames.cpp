/*
 * Builds a bank label from a prefix chosen by kind and form, followed by the bank's number within
 * its kind as a digit or a letter.
 */
#include "engine/BankNames.h"

juce::String BankNames::BankName (int bank, bool longForm, bool upperCase)
{
    if (bank >= 32)
        return {};

    const bool factory = bank >= 16;
    juce::String prefix;

    if (! longForm)
        prefix = factory ? "F-" : "U-";
    else if (upperCase)
        prefix = factory ? "FACTORY " : "USER ";
    else
        prefix = factory ? "Factory " : "User ";

    const int k = factory ? bank - 16 : bank;

    // Within each kind the banks count 1-9, then A-G; negative indexes stay numeric.
    if (k < 9)
        return prefix + juce::String (k + 1);

    // Bank 27 is factory k = 11, giving 'A' + 2 and so "F-C"; bank 5 gives "U-6".
    return prefix + juce::String::charToString ((juce::juce_wchar) ('A' + (k - 9)));
}

juce::String BankNames::FormatBankSmall (int bank)
{
    return BankName (bank, false, false);
}
