/*
 * Tests Bank_Program, which holds program images in one byte array, programData, cut into slots of
 * programSize bytes. The slot tests show that reads past the data give zeros, and that writes grow
 * the array with zeros up to the slot written, but never past the bank's program count unless the
 * data already holds that slot. They also show where a name sits inside a slot. The load tests
 * feed packed program dumps to AddPBankPackedData and check which slots take them. The factory
 * tests check the layout of the compiled-in factory data and how preloading and InitializeBank
 * fill a bank.
 */
#include "engine/BankFolder.h"
#include "engine/Bank_Program.h"
#include "engine/DUV_Program.h"
#include "tests/support/ProgramImages.h"

#include <gtest/gtest.h>

namespace
{
using Bytes = juce::Array<juce::uint8>;
using vemora::test::programDump;
using vemora::test::randomImage;

// 4096 bytes, as the padding test reads byte 4095, so 16 slots make the 65536 bytes of one factory
// bank.
constexpr int slotSize = Bank_Program::programSize;

const juce::uint8* factoryBytes()
{
    return reinterpret_cast<const juce::uint8*> (BankFolder::vazo_5_factory_dat);
}

const juce::uint8* basicBytes()
{
    return reinterpret_cast<const juce::uint8*> (BankFolder::basicProgram_ride5_prog);
}

// The image of factory bank k, program p, as the compiled-in data frames it.
const juce::uint8* factoryImage (int k, int p)
{
    // The factory data opens with a 13-byte marker, then holds 16 banks of 16 slots; e.g. bank 7,
    // program 15 sits at 13 + 458752 + 61440.
    return factoryBytes() + 13 + 65536 * k + slotSize * p;
}

bool slotEquals (const Bank_Program& bank, int slot, const juce::uint8* image)
{
    const auto block = bank.GetDataM (slot);
    // Compares the zero-padded slot GetDataM gives, so a slot the data does not hold never equals
    // a non-zero image.
    return block.getSize() == (size_t) slotSize && std::memcmp (block.getData(), image, slotSize) == 0;
}

bool slotIsZero (const Bank_Program& bank, int slot)
{
    // Out-of-range slots read as a full block of zeros, so this also holds for slots the data
    // never held.
    const juce::MemoryBlock zeros ((size_t) slotSize, true);
    return bank.GetDataM (slot) == zeros;
}

int slotsHeld (const Bank_Program& bank)
{
    // Counts whole slots only; a partial trailing slot is dropped by the division.
    return bank.programData.size() / slotSize;
}

// A synth bank whose sixteen slots hold distinct images, seeds 100-115.
class FilledSynthBank : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int p = 0; p < 16; ++p)
        {
            // before keeps each seed's image so tests can check that a slot kept its old program.
            before.add (randomImage ((std::uint32_t) (100 + p)));
            bank.programData.addArray (before.getReference (p));
        }
    }

    Bytes dumps (int count, std::uint32_t firstSeed = 500) const
    {
        Bytes buffer;

        for (int i = 0; i < count; ++i)
            buffer.addArray (programDump (randomImage (firstSeed + (std::uint32_t) i), 7, 15 - (i % 16)));

        return buffer;
    }

    Bank_Program bank { "User 1", 16 };
    juce::Array<Bytes> before;
};
} // namespace

//==============================================================================
// Reading and writing slots

TEST (BankProgram, NewBankReadsAsEmpty)
{
    Bank_Program bank ("Fresh", 16);

    EXPECT_EQ (bank.bankName, "Fresh");
    EXPECT_EQ (bank.numPrograms, 16);
    EXPECT_TRUE (bank.programData.isEmpty());
    EXPECT_EQ (bank.get_ProgramName (0), "");
    EXPECT_TRUE (slotIsZero (bank, 0));

    // Negative, past-the-end and int max slots all read as an empty name and a zero image.
    for (int slot : { -1, 15, 16, 1000000, std::numeric_limits<int>::max() })
    {
        EXPECT_EQ (bank.get_ProgramName (slot), "") << slot;
        EXPECT_TRUE (slotIsZero (bank, slot)) << slot;
    }

    EXPECT_EQ (bank.ReadByte (-5), 0);
    EXPECT_EQ (bank.ReadByte (123456), 0);
}

