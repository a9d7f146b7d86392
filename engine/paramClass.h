#pragma once

#include "engine/VemoraJuce.h"

#include <memory>

// Value texts of the program parameters and the popup-menu look. Holds no state.
class paramClass
{
public:
    paramClass() = delete;

    // The text of a value for a caption type; "*/*" when the value has none.
    static juce::String ParamCaption (int captionType, int value);

    // LFO sync-rate text for 0-15, "*/*" otherwise.
    static juce::String ValDes_LfoFrqSync (int value);

    // A new popup-menu look, owned by the caller. Hand it to UiSeam::showMenu with its
    // menu, which keeps it exactly as long as the menu is up.
    static std::unique_ptr<juce::LookAndFeel_V2> setLAF();
};
