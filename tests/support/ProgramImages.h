#pragma once

#include "engine/VemoraJuce.h"

#include <initializer_list>

namespace vemora::test
{
// A 4096-byte program image of pseudo-random bytes; the same seed gives the same image.
juce::Array<juce::uint8> randomImage (std::uint32_t seed);

// The 4695-byte program dump F0 01 35 02 bank program <packed image> F7.
juce::Array<juce::uint8> programDump (const juce::Array<juce::uint8>& image, int bank = 0, int program = 0);

// The parts back to back.
juce::Array<juce::uint8> concat (std::initializer_list<juce::Array<juce::uint8>> parts);
} // namespace vemora::test
