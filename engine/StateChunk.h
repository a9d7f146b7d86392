#pragma once

#include "engine/VemoraJuce.h"

#include <optional>

// The layout of the host's state chunks, which are also the preset files: a program chunk is a
// header text and one 4096-byte program image (4124 bytes); a bank chunk is a header text, the
// 128 preset slots, the current image and the current preset's index (528,409 bytes), now followed
// by the place: the synth bank and program the current program came from and the master volume,
// one byte each (528,412 bytes). Hosts and users keep these bytes, so the layout never changes:
// a bank chunk of either length is read.
class StateChunk
{
public:
    StateChunk() = delete;

    static constexpr int numPrograms = 128;
    static constexpr int placeSize = 3;

    static juce::String Header_Patch();
    static juce::String Header_Bank();

    // Appends the header's characters, one byte each.
    static void addHeader (const juce::String& text, juce::MemoryBlock& block);

    // True when the bytes begin with exactly the header's characters.
    static bool hasHeader (const void* data, juce::int64 sizeInBytes, const juce::String& header);

    static int programChunkSize();
    static int bankChunkSize();          // the first layout, without the place
    static int bankChunkWithPlaceSize(); // what the writer writes

    // A whole chunk of ours: the exact size (for a bank chunk, either layout's) and the header.
    static bool isProgramChunk (const void* data, juce::int64 sizeInBytes);
    static bool isBankChunk (const void* data, juce::int64 sizeInBytes);

    // The 128 slots of a whole bank chunk, laid out for the preset bank (Bank_Program::ReplaceSlots).
    static juce::Array<juce::uint8> bankSlots (const void* bankChunk);

    // Where the current program stands in the synthesizer's banks, and the master volume.
    struct Place
    {
        int bank = 0;     // 0-31: 16 user banks, then 16 factory banks
        int program = 0;  // 0-15
        int volume = 100; // 0-127

        bool isValid() const noexcept;
    };

    // The place a whole bank chunk carries; none for the first layout. It may be out of range.
    static std::optional<Place> placeOf (const void* bankChunk, juce::int64 sizeInBytes);
};