TEST (BankProgram, WritePastTheEndGrowsWithZerosToThatSlot)
{
    Bank_Program bank ("Grow", 16);
    const auto image = randomImage (9);

    // Writing slot 3 of an empty bank first fills slots 0 to 2 with zeros.
    bank.WriteSlot (3, image.getRawDataPointer(), image.size());

    ASSERT_EQ (bank.programData.size(), 4 * slotSize);
    EXPECT_TRUE (slotIsZero (bank, 0));
    EXPECT_TRUE (slotIsZero (bank, 2));
    EXPECT_TRUE (slotEquals (bank, 3, image.getRawDataPointer()));

    // A single byte past the end also lands at its own index, in a whole new slot.
    bank.WriteByte (5 * slotSize + 10, 0x42);

    // Byte 5 * slotSize + 10 needs slot 5, so the data grows to six slots, with slot 4 and the
    // rest of slot 5 zero.
    ASSERT_EQ (bank.programData.size(), 6 * slotSize);
    EXPECT_EQ (bank.ReadByte (5 * slotSize + 10), 0x42);
    EXPECT_EQ (bank.ReadByte (5 * slotSize + 9), 0);
    EXPECT_TRUE (slotEquals (bank, 3, image.getRawDataPointer()));
}

TEST (BankProgram, CopyingASlotIntoANewSlotOfTheSameBank)
{
    Bank_Program bank ("Copy", 16);
    const auto image = randomImage (13);
    bank.WriteSlot (0, image.getRawDataPointer(), image.size());

    // Growing the data for slot 9 must not lose the source slot it copies from.
    bank.WriteSlot (9, bank.programData.getRawDataPointer(), slotSize);

    EXPECT_TRUE (slotEquals (bank, 9, image.getRawDataPointer()));
}

TEST (BankProgram, WritesBelowZeroOrPastTheBanksSlotsAreIgnored)
{
    Bank_Program bank ("Bounded", 16);
    const auto image = randomImage (10);

    // Each write here is negative or past the 16 slots, so none may grow the data.
    bank.WriteByte (-1, 1);
    bank.WriteSlot (-1, image.getRawDataPointer(), image.size());
    bank.WriteSlot (16, image.getRawDataPointer(), image.size());
    bank.WriteByte (16 * slotSize, 1);
    bank.set_ProgramName (200, "Far Away");
    bank.PatchGetCollect (std::numeric_limits<int>::max());

    EXPECT_TRUE (bank.programData.isEmpty());

    // The last slot of the bank is still writable.
    bank.WriteSlot (15, image.getRawDataPointer(), image.size());
    EXPECT_EQ (bank.programData.size(), 16 * slotSize);
    EXPECT_TRUE (slotEquals (bank, 15, image.getRawDataPointer()));
}

TEST (BankProgram, SlotsTheDataAlreadyHoldsStayWritableBeyondTheNominalCount)
{
    Bank_Program bank ("Large", 16);
    bank.InitializeBank (true);     // 128 programs, whatever the nominal count

    const auto image = randomImage (11);
    // Slot 100 is past the nominal 16 but inside the 128 slots the data already holds, so the
    // write lands.
    bank.WriteSlot (100, image.getRawDataPointer(), image.size());

    EXPECT_EQ (bank.programData.size(), 128 * slotSize);
    EXPECT_TRUE (slotEquals (bank, 100, image.getRawDataPointer()));
}

