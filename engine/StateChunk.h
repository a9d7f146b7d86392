#pragma once

#include "engine/VemoraJuce.h"

// The layout of the host's state chunks, which are also the preset files: a program chunk is a
// header text and one 4096-byte program image (4124 bytes); a bank chunk is a header text, the
// 128 preset slots, the current image and the current preset's index (528,409 bytes). Hosts and
// users keep these bytes, so the layout never changes.
class StateChunk
{
public:
    StateChunk() = delete;

    static constexpr int numPrograms = 128;

    static juce::String Header_Patch();
    static juce::String Header_Bank();

    // Appends the header's characters, one byte each.
    static void addHeader (const juce::String& text, juce::MemoryBlock& block);

    // True when the bytes begin with exactly the header's characters.
    static bool hasHeader (const void* data, juce::int64 sizeInBytes, const juce::String& header);

    static int programChunkSize();
    static int bankChunkSize();

    // A whole chunk of ours: the exact size and the header.
    static bool isProgramChunk (const void* data, juce::int64 sizeInBytes);
    static bool isBankChunk (const void* data, juce::int64 sizeInBytes);

    // The 128 slots of a whole bank chunk, laid out for the preset bank (Bank_Program::ReplaceSlots).
    static juce::Array<juce::uint8> bankSlots (const void* bankChunk);
};
