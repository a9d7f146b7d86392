#pragma once

#include "engine/VemoraJuce.h"

#include <atomic>

// A named bank of program images (16 for a synth bank, 128 for the preset bank) and one
// current-program image of its own; the preset bank's is the system's edit buffer.
// Holds no lock: the engine guards every access that crosses threads.
class Bank_Program : public juce::Component
{
public:
    static constexpr int programSize = 4096;

    Bank_Program (const juce::String& name, int numPrograms);
    ~Bank_Program() override;

    // Factory banks 0-7 (128 images, whatever numPrograms is) or numPrograms basic programs;
    // the edit buffer becomes the basic program either way.
    void InitializeBank (bool factory);

    // Whether a whole image is the basic program, byte for byte.
    static bool IsBasicProgram (const juce::uint8* image);

    void PreloadFactoryData_ToPatchFX (int factoryBank);     // appends factory bank k (0-15)
    void PreloadFactoryData_ToBank (int factoryBank);        // replaces the data by factory bank k

    juce::String get_ProgramName (int slot) const;           // trailing white space removed
    void set_ProgramName (int slot, const juce::String& name);

    juce::MemoryBlock GetDataM (int slot) const;             // 4096 bytes, zeros past the data

    // Slots 0 to count - 1 into dest (count x 4096 bytes), zeros past the data. Allocates
    // nothing, so it may run under the engine's lock.
    void CopySlots (int count, juce::uint8* dest) const;

    // Loads back-to-back 4695-byte program dumps: dump i into slot i, never past numPrograms.
    void AddPBankPackedData (const juce::Array<juce::uint8>& buffer);

    juce::String PatchGetName() const;                       // edit-buffer name, untrimmed
    juce::MemoryBlock CollectPatch() const;                  // copy of the edit buffer
    juce::MemoryBlock PatchGetCollect (int slot);            // stores the edit buffer into a slot

    // Replaces the edit buffer by a whole program, zeros past numBytes, and counts the load, so
    // that a gesture begun before it can tell that the program it was editing is gone.
    void LoadEditBuffer (const juce::uint8* image, int numBytes);
    juce::uint32 editBufferLoads() const noexcept { return loads.load(); }

    // Access to programData by the bank's rules, for every writer of slots. A byte past the
    // data reads as 0. A write past the end first grows the data with zero bytes to the end of
    // the slot that holds it, so slots never shift; a write below 0, or into a slot past both
    // the data and numPrograms, is ignored.
    juce::uint8 ReadByte (int index) const;
    void WriteByte (int index, juce::uint8 value);
    void WriteSlot (int slot, const juce::uint8* image, int numBytes);

    // New slots from slot 0 on, taken over (swapped) when they cover all the data, copied over
    // the first ones otherwise. Allocates nothing, so it may run under the engine's lock; the
    // old data leaves in `slots`, to be freed after it.
    void ReplaceSlots (juce::Array<juce::uint8>& slots);

    int numPrograms;
    juce::String bankName;
    juce::Array<juce::uint8> programData;
    juce::uint8 editBuffer[programSize] = {};

private:
    std::atomic<juce::uint32> loads { 0 };

    bool canWriteSlot (int slot) const;
    void growToHoldSlot (int slot);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Bank_Program)
};