TEST (BankProgram, SetProgramNameOnAnEmptyBankKeepsTheNameInItsSlot)
{
    Bank_Program bank ("Names", 16);
    // Naming slot 2 of an empty bank grows the data to three slots to hold the name.
    bank.set_ProgramName (2, "Warm Pad");

    ASSERT_EQ (bank.programData.size(), 3 * slotSize);
    EXPECT_EQ (bank.get_ProgramName (2), "Warm Pad");
    EXPECT_EQ (bank.get_ProgramName (0), "");
    // The name fills bytes 195 to 214 of the slot, padded with spaces; byte 215 is left at zero.
    EXPECT_EQ (bank.ReadByte (2 * slotSize + 195), 'W');
    EXPECT_EQ (bank.ReadByte (2 * slotSize + 214), ' ');
    EXPECT_EQ (bank.ReadByte (2 * slotSize + 215), 0);
}

TEST (BankProgram, SetProgramNameWritesOnlyTheNameBytes)
{
    Bank_Program bank ("Names", 16);
    bank.InitializeBank (false);
    const auto before = bank.programData;

    // A 21-character name with a non-ASCII letter reads back as Na ve Synth Lead; the loop checks
    // that nothing outside the 20 name bytes changed.
    bank.set_ProgramName (4, juce::String::fromUTF8 ("Na\xc3\xafve Synth Lead Long"));

    EXPECT_EQ (bank.get_ProgramName (4), "Na ve Synth Lead");

    for (int i = 0; i < bank.programData.size(); ++i)
        if (i < 4 * slotSize + 195 || i > 4 * slotSize + 214)
        {
            ASSERT_EQ (bank.programData[i], before[i]) << i;
        }

    // A control character at the end does not read back.
    bank.set_ProgramName (5, juce::String ("Ctl") + juce::String::charToString (7));
    EXPECT_EQ (bank.get_ProgramName (5), "Ctl");
}

TEST (BankProgram, NamesOfSlotsAreTrimmedAndTheEditBuffersIsNot)
{
    Bank_Program bank ("Names", 16);
    bank.InitializeBank (false);

    EXPECT_EQ (bank.get_ProgramName (0), "Basic Program");
    // The edit buffer's name keeps its space padding to all 20 bytes, while a slot's name is
    // trimmed.
    EXPECT_EQ (bank.PatchGetName(), "Basic Program       ");

    // A 0 byte adds nothing and high codes read as Latin-1.
    bank.WriteByte (195 + 3, 0);
    bank.WriteByte (195 + 4, 0xC9);
    // Bytes 198 and 199 held the 'i' and 'c' of Basic; the 0 is dropped and 0xC9 reads as one
    // Latin-1 letter, giving Bas, that letter and ' Program'.
    EXPECT_EQ (bank.get_ProgramName (0), juce::String ("Bas") + juce::String::charToString (0xC9) + " Program");
}

TEST (BankProgram, PatchGetCollectStoresTheEditBufferIntoItsSlot)
{
    Bank_Program bank ("Presets", 128);
    const auto image = randomImage (12);
    std::memcpy (bank.editBuffer, image.getRawDataPointer(), slotSize);

    // Slot 7 of an empty 128-program bank: the data grows to eight slots with slots 0 to 6 zero,
    // and the returned block equals what CollectPatch gives afterwards.
    const auto copy = bank.PatchGetCollect (7);

    EXPECT_EQ (copy, juce::MemoryBlock (image.getRawDataPointer(), slotSize));
    EXPECT_EQ (bank.CollectPatch(), copy);
    ASSERT_EQ (bank.programData.size(), 8 * slotSize);
    EXPECT_TRUE (slotEquals (bank, 7, image.getRawDataPointer()));
    EXPECT_TRUE (slotIsZero (bank, 6));
}

TEST (BankProgram, GetDataMPadsAPartialSlotWithZeros)
{
    Bank_Program bank ("Short", 16);
    // The data holds one full slot and 100 bytes of the next, all 0x33.
    bank.programData.insertMultiple (0, 0x33, slotSize + 100);

    const auto block = bank.GetDataM (1);
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());

    ASSERT_EQ (block.getSize(), (size_t) slotSize);
    EXPECT_EQ (bytes[99], 0x33);
    EXPECT_EQ (bytes[100], 0);
    EXPECT_EQ (bytes[4095], 0);
}

