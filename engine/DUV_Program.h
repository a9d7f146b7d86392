#pragma once

#include "engine/VemoraJuce.h"

// One program image (4096 bytes) with its name, and the conversions between the image and the
// synthesizer's packed System Exclusive form. Never shown; a caller makes one for a conversion.
class DUV_Program : public juce::Component
{
public:
    static constexpr int imageSize = 4096;
    static constexpr int packedSize = 4688;         // 586 groups of a flag byte and seven data bytes
    static constexpr int programDumpSize = 4695;    // F0 01 35 02 bank program <packed> F7
    static constexpr int editDumpSize = 4693;       // F0 01 35 03 <packed> F7
    static constexpr int nameOffset = 195;
    static constexpr int nameLength = 20;           // bytes of the name in the image
    static constexpr int nameChars = 16;            // characters a writer keeps
    static constexpr int categoryOffset = 215;

    // The header bytes of the synthesizer's System Exclusive messages.
    static constexpr juce::uint8 manufacturerId = 0x01;
    static constexpr juce::uint8 modelId = 0x35;
    static constexpr juce::uint8 cmdProgramDump = 0x02;
    static constexpr juce::uint8 cmdEditBufferDump = 0x03;
    static constexpr int programDumpDataOffset = 6; // packed data after F0 01 35 02 bank program
    static constexpr int editDumpDataOffset = 4;    // packed data after F0 01 35 03

    DUV_Program();
    ~DUV_Program() override;

    // The 20-character name of the image (a byte below 32 reads as "A"); also kept in programName.
    juce::String GetName();

    // Writes the name (cut and padded to 16 characters, then four spaces) into bytes 195-214.
    void Rename (const juce::String& name);

    // Replaces the image with the unpacked form of packed bytes (no dump header).
    void UnPack_Data (const juce::Array<juce::uint8>& packed);
    void UnPack_Data (const juce::uint8* packed, int numBytes);

    // The 4693-byte edit-buffer dump of an image; positions past the image's end pack as 0.
    static juce::Array<juce::uint8> Pack_Data (const juce::Array<juce::uint8>& image);

    // The 4695-byte program dump F0 01 35 02 bank program <packed> F7 of an image (numBytes of
    // it; positions past them pack as 0).
    static juce::Array<juce::uint8> Pack_ProgramDump (const juce::uint8* image, int numBytes, int bank, int program);

    // Loads a program dump, an edit-buffer dump or a raw image; false leaves image and name alone.
    bool DataFilter (const juce::Array<juce::uint8>& message);

    // Takes the block as the image when it holds exactly 4096 bytes.
    void CopyFromM (const juce::MemoryBlock& block);

    // Name helpers shared with the banks, so every writer stores names the same way.
    static juce::String PadName (const juce::String& name);       // first 16 characters, space-padded
    static juce::uint8 NameCharCode (juce::juce_wchar character); // printable ASCII, else a space
    static void WriteNameBytes (const juce::String& name, juce::uint8* dest20);

    juce::String programName;
    juce::Array<juce::uint8> programData;
    int dumpCount = 0;          // program dumps held in programData after a bank-file read

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DUV_Program)
};
