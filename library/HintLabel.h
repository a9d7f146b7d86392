#pragma once

#include "engine/VemoraJuce.h"

#include <memory>

// The hint line of the library window and of its PRESET BANK page, which shows the hint of the
// button under the mouse: plain Arial 15, centred left, not editable, 400 x 24.
std::unique_ptr<juce::Label> makeHintLabel (juce::Colour textColour);
