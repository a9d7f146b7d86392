/*
 * Reads the copied sequencer bytes: pitch and velocity with bit 7 masked off, and tie flags as one
 * bit per step in eight bytes per track. It also derives tie runs and the new tie byte for a tie
 * edit.
 */
#include "sequencer/SeqSteps.h"

#include <algorithm>

SeqSteps::SeqSteps (const juce::uint8* image) noexcept
{
    // A null image leaves every byte zero, which reads as length 0 and no notes.
    if (image != nullptr)
        std::copy (image, image + size, bytes.begin());
}

int SeqSteps::pitch (int track, int step) const noexcept
{
    const int index = pitchByte (track, step);
    return index < 0 ? 0 : bytes[(size_t) index] & 0x7F;
}

int SeqSteps::velocity (int track, int step) const noexcept
{
    const int index = velocityByte (track, step);
    return index < 0 ? 0 : bytes[(size_t) index] & 0x7F;
}

bool SeqSteps::tied (int track, int step) const noexcept
{
    const int index = tieByte (track, step);
    // Step 9 of track 0, for example, reads bit 1 of byte 274.
    return index >= 0 && (bytes[(size_t) index] & tieBit (step)) != 0;
}

int SeqSteps::tieRun (int track, int step) const noexcept
{
    int run = 0;
    // With steps 4 and 5 tied and step 6 not, tieRun at step 3 is 2.
    while (step + run + 1 < numSteps && tied (track, step + run + 1))
        ++run;
    return run;
}

bool SeqSteps::isFree (int track, int step) const noexcept
{
    return valid (track, step) && velocity (track, step) == 0 && ! tied (track, step);
}

int SeqSteps::tieByteWith (int track, int step, bool tie) const noexcept
{
    const int index = tieByte (track, step);
    if (index < 0)
        return -1;

    const int value = bytes[(size_t) index];
    // The ~ yields a negative int, so & 0xFF keeps the result in one byte. From 0x05, clearing
    // step 0 gives 0x04 and setting step 1 gives 0x07.
    return tie ? (value | tieBit (step)) : (value & ~tieBit (step) & 0xFF);
}

std::array<juce::uint8, 8> SeqSteps::tieBytes (int track) const noexcept
{
    std::array<juce::uint8, 8> out {};
    if (valid (track, 0))
        std::copy_n (bytes.begin() + tieByte (track, 0), out.size(), out.begin());
    return out;
}

bool SeqSteps::sameSequence (const SeqSteps& other) const noexcept
{
    // The comparison starts at the sequencer block, so the unison byte and earlier bytes play no
    // part.
    return std::equal (bytes.begin() + firstByte, bytes.end(), other.bytes.begin() + firstByte);
}

void SeqSteps::setByte (int index, int value) noexcept
{
    if (index >= 0 && index < size)
        bytes[(size_t) index] = (juce::uint8) (value & 0xFF);
}
