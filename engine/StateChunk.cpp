/*
 * Builds and checks the byte layout of program and bank chunks: headers go one byte per character,
 * a chunk is recognised by its exact size and leading header, and the slots and trailing place are
 * read at fixed offsets.
 */
#include "engine/StateChunk.h"

#include "engine/Bank_Program.h"
#include "engine/MidiCntrState.h"

juce::String StateChunk::Header_Patch()
{
    return juce::String ("vazoVemoraSettings") + "Version100";
}

juce::String StateChunk::Header_Bank()
{
    return juce::String ("vazoVemoraBank") + "Version100";
}

void StateChunk::addHeader (const juce::String& text, juce::MemoryBlock& block)
{
    for (int i = 0; i < text.length(); ++i)
    {
        const auto byte = (juce::uint8) text[i];
        block.append (&byte, 1);
    }
}

bool StateChunk::hasHeader (const void* data, juce::int64 sizeInBytes, const juce::String& header)
{
    const int length = header.length();

    // Null data or fewer bytes than the header is no match, rather than a read past the end.
    if (data == nullptr || sizeInBytes < length)
        return false;

    const auto* bytes = static_cast<const juce::uint8*> (data);
    for (int i = 0; i < length; ++i)
        if (bytes[i] != (juce::uint8) header[i])
            return false;

    return true;
}

int StateChunk::programChunkSize()
{
    return Header_Patch().length() + Bank_Program::programSize;
}

int StateChunk::bankChunkSize()
{
    // The 24-character header, numPrograms + 1 program images (the slots, then the current one)
    // and one byte more.
    return Header_Bank().length() + (numPrograms + 1) * Bank_Program::programSize + 1;
}

bool StateChunk::isProgramChunk (const void* data, juce::int64 sizeInBytes)
{
    return sizeInBytes == programChunkSize() && hasHeader (data, sizeInBytes, Header_Patch());
}

int StateChunk::bankChunkWithPlaceSize()
{
    return bankChunkSize() + placeSize;
}

bool StateChunk::isBankChunk (const void* data, juce::int64 sizeInBytes)
{
    return (sizeInBytes == bankChunkSize() || sizeInBytes == bankChunkWithPlaceSize())
           && hasHeader (data, sizeInBytes, Header_Bank());
}

juce::Array<juce::uint8> StateChunk::bankSlots (const void* bankChunk)
{
    juce::Array<juce::uint8> slots;
    // Copies the 128 slots after the header, leaving out the current image and index; the chunk
    // must already have passed isBankChunk.
    slots.addArray (static_cast<const juce::uint8*> (bankChunk) + Header_Bank().length(), numPrograms * Bank_Program::programSize);
    return slots;
}

bool StateChunk::Place::isValid() const noexcept
{
    return juce::isPositiveAndBelow (bank, MidiCntrState::numSynthBanks)
           && juce::isPositiveAndBelow (program, MidiCntrState::programsPerBank)
           && juce::isPositiveAndBelow (volume, 128);
}

std::optional<StateChunk::Place> StateChunk::placeOf (const void* bankChunk, juce::int64 sizeInBytes)
{
    if (bankChunk == nullptr || sizeInBytes != bankChunkWithPlaceSize())
        return std::nullopt;

    // The place's three bytes sit right after the first layout's end, each read as 0-255, so
    // isValid must still be checked.
    const auto* bytes = static_cast<const juce::uint8*> (bankChunk) + bankChunkSize();
    return Place { bytes[0], bytes[1], bytes[2] };
}
