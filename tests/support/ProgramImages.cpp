/*
 * Makes reproducible program images from an mt19937 seed, wraps an image in a sysex program dump,
 * and joins byte arrays.
 */
#include "tests/support/ProgramImages.h"

#include "engine/DUV_Program.h"

#include <random>

namespace vemora::test
{
juce::Array<juce::uint8> randomImage (std::uint32_t seed)
{
    std::mt19937 random (seed);
    juce::Array<juce::uint8> image;
    image.ensureStorageAllocated (DUV_Program::imageSize);

    for (int i = 0; i < DUV_Program::imageSize; ++i)
        image.add ((juce::uint8) (random() & 0xFF));

    return image;
}

juce::Array<juce::uint8> programDump (const juce::Array<juce::uint8>& image, int bank, int program)
{
    const auto editDump = DUV_Program::Pack_Data (image);

    juce::Array<juce::uint8> dump { 0xF0, 0x01, 0x35, 0x02, (juce::uint8) bank, (juce::uint8) program };
    // The first 4 bytes of Pack_Data's result are skipped; the six bytes already in dump stand in
    // their place, and F7 closes the message.
    dump.addArray (editDump.getRawDataPointer() + 4, DUV_Program::packedSize);
    dump.add (0xF7);
    return dump;
}

juce::Array<juce::uint8> concat (std::initializer_list<juce::Array<juce::uint8>> parts)
{
    juce::Array<juce::uint8> all;
    for (const auto& p : parts)
        all.addArray (p);
    return all;
}
} // namespace vemora::test
