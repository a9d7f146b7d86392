/*
 * Converts between a 4096-byte program image and the synthesizer's 7-bit System Exclusive form,
 * and reads and writes the image's name. Packing cuts the image into 586 groups of seven bytes,
 * each sent as a flag byte holding their top bits followed by the seven bytes masked to seven
 * bits; unpacking reverses it. DataFilter tells program dumps, edit-buffer dumps and raw images
 * apart by length and frame, then refreshes programName.
 */
#include "engine/DUV_Program.h"
#include "engine/BankFolder.h"

namespace
{
    constexpr int numGroups = 586;
    constexpr int groupImageBytes = 7;
    constexpr int groupPackedBytes = 8;

    // The size is checked before bytes 0-3 and the last byte are read, so a message shorter than
    // five bytes is rejected without indexing past it.
    bool hasDumpFrame (const juce::Array<juce::uint8>& message, juce::uint8 command)
    {
        return message.size() >= 5
            && message.getUnchecked (0) == 0xF0
            && message.getUnchecked (1) == DUV_Program::manufacturerId
            && message.getUnchecked (2) == DUV_Program::modelId
            && message.getUnchecked (3) == command
            && message.getLast() == 0xF7;
    }
}

DUV_Program::DUV_Program()
{
    const auto* basic = reinterpret_cast<const juce::uint8*> (BankFolder::basicProgram_ride5_prog);
    // The built-in basic program is capped at 4096 bytes; any shortfall becomes zero bytes
    // appended by the next two lines.
    const int available = juce::jlimit (0, imageSize, BankFolder::basicProgram_ride5_progSize);

    programData.addArray (basic, available);
    programData.insertMultiple (-1, 0, imageSize - available);
}

DUV_Program::~DUV_Program() = default;

juce::String DUV_Program::GetName()
{
    juce::juce_wchar text[nameLength + 1] = {};

    for (int i = 0; i < nameLength; ++i)
    {
        const int pos = nameOffset + i;
        // Bytes past the data read as 0 and so show as "A"; bytes of 128 and up pass through as
        // characters.
        const int value = pos < programData.size() ? programData.getUnchecked (pos) : 0;
        text[i] = value >= 32 ? (juce::juce_wchar) value : (juce::juce_wchar) 'A';
    }

    programName = juce::String (juce::CharPointer_UTF32 (text));
    return programName;
}

juce::String DUV_Program::PadName (const juce::String& name)
{
    // For example, "Bass" becomes "Bass" plus 12 spaces, and a 20-character name loses its last
    // four characters.
    return name.substring (0, nameChars).paddedRight (' ', nameChars);
}

juce::uint8 DUV_Program::NameCharCode (juce::juce_wchar character)
{
    // Only printable ASCII reaches the image; anything else would read back wrongly.
    return (character >= 32 && character <= 126) ? (juce::uint8) character : (juce::uint8) ' ';
}

void DUV_Program::WriteNameBytes (const juce::String& name, juce::uint8* dest20)
{
    const auto padded = PadName (name);

    for (int i = 0; i < nameLength; ++i)
        dest20[i] = i < nameChars ? NameCharCode (padded[i]) : (juce::uint8) ' ';
}

void DUV_Program::Rename (const juce::String& name)
{
    // programName keeps the 16-character padded form, while GetName would return all 20
    // characters.
    programName = PadName (name);

    juce::uint8 bytes[nameLength];
    WriteNameBytes (name, bytes);

    // A short image is first grown to 4096 bytes so that bytes 195-214 exist before they are set.
    if (programData.size() < imageSize)
        programData.resize (imageSize);

    for (int i = 0; i < nameLength; ++i)
        programData.set (nameOffset + i, bytes[i]);
}

void DUV_Program::UnPack_Data (const juce::Array<juce::uint8>& packed)
{
    UnPack_Data (packed.getRawDataPointer(), packed.size());
}

