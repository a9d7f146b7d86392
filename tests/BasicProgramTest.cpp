/*
 * Checks the embedded basic program resource: its size, every byte against a hand-written list, a
 * few values read as two-byte fields, and that a new program and a new bank start from it. The
 * tests read the resource only through basicBytes and basicByte. EveryByteMatchesTheList builds a
 * full expected image from basicRuns plus the padded name, so any byte the list leaves out must be
 * zero.
 */
#include "engine/BankFolder.h"
#include "engine/Bank_Program.h"
#include "engine/DUV_Program.h"

#include <gtest/gtest.h>

namespace
{
const juce::uint8* basicBytes()
{
    // Read as unsigned bytes so values above 127, such as 188 or 255, compare as 0 to 255 rather
    // than as negative chars.
    return reinterpret_cast<const juce::uint8*> (BankFolder::basicProgram_ride5_prog);
}

int basicByte (int index)
{
    // There is no bounds check, so callers must keep the index inside the resource.
    return basicBytes()[index];
}

struct ByteRun
{
    // The range is inclusive at both ends, so { 38, 42, 127 } sets five bytes to 127.
    int first, last, value;
};

// Every byte of the basic program that is neither 0 nor part of the name.
const ByteRun basicRuns[] = {
    { 0, 1, 2 }, { 2, 3, 188 }, { 4, 5, 2 }, { 6, 7, 127 }, { 10, 11, 1 }, { 21, 22, 7 },
    { 23, 23, 127 }, { 26, 26, 63 }, { 27, 27, 255 }, { 28, 28, 3 }, { 34, 34, 120 }, { 36, 36, 4 },
    { 38, 42, 127 }, { 46, 46, 2 }, { 47, 47, 64 }, { 49, 49, 40 }, { 51, 51, 3 }, { 55, 55, 1 },
    { 56, 56, 64 }, { 57, 58, 40 }, { 59, 59, 127 }, { 60, 60, 40 }, { 63, 64, 134 }, { 65, 66, 127 },
    { 71, 71, 8 }, { 83, 85, 127 }, { 92, 94, 29 }, { 95, 95, 22 }, { 96, 97, 127 }, { 98, 100, 16 },
    { 110, 110, 9 }, { 125, 125, 191 }, { 126, 126, 254 }, { 127, 140, 127 }, { 157, 157, 13 },
    { 158, 158, 27 }, { 173, 173, 120 }, { 174, 174, 2 }, { 219, 219, 2 }, { 222, 222, 4 },
    { 223, 223, 1 }, { 229, 229, 19 }, { 231, 231, 16 }, { 232, 232, 100 }, { 233, 233, 146 },
    { 234, 234, 50 }, { 235, 272, 255 }, { 313, 313, 72 }, { 314, 314, 60 }, { 315, 315, 79 },
    { 316, 316, 77 }, { 317, 317, 60 }, { 318, 318, 77 }, { 319, 319, 76 }, { 320, 320, 60 },
    { 321, 321, 72 }, { 322, 322, 60 }, { 323, 323, 72 }, { 324, 324, 67 }, { 325, 326, 60 },
    { 327, 327, 74 }, { 328, 328, 67 }, { 377, 392, 100 },
};
} // namespace

TEST (BasicProgram, ResourceIsOneImageAndTwoSpareBytes)
{
    // Only the first 4096 bytes are compared as an image further down, so the two bytes past it
    // are never checked.
    EXPECT_EQ (BankFolder::basicProgram_ride5_progSize, 4098);
}

TEST (BasicProgram, EveryByteMatchesTheList)
{
    // Zero-initialised, so any index that no run and no name character covers is expected to be 0.
    // A later run overwrites an earlier one where the two overlap.
    int expected[DUV_Program::imageSize] = {};

    for (const auto& run : basicRuns)
        for (int i = run.first; i <= run.last; ++i)
            expected[i] = run.value;

    // Twenty characters padded with spaces and no terminator in the image; the loop below reads
    // nameLength characters from this literal.
    const char* name = "Basic Program       ";

    // Written after the runs, so the name wins over any run that reaches into the name field.
    for (int i = 0; i < DUV_Program::nameLength; ++i)
        expected[DUV_Program::nameOffset + i] = (juce::uint8) name[i];

    for (int i = 0; i < DUV_Program::imageSize; ++i)
        ASSERT_EQ (basicByte (i), expected[i]) << "byte " << i;
}

TEST (BasicProgram, MusicalFacts)
{
    // Both oscillator pitches sit at their centre and the filter is fully open.
    EXPECT_EQ (basicByte (2) + 256 * basicByte (4), 700);
    // Low byte plus 256 times high byte: byte 3 is 188 and byte 5 is 2, so 188 + 512 = 700.
    EXPECT_EQ (basicByte (3) + 256 * basicByte (5), 700);
    // Byte 27 is 255 and byte 28 is 3, so 255 + 768 = 1023.
    EXPECT_EQ (basicByte (27) + 256 * basicByte (28), 1023);

    EXPECT_EQ (basicByte (DUV_Program::categoryOffset), 0);

    // A sixteen-step sequence with its notes on track 1 only.
    EXPECT_EQ (basicByte (231), 16);

    for (int step = 0; step < 16; ++step)
        EXPECT_EQ (basicByte (377 + step), 100) << step;

    for (int i = 377 + 16; i <= 952; ++i)
        ASSERT_EQ (basicByte (i), 0) << i;
}

TEST (BasicProgram, EveryHolderStartsWithIt)
{
    DUV_Program program;
    EXPECT_EQ (program.GetName(), "Basic Program       ");

    Bank_Program bank ("Test", 3);
    bank.InitializeBank (false);
    EXPECT_EQ (bank.PatchGetName(), "Basic Program       ");
    // get_ProgramName gives the name without its trailing spaces, while PatchGetName keeps the
    // padded twenty characters.
    EXPECT_EQ (bank.get_ProgramName (2), "Basic Program");
    // Compares the whole 4096-byte image, not just the name.
    EXPECT_EQ (0, std::memcmp (bank.editBuffer, basicBytes(), 4096));
}
