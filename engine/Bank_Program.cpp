/*
 * Keeps a bank of program images as one growable byte array, programData, beside a separate edit
 * buffer, filled at start from the compiled-in basic program or factory banks. Reads past the data
 * give zero bytes or empty names. Writes accept slots below the larger of numPrograms and the
 * slots already held, growing the array with zeros to reach them. Received program dumps are
 * checked and unpacked by DUV_Program before WriteSlot stores them.
 */
#include "engine/Bank_Program.h"
#include "engine/BankFolder.h"
#include "engine/DUV_Program.h"

#include <algorithm>
#include <cstring>

namespace
{
    constexpr int programDumpSize = DUV_Program::programDumpSize;

    // A buffer of exactly 99 whole program dumps (with a trailing piece) replaces the bank.
    constexpr int replaceDumps = 99;
    // A length from 99 dumps up to one byte short of 100 dumps counts as a whole-bank file.
    constexpr int replaceMinBytes = replaceDumps * programDumpSize;
    constexpr int replaceMaxBytes = replaceMinBytes + programDumpSize - 1;

    // Clamped to 0..programSize, so the copy never runs past an image.
    int basicProgramBytes() { return juce::jlimit (0, Bank_Program::programSize, BankFolder::basicProgram_ride5_progSize); }

    void copyBasicProgram (juce::uint8* dest)
    {
        const int available = basicProgramBytes();
        std::memcpy (dest, BankFolder::basicProgram_ride5_prog, (size_t) available);
        std::memset (dest + available, 0, (size_t) (Bank_Program::programSize - available));
    }

    // A slot name: a 0 byte adds nothing, codes 128-255 stand for U+0080-U+00FF.
    juce::String nameFromBytes (const juce::uint8* bytes)
    {
        // One extra zero element keeps the text terminated even when every byte is used. Zero
        // bytes are skipped rather than ending the name, so bytes A, 0, B read as "AB".
        juce::juce_wchar text[DUV_Program::nameLength + 1] = {};
        int length = 0;

        for (int i = 0; i < DUV_Program::nameLength; ++i)
            if (bytes[i] != 0)
                text[length++] = (juce::juce_wchar) bytes[i];

        return juce::String (juce::CharPointer_UTF32 (text));
    }

    // Slot numbers whose bytes have an int offset.
    bool slotAddressable (int slot)
    {
        return slot >= 0 && slot < std::numeric_limits<int>::max() / Bank_Program::programSize - 1;
    }

    // Bytes of factory bank k inside the compiled-in data, or nullptr when k or the data is short.
    const juce::uint8* factoryBank (int k)
    {
        if (k < 0 || k >= BankFolder::factoryBanks)
            return nullptr;

        // Bank k starts past the opening marker: for k = 2, the start is 13 + 2 * 65536 = 131085.
        const int start = BankFolder::markerSize + k * BankFolder::bankBytes;

        if (start + BankFolder::bankBytes > BankFolder::vazo_5_factory_datSize)
            return nullptr;

        return reinterpret_cast<const juce::uint8*> (BankFolder::vazo_5_factory_dat) + start;
    }
}

Bank_Program::Bank_Program (const juce::String& name, int programs)
    : numPrograms (programs), bankName (name)
{
}

Bank_Program::~Bank_Program() = default;

bool Bank_Program::IsBasicProgram (const juce::uint8* image)
{
    const int available = basicProgramBytes();
    return std::memcmp (image, BankFolder::basicProgram_ride5_prog, (size_t) available) == 0
           && std::all_of (image + available, image + programSize, [] (juce::uint8 b) { return b == 0; });
}

void Bank_Program::InitializeBank (bool factory)
{
    programData.clearQuick();
    copyBasicProgram (editBuffer);

    if (factory)
    {
        // Factory banks 0-7 are appended back to back, and a missing one is skipped; numPrograms
        // plays no part here.
        for (int k = 0; k < 8; ++k)
            PreloadFactoryData_ToPatchFX (k);
        return;
    }

    // A negative numPrograms reserves nothing and adds no slots.
    programData.ensureStorageAllocated (juce::jmax (0, numPrograms) * programSize);

    for (int i = 0; i < numPrograms; ++i)
        programData.addArray (static_cast<const juce::uint8*> (editBuffer), programSize);
}

void Bank_Program::PreloadFactoryData_ToPatchFX (int k)
{
    if (const auto* bank = factoryBank (k))
        programData.addArray (bank, BankFolder::bankBytes);
}

void Bank_Program::PreloadFactoryData_ToBank (int k)
{
    if (const auto* bank = factoryBank (k))
    {
        programData.clearQuick();
        programData.addArray (bank, BankFolder::bankBytes);
    }
}

juce::uint8 Bank_Program::ReadByte (int index) const
{
    return (index >= 0 && index < programData.size()) ? programData.getUnchecked (index) : (juce::uint8) 0;
}

bool Bank_Program::canWriteSlot (int slot) const
{
    // Growth stops at the bank's nominal size: a stray slot number must not make a synth
    // bank longer than its 16 programs (the bank cache keeps banks at fixed offsets).
    const int slotsHeld = (programData.size() + programSize - 1) / programSize;
    // A partial trailing slot counts as held: one full image plus one byte gives 2, so slots 0 and
    // 1 are writable even when numPrograms is 1.
    return slot >= 0 && slot < juce::jmax (numPrograms, slotsHeld);
}

void Bank_Program::growToHoldSlot (int slot)
{
    const int slotEnd = (slot + 1) * programSize;

    if (programData.size() < slotEnd)
        programData.insertMultiple (-1, 0, slotEnd - programData.size());
}