void DUV_Program::UnPack_Data (const juce::uint8* packed, int numBytes)
{
    // Room for every group of a full packed program (4102 bytes); only the first 4096 are kept.
    juce::uint8 work[numGroups * groupImageBytes] = {};

    if (packed != nullptr)
    {
        // Only whole eight-byte groups are read: 100 bytes give 12 groups, or 84 image bytes, and
        // the rest stays zero, as does the whole image for a null pointer.
        const int wholeGroups = juce::jmin (numGroups, juce::jmax (0, numBytes) / groupPackedBytes);

        for (int g = 0; g < wholeGroups; ++g)
        {
            const juce::uint8* group = packed + g * groupPackedBytes;
            const juce::uint8 flags = group[0];

            for (int k = 0; k < groupImageBytes; ++k)
                work[g * groupImageBytes + k] = (juce::uint8) (group[1 + k] + (((flags >> k) & 1) != 0 ? 128 : 0));
        }
    }

    programData.clearQuick();
    programData.addArray (static_cast<const juce::uint8*> (work), imageSize);
}

juce::Array<juce::uint8> DUV_Program::Pack_ProgramDump (const juce::uint8* image, int numBytes, int bank, int program)
{
    const auto editDump = Pack_Data (juce::Array<juce::uint8> (image, image != nullptr ? juce::jmax (0, numBytes) : 0));
    juce::Array<juce::uint8> dump;
    dump.ensureStorageAllocated (programDumpSize);
    // Bank and program are masked to seven bits, so bank 130 is sent as 2.
    dump.addArray ({ (juce::uint8) 0xF0, manufacturerId, modelId, cmdProgramDump, (juce::uint8) (bank & 0x7F),
                     (juce::uint8) (program & 0x7F) });
    // Reuses the edit-buffer packing and copies only its 4688 packed bytes, dropping that dump's
    // header and end byte.
    dump.addArray (editDump.getRawDataPointer() + editDumpDataOffset, packedSize);
    dump.add ((juce::uint8) 0xF7);
    return dump;
}

juce::Array<juce::uint8> DUV_Program::Pack_Data (const juce::Array<juce::uint8>& image)
{
    juce::Array<juce::uint8> result;
    result.ensureStorageAllocated (editDumpSize);
    result.addArray ({ (juce::uint8) 0xF0, manufacturerId, modelId, cmdEditBufferDump });

    for (int g = 0; g < numGroups; ++g)
    {
        juce::uint8 bytes[groupImageBytes];
        juce::uint8 flags = 0;

        for (int k = 0; k < groupImageBytes; ++k)
        {
            const int pos = g * groupImageBytes + k;
            // The last group covers positions 4095-4101, so with a 4096-byte image its final six
            // bytes pack as zeros.
            bytes[k] = pos < image.size() ? image.getUnchecked (pos) : 0;

            if ((bytes[k] & 0x80) != 0)
                flags = (juce::uint8) (flags | (1 << k));
        }

        result.add (flags);

        for (auto b : bytes)
            result.add ((juce::uint8) (b & 0x7F));
    }

    result.add (0xF7);
    return result;
}

bool DUV_Program::DataFilter (const juce::Array<juce::uint8>& message)
{
    // A dump is taken only with its own header and end byte: a file or frame of the right
    // length but another content must not replace a program.
    const int length = message.size();

    if (length == programDumpSize && hasDumpFrame (message, cmdProgramDump))
        UnPack_Data (message.getRawDataPointer() + programDumpDataOffset, packedSize);
    else if (length == editDumpSize && hasDumpFrame (message, cmdEditBufferDump))
        UnPack_Data (message.getRawDataPointer() + editDumpDataOffset, packedSize);
    else if (length == imageSize)
        programData = message;
    else
        return false;

    GetName();
    return true;
}

void DUV_Program::CopyFromM (const juce::MemoryBlock& block)
{
    // Any other size leaves the image unchanged; programName is not refreshed here.
    if (block.getSize() != (size_t) imageSize)
        return;

    programData.clearQuick();
    programData.addArray (static_cast<const juce::uint8*> (block.getData()), imageSize);
}