//==============================================================================
// Loading packed bank dumps

namespace
{
struct DumpLoadCase
{
    const char* label;
    int dumps;
    int extraBytes;         // a trailing piece shorter than one dump
    int expectedSlots;      // programs the bank holds afterwards
    int replacedSlots;      // slots 0 .. replacedSlots-1 hold the dumps
};

void PrintTo (const DumpLoadCase& c, std::ostream* os)
{
    *os << c.label;
}

class AddPBankPackedData : public FilledSynthBank, public ::testing::WithParamInterface<DumpLoadCase>
{
};
} // namespace

TEST_P (AddPBankPackedData, LoadsDumpIIntoSlotINeverPastTheBank)
{
    const auto& c = GetParam();
    auto buffer = dumps (c.dumps);
    // The trailing piece is all 0xF0, so it opens like a frame but is shorter than a dump.
    buffer.insertMultiple (-1, 0xF0, c.extraBytes);

    bank.AddPBankPackedData (buffer);

    ASSERT_EQ (bank.programData.size(), c.expectedSlots * slotSize);

    for (int slot = 0; slot < c.replacedSlots; ++slot)
        EXPECT_TRUE (slotEquals (bank, slot, randomImage (500 + (std::uint32_t) slot).getRawDataPointer())) << slot;

    for (int slot = c.replacedSlots; slot < c.expectedSlots; ++slot)
        EXPECT_TRUE (slotEquals (bank, slot, before.getReference (slot).getRawDataPointer())) << slot;

    // The bank never grows past its 16 slots, so slot 16 still reads as zero.
    EXPECT_TRUE (slotIsZero (bank, 16));
}

// shortBuffer is one byte short of a dump, so nothing loads; 17 and 99 dumps keep only the first
// 16; a trailing piece is ignored.
INSTANTIATE_TEST_SUITE_P (
    DumpCounts, AddPBankPackedData,
    ::testing::Values (DumpLoadCase { "shortBuffer", 0, 4694, 16, 0 },
                       DumpLoadCase { "one", 1, 0, 16, 1 },
                       DumpLoadCase { "two", 2, 0, 16, 2 },
                       DumpLoadCase { "twoAndAPiece", 2, 4000, 16, 2 },
                       DumpLoadCase { "sixteen", 16, 0, 16, 16 },
                       DumpLoadCase { "seventeenKeepsSixteen", 17, 0, 16, 16 },
                       DumpLoadCase { "ninetyNine", 99, 0, 16, 16 },
                       DumpLoadCase { "ninetyNineAndAPiece", 99, 4694, 16, 16 }),
    [] (const auto& info) { return std::string (info.param.label); });

TEST (BankProgram, NinetyNineDumpsReplaceAPresetSizedBank)
{
    Bank_Program bank ("Program Bank", 128);
    bank.InitializeBank (true);

    Bytes buffer;

    for (int i = 0; i < 99; ++i)
        buffer.addArray (programDump (randomImage (900 + (std::uint32_t) i)));

    bank.AddPBankPackedData (buffer);

    // 99 dumps replace the 128-slot preset bank rather than overwrite it, so it ends with exactly
    // 99 slots.
    ASSERT_EQ (bank.programData.size(), 99 * slotSize);
    EXPECT_TRUE (slotEquals (bank, 0, randomImage (900).getRawDataPointer()));
    EXPECT_TRUE (slotEquals (bank, 98, randomImage (998).getRawDataPointer()));
    EXPECT_TRUE (slotIsZero (bank, 99));
}

TEST (BankProgram, DumpsGrowAnEmptyBankSlotBySlot)
{
    Bank_Program bank ("", 16);
    auto buffer = programDump (randomImage (1));
    buffer.addArray (programDump (randomImage (2)));
    bank.AddPBankPackedData (buffer);

    // An empty bank grows only as far as the dumps reach.
    ASSERT_EQ (slotsHeld (bank), 2);
    EXPECT_TRUE (slotEquals (bank, 1, randomImage (2).getRawDataPointer()));
}