void Bank_Program::WriteByte (int index, juce::uint8 value)
{
    // The slot checked is the one holding the byte, so growing for it zero-fills any slots in
    // between.
    if (index < 0 || ! canWriteSlot (index / programSize))
        return;

    growToHoldSlot (index / programSize);
    programData.setUnchecked (index, value);
}

void Bank_Program::WriteSlot (int slot, const juce::uint8* image, int numBytes)
{
    if (image == nullptr || ! canWriteSlot (slot))
        return;

    // The source may lie inside programData, which growing can move.
    const int count = juce::jlimit (0, programSize, numBytes);
    juce::uint8 copy[programSize];
    std::memcpy (copy, image, (size_t) count);

    growToHoldSlot (slot);
    std::memcpy (programData.getRawDataPointer() + slot * programSize, copy, (size_t) count);
}

void Bank_Program::ReplaceSlots (juce::Array<juce::uint8>& slots)
{
    // When the incoming array is at least as long, the two swap, leaving the old bytes in the
    // caller's array. Otherwise the incoming bytes overwrite only the front, and the trailing
    // slots stay.
    if (programData.size() <= slots.size())
        programData.swapWith (slots);
    else
        std::memcpy (programData.getRawDataPointer(), slots.getRawDataPointer(), (size_t) slots.size());
}

juce::String Bank_Program::get_ProgramName (int slot) const
{
    if (! slotAddressable (slot))
        return {};

    juce::uint8 bytes[DUV_Program::nameLength];

    for (int i = 0; i < DUV_Program::nameLength; ++i)
        bytes[i] = ReadByte (slot * programSize + DUV_Program::nameOffset + i);

    // Trailing padding is trimmed; a slot beyond the data reads as zeros and gives an empty name.
    return nameFromBytes (bytes).trimEnd();
}

void Bank_Program::set_ProgramName (int slot, const juce::String& name)
{
    if (! canWriteSlot (slot))
        return;

    juce::uint8 bytes[DUV_Program::nameLength];
    DUV_Program::WriteNameBytes (name, bytes);

    // Each byte goes through WriteByte, which grows the bank to hold the slot.
    for (int i = 0; i < DUV_Program::nameLength; ++i)
        WriteByte (slot * programSize + DUV_Program::nameOffset + i, bytes[i]);
}

juce::MemoryBlock Bank_Program::GetDataM (int slot) const
{
    // Always programSize bytes, zero-filled, so a short or missing slot comes back padded with
    // zeros.
    juce::MemoryBlock block ((size_t) programSize, true);

    if (slotAddressable (slot))
    {
        const int start = slot * programSize;
        // A slot past the end makes this negative, which clamps to 0 and copies nothing.
        const int count = juce::jlimit (0, programSize, programData.size() - start);

        if (count > 0)
            block.copyFrom (programData.getRawDataPointer() + start, 0, (size_t) count);
    }

    return block;
}

void Bank_Program::CopySlots (int count, juce::uint8* dest) const
{
    if (dest == nullptr || count <= 0 || ! slotAddressable (count))
        return;

    const int total = count * programSize;
    const int available = juce::jlimit (0, total, programData.size());
    if (available > 0)
        std::memcpy (dest, programData.getRawDataPointer(), (size_t) available);
    std::memset (dest + available, 0, (size_t) (total - available));
}

void Bank_Program::AddPBankPackedData (const juce::Array<juce::uint8>& buffer)
{
    const int length = buffer.size();

    if (length < programDumpSize)
        return;

    // With replaceAll, the bank is emptied at the first valid dump and refilled slot by slot.
    const bool replaceAll = length >= replaceMinBytes && length <= replaceMaxBytes;

    // Never more slots than the bank has: a 17th dump must not shift the banks behind this one.
    const int dumps = juce::jmin (length / programDumpSize, juce::jmax (0, numPrograms));

    // The old programs go only once a real program dump is there to replace them: a file of
    // the right size holding none must not empty the bank.
    bool cleared = ! replaceAll;

    // For example, a 16-program bank given 99 dumps parses only the first 16. If the third is the
    // first valid one, the bank is cleared and WriteSlot grows it to three slots, the first two
    // zero.
    for (int i = 0; i < dumps; ++i)
    {
        const juce::Array<juce::uint8> dump (buffer.getRawDataPointer() + i * programDumpSize, programDumpSize);
        DUV_Program program;

        // A frame that is not a program dump leaves its slot as it was.
        if (! program.DataFilter (dump))
            continue;

        if (! cleared)
        {
            programData.clearQuick();
            cleared = true;
        }

        WriteSlot (i, program.programData.getRawDataPointer(), program.programData.size());
    }

    // Cuts anything past numPrograms slots, including a bank that was already longer before this
    // call.
    if (numPrograms > 0 && programData.size() > numPrograms * programSize)
        programData.removeRange (numPrograms * programSize, programData.size() - numPrograms * programSize);
}

juce::String Bank_Program::PatchGetName() const
{
    return nameFromBytes (editBuffer + DUV_Program::nameOffset);
}

juce::MemoryBlock Bank_Program::CollectPatch() const
{
    return juce::MemoryBlock (editBuffer, (size_t) programSize);
}

juce::MemoryBlock Bank_Program::PatchGetCollect (int slot)
{
    // The copy of the edit buffer is returned even when WriteSlot refused the slot.
    WriteSlot (slot, editBuffer, programSize);
    return CollectPatch();
}

void Bank_Program::LoadEditBuffer (const juce::uint8* image, int numBytes)
{
    const int n = image != nullptr ? juce::jlimit (0, programSize, numBytes) : 0;
    if (n > 0)
        std::memcpy (editBuffer, image, (size_t) n);
    std::memset (editBuffer + n, 0, (size_t) (programSize - n));
    // loads counts every call, including one with a null image, which clears the buffer.
    ++loads;
}