TEST_F (FilledSynthBank, AFrameThatIsNotAProgramDumpLeavesItsSlot)
{
    auto buffer = dumps (3);
    buffer.set (4695 + 3, 0x03);            // dump 1 claims to be an edit-buffer dump
    buffer.set (2 * 4695 + 4694, 0x00);     // dump 2 has no end byte

    bank.AddPBankPackedData (buffer);

    // Only well-formed dumps take their slots: dump 0 loads while slots 1 and 2 keep their old
    // images.
    EXPECT_TRUE (slotEquals (bank, 0, randomImage (500).getRawDataPointer()));
    EXPECT_TRUE (slotEquals (bank, 1, before.getReference (1).getRawDataPointer()));
    EXPECT_TRUE (slotEquals (bank, 2, before.getReference (2).getRawDataPointer()));
}

TEST_F (FilledSynthBank, NinetyNineFramesWithoutAProgramDumpLeaveTheBank)
{
    // The size of a 99-program bank file, but no frame carries a program dump's header.
    auto buffer = dumps (99);

    // Byte 3 of every frame is changed as in the edit-buffer case above, so no frame qualifies.
    for (int i = 0; i < 99; ++i)
        buffer.set (i * 4695 + 3, 0x03);

    bank.AddPBankPackedData (buffer);

    ASSERT_EQ (bank.programData.size(), 16 * slotSize);

    for (int slot = 0; slot < 16; ++slot)
        EXPECT_TRUE (slotEquals (bank, slot, before.getReference (slot).getRawDataPointer())) << slot;
}

TEST (BankProgram, NinetyNineFramesWithOneProgramDumpStillReplaceThePresetBank)
{
    Bank_Program bank ("Program Bank", 128);
    bank.InitializeBank (true);

    Bytes buffer;

    for (int i = 0; i < 99; ++i)
        buffer.addArray (programDump (randomImage (700 + (std::uint32_t) i)));

    // Zeroing the first byte of every frame but frame 5 leaves a single valid dump.
    for (int i = 0; i < 99; ++i)
        if (i != 5)
            buffer.set (i * 4695, 0x00);

    bank.AddPBankPackedData (buffer);

    // The bank is still replaced: it holds slots up to 5, slots 0 to 4 zero, and nothing after.
    ASSERT_EQ (bank.programData.size(), 6 * slotSize);
    EXPECT_TRUE (slotIsZero (bank, 0));
    EXPECT_TRUE (slotEquals (bank, 5, randomImage (705).getRawDataPointer()));
    EXPECT_TRUE (slotIsZero (bank, 6));
}

TEST_F (FilledSynthBank, ABankAlreadyTooLongIsCutBackToItsPrograms)
{
    // InitializeBank (true) leaves 128 slots in a 16-program bank; the load cuts it back to 16,
    // and slots past the two dumps keep their factory images.
    bank.InitializeBank (true);
    bank.AddPBankPackedData (dumps (2));

    EXPECT_EQ (bank.programData.size(), 16 * slotSize);
    EXPECT_TRUE (slotEquals (bank, 1, randomImage (501).getRawDataPointer()));
    EXPECT_TRUE (slotEquals (bank, 2, factoryImage (0, 2)));
}

//==============================================================================
// Factory data and initialisation

TEST (FactoryData, IsFramedByTheTwoMarkers)
{
    // 13 + 256 * 4096 + 13 = 1048602: the opening marker, 16 factory banks of 16 slots, and the
    // closing marker.
    ASSERT_EQ (BankFolder::vazo_5_factory_datSize, 1048602);
    EXPECT_EQ (0, std::memcmp (factoryBytes(), "RIDE5   Data>", 13));
    EXPECT_EQ (0, std::memcmp (factoryBytes() + 13 + 256 * slotSize, "<RIDE5   Data", 13));
}

TEST (FactoryData, BankKIsTakenFrom13Plus65536K)
{
    for (int k : { 0, 1, 7, 15 })
    {
        Bank_Program bank ("Factory", 16);
        bank.PreloadFactoryData_ToBank (k);

        ASSERT_EQ (bank.programData.size(), 16 * slotSize) << k;
        // Bank k's 65536 bytes are copied unchanged into programData.
        EXPECT_EQ (0, std::memcmp (bank.programData.getRawDataPointer(), factoryBytes() + 13 + 65536 * k, 65536)) << k;
    }
}

TEST (FactoryData, PreloadToBankReplacesAndToPatchFXAppends)
{
    Bank_Program bank ("Presets", 128);
    bank.InitializeBank (false);

    // The 128-slot bank is cut to the 16 slots of factory bank 3, so slot 20 then reads empty.
    bank.PreloadFactoryData_ToBank (3);
    EXPECT_EQ (slotsHeld (bank), 16);
    EXPECT_EQ (bank.get_ProgramName (20), "");
    EXPECT_TRUE (slotIsZero (bank, 20));

    // ToPatchFX adds bank 5 after the existing 16 slots instead of replacing them.
    bank.PreloadFactoryData_ToPatchFX (5);
    EXPECT_EQ (slotsHeld (bank), 32);
    EXPECT_TRUE (slotEquals (bank, 15, factoryImage (3, 15)));
    EXPECT_TRUE (slotEquals (bank, 16, factoryImage (5, 0)));
}

TEST (FactoryData, BankIndexOutsideTheFactoryBanksChangesNothing)
{
    Bank_Program bank ("Factory", 16);
    bank.PreloadFactoryData_ToBank (2);
    const auto before = bank.programData;

    // Only 0 to 15 are factory banks; either preload leaves the data unchanged for any other
    // index.
    for (int k : { -1, 16, 1000 })
    {
        bank.PreloadFactoryData_ToBank (k);
        bank.PreloadFactoryData_ToPatchFX (k);
        EXPECT_EQ (bank.programData, before) << k;
    }
}

TEST (FactoryData, InitializeWithFactoryLoadsBanksZeroToSeven)
{
    for (int programs : { 16, 128 })
    {
        Bank_Program bank ("Program Bank", programs);
        // Prior data is wiped, not kept ahead of the factory slots.
        bank.programData.insertMultiple (0, 0x77, 3 * slotSize);
        bank.InitializeBank (true);

        // Factory banks 0 to 7 give 8 × 16 = 128 slots whatever the nominal count; slot 127 is
        // bank 7, program 15.
        ASSERT_EQ (bank.programData.size(), 128 * slotSize) << programs;
        EXPECT_TRUE (slotEquals (bank, 0, factoryImage (0, 0)));
        EXPECT_TRUE (slotEquals (bank, 127, factoryImage (7, 15)));
        EXPECT_EQ (0, std::memcmp (bank.editBuffer, basicBytes(), slotSize));
    }
}

TEST (FactoryData, InitializeWithoutFactoryFillsEverySlotWithTheBasicProgram)
{
    Bank_Program bank ("User 3", 16);
    bank.PreloadFactoryData_ToBank (4);
    // The edit buffer is filled with 0x11 so the check at the end shows InitializeBank resets it.
    std::memset (bank.editBuffer, 0x11, sizeof (bank.editBuffer));

    bank.InitializeBank (false);

    // Without factory data the bank holds its nominal 16 slots, each the basic program, in place
    // of the factory bank loaded above.
    ASSERT_EQ (slotsHeld (bank), 16);

    for (int slot = 0; slot < 16; ++slot)
        EXPECT_TRUE (slotEquals (bank, slot, basicBytes())) << slot;

    EXPECT_EQ (0, std::memcmp (bank.editBuffer, basicBytes(), slotSize));
}
