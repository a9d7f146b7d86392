/*
 * Tests DUV_Program's conversion between a 4096-byte program image and its packed SysEx forms, the
 * rules DataFilter uses to accept a message, how the 20-byte name field is read and written,
 * construction and raw copies, and CategoryNames. Pack_Data builds an edit-buffer dump, and
 * UnPack_Data decodes that dump's body. DataFilter takes a whole program dump, an edit dump or a
 * raw image and fills programData. The helpers at the top build filled images, cut the packed body
 * out of a dump and read the name bytes, so each test compares byte arrays directly. GetName
 * refreshes programName from the image, and Rename writes both programName and the image.
 */
#include "engine/BankFolder.h"
#include "engine/CategoryNames.h"
#include "engine/DUV_Program.h"
#include "tests/support/ProgramImages.h"

#include <gtest/gtest.h>

namespace
{
using Bytes = juce::Array<juce::uint8>;

using vemora::test::programDump;
using vemora::test::randomImage;

// Builds an image of imageSize bytes that all hold value, for the uniform edge cases where every
// group gets the same flag byte.
Bytes filledImage (juce::uint8 value)
{
    Bytes image;
    image.insertMultiple (0, value, DUV_Program::imageSize);
    return image;
}

// The packed bytes of an edit-buffer dump, without its four header bytes and its F7.
Bytes packedPart (const Bytes& dump)
{
    // The body starts at offset 4 and runs for packedSize bytes, so the copy ends just before the
    // closing F7 of a 4 + packedSize + 1 byte edit dump.
    return Bytes (dump.getRawDataPointer() + 4, DUV_Program::packedSize);
}

Bytes nameBytes (const DUV_Program& program)
{
    // Copies the nameLength bytes at nameOffset straight out of programData, so Rename's byte
    // output can be checked apart from programName.
    return Bytes (program.programData.getRawDataPointer() + DUV_Program::nameOffset, DUV_Program::nameLength);
}

// Stops at the terminating zero, so a literal must be exactly nameLength characters long to
// compare equal with nameBytes.
Bytes asciiBytes (const char* text)
{
    Bytes bytes;

    for (auto* c = text; *c != 0; ++c)
        bytes.add ((juce::uint8) *c);

    return bytes;
}
} // namespace

//==============================================================================
// Packing

namespace
{
// One image for the round-trip suite; label names the instantiated test.
struct ImageCase
{
    const char* label;
    Bytes image;
};

// gtest finds this overload by argument lookup, so a failure message prints the label instead of
// all 4096 bytes.
void PrintTo (const ImageCase& c, std::ostream* os)
{
    *os << c.label;
}

class PackRoundTrip : public ::testing::TestWithParam<ImageCase>
{
};
} // namespace

// Checks one image three ways: a direct pack and unpack, a program dump built by the helper, and
// the edit dump itself passed to DataFilter.
TEST_P (PackRoundTrip, PackThenUnpackGivesBackEveryByte)
{
    const auto& image = GetParam().image;
    const auto dump = DUV_Program::Pack_Data (image);

    // The frame is F0, then bytes 1 and 2 (the maker and model bytes that DataFilter checks), the
    // edit command 0x03, the packed body and a closing F7.
    ASSERT_EQ (dump.size(), DUV_Program::editDumpSize);
    EXPECT_EQ (dump[0], 0xF0);
    EXPECT_EQ (dump[1], 0x01);
    EXPECT_EQ (dump[2], 0x35);
    EXPECT_EQ (dump[3], 0x03);
    EXPECT_EQ (dump.getLast(), 0xF7);

    // Every body byte must stay below 0x80, as SysEx data bytes must; the flag bytes make that
    // possible for images with bit 7 set, such as the 0x80 and 0xFF cases.
    for (int i = 4; i < dump.size() - 1; ++i)
        ASSERT_LT (dump[i], 0x80) << "packed byte " << i;

    DUV_Program program;
    program.UnPack_Data (packedPart (dump));
    EXPECT_EQ (program.programData, image);

    // The same image travels in a program dump and comes back through DataFilter.
    DUV_Program viaFilter;
    // programDump's extra arguments must not affect the image that is decoded.
    ASSERT_TRUE (viaFilter.DataFilter (programDump (image, 3, 9)));
    EXPECT_EQ (viaFilter.programData, image);

    DUV_Program viaEditDump;
    ASSERT_TRUE (viaEditDump.DataFilter (dump));
    EXPECT_EQ (viaEditDump.programData, image);
}

// Three random seeds plus four uniform fills; 0x7F and 0x80 sit on either side of the bit-7
// boundary, so one gives zero flag bytes and the other sets a flag bit for every byte. The lambda
// names each instance by its label.
INSTANTIATE_TEST_SUITE_P (VariedImages, PackRoundTrip,
                          ::testing::Values (ImageCase { "random1", randomImage (1) }, ImageCase { "random2", randomImage (2) },
                                             ImageCase { "random3", randomImage (0xC0FFEE) }, ImageCase { "zeros", filledImage (0) },
                                             ImageCase { "allFF", filledImage (0xFF) }, ImageCase { "all80", filledImage (0x80) },
                                             ImageCase { "all7F", filledImage (0x7F) }),
                          [] (const auto& info) { return std::string (info.param.label); });

// Seven image bytes become a flag byte followed by their low seven bits, and bit k of the flag
// holds bit 7 of the group's k-th byte. Since 4096 = 585 × 7 + 1, byte 4095 alone fills a 586th
// group whose other six positions are zero padding, and that group starts at packedSize − 8.
TEST (ProgramImage, LastPackedGroupCarriesByte4095AndSixZeros)
{
    auto image = filledImage (0);
    image.set (4095, 0xB5);
    image.set (4094, 0x81);

    const auto packed = packedPart (DUV_Program::Pack_Data (image));
    const int last = DUV_Program::packedSize - 8;

    EXPECT_EQ (packed[last], 0x01);         // flag bit 0: bit 7 of byte 4095
    EXPECT_EQ (packed[last + 1], 0x35);     // 0xB5 with bit 7 cleared

    for (int k = 2; k < 8; ++k)
        EXPECT_EQ (packed[last + k], 0) << k;

    // Byte 4094 sits in the group before: flag bit 6 and the low seven bits at position 7.
    EXPECT_EQ (packed[last - 8] & 0x40, 0x40);
    EXPECT_EQ (packed[last - 1], 0x01);
}

// Pack_Data still emits a full-length dump for an image shorter than imageSize. Here 0x80 sets
// flag bit 0 and leaves its low bits 0, and 0x01 sets no flag, giving 0x01, 0x00, 0x01 followed
// only by zeros.
TEST (ProgramImage, PackReadsPositionsPastAShortImageAsZero)
{
    const Bytes shortImage { 0x80, 0x01 };
    const auto packed = packedPart (DUV_Program::Pack_Data (shortImage));

    EXPECT_EQ (packed[0], 0x01);
    EXPECT_EQ (packed[1], 0x00);
    EXPECT_EQ (packed[2], 0x01);

    for (int i = 3; i < packed.size(); ++i)
        ASSERT_EQ (packed[i], 0) << i;
}

// Dropping one byte leaves 4687 = 585 × 8 + 7 bytes. Only whole eight-byte groups are decoded, so
// bytes 0 to 4094 come back as 0xFF, and byte 4095, whose group is cut short, reads 0.
TEST (ProgramImage, UnpackOf4687BytesDecodes585GroupsAndLeavesTheRestZero)
{
    const auto image = filledImage (0xFF);
    auto packed = packedPart (DUV_Program::Pack_Data (image));
    packed.removeLast();

    DUV_Program program;
    program.UnPack_Data (packed);

    ASSERT_EQ (program.programData.size(), DUV_Program::imageSize);
    EXPECT_EQ (program.programData[585 * 7 - 1], 0xFF);   // last byte of group 584
    EXPECT_EQ (program.programData[4095], 0);              // group 585 is incomplete

    for (int i = 0; i < 585 * 7; ++i)
        ASSERT_EQ (program.programData[i], 0xFF) << i;
}

// Seven bytes are less than one group, so nothing is decoded; the result is still imageSize zero
// bytes, which replace the basic program the constructor loaded.
TEST (ProgramImage, UnpackOfFewerThanEightBytesGivesAZeroImage)
{
    DUV_Program program;
    program.UnPack_Data (Bytes { 0x7F, 1, 2, 3, 4, 5, 6 });

    ASSERT_EQ (program.programData.size(), DUV_Program::imageSize);

    for (auto b : program.programData)
        ASSERT_EQ (b, 0);
}

//==============================================================================
// Recognising dumps

namespace
{
// One DataFilter case: a message of the given length is built, and for the two dump lengths its
// header and last byte are then overwritten.
struct FilterCase
{
    const char* label;
    int length;
    int command;        // byte 3; -1 leaves the packed form's own byte
    int manufacturer;   // byte 1
    int model;          // byte 2
    // Written at the last index of a dump, where the frame's F7 belongs.
    int lastByte;
    // Whether DataFilter must return true and take over the image.
    bool accepted;
};

void PrintTo (const FilterCase& c, std::ostream* os)
{
    *os << c.label;
}

class DataFilterCases : public ::testing::TestWithParam<FilterCase>
{
};
} // namespace

TEST_P (DataFilterCases, AcceptsOnlyWholeDumpsAndRawImages)
{
    const auto& c = GetParam();
    const auto image = randomImage (42);

    // The two dump lengths get real dumps of the same image, 4096 gets the raw image, and any
    // other length gets filler bytes of 0x11.
    Bytes message;

    if (c.length == DUV_Program::programDumpSize)
        message = programDump (image, 1, 2);
    else if (c.length == DUV_Program::editDumpSize)
        message = DUV_Program::Pack_Data (image);
    else if (c.length == DUV_Program::imageSize)
        message = image;
    else
        message.insertMultiple (0, 0x11, c.length);

    // The raw image and the filler have no header, so their manufacturer, model and last-byte
    // fields in the table are not used.
    if (c.length == DUV_Program::programDumpSize || c.length == DUV_Program::editDumpSize)
    {
        message.set (1, (juce::uint8) c.manufacturer);
        message.set (2, (juce::uint8) c.model);

        if (c.command >= 0)
            message.set (3, (juce::uint8) c.command);

        message.set (message.size() - 1, (juce::uint8) c.lastByte);
    }

    DUV_Program program;
    // Gives the program a known non-empty name, so the test can show that a rejected message
    // leaves both the image and the name unchanged.
    program.Rename ("Before");
    const auto imageBefore = program.programData;
    const auto nameBefore = program.programName;

    EXPECT_EQ (program.DataFilter (message), c.accepted);

    if (c.accepted)
    {
        EXPECT_EQ (program.programData, image);
        // After an accepted message, programName holds the whole nameLength-character field read
        // from the new image.
        EXPECT_EQ (program.programName.length(), DUV_Program::nameLength);
    }
    else
    {
        EXPECT_EQ (program.programData, imageBefore);
        EXPECT_EQ (program.programName, nameBefore);
    }
}

// An accepted row needs an exact length, command 0x02 for a program dump or Pack_Data's own 0x03
// for an edit dump, maker 0x01, model 0x35 and a final F7. Each rejected row changes one of these,
// and lengths one away from the valid ones are refused.
INSTANTIATE_TEST_SUITE_P (
    LengthsAndHeaders, DataFilterCases,
    ::testing::Values (
        FilterCase { "programDump", 4695, 0x02, 0x01, 0x35, 0xF7, true },
        FilterCase { "programDumpWithEditCommand", 4695, 0x03, 0x01, 0x35, 0xF7, false },
        FilterCase { "programDumpOtherMaker", 4695, 0x02, 0x02, 0x35, 0xF7, false },
        FilterCase { "programDumpOtherModel", 4695, 0x02, 0x01, 0x34, 0xF7, false },
        FilterCase { "programDumpWithoutEnd", 4695, 0x02, 0x01, 0x35, 0x00, false },
        FilterCase { "editDump", 4693, -1, 0x01, 0x35, 0xF7, true },
        FilterCase { "editDumpWithProgramCommand", 4693, 0x02, 0x01, 0x35, 0xF7, false },
        FilterCase { "editDumpOtherMaker", 4693, -1, 0x00, 0x35, 0xF7, false },
        FilterCase { "editDumpWithoutEnd", 4693, -1, 0x01, 0x35, 0x7F, false },
        FilterCase { "rawImage", 4096, -1, 0, 0, 0, true },
        FilterCase { "between", 4694, -1, 0, 0, 0, false },
        FilterCase { "oneMoreThanImage", 4097, -1, 0, 0, 0, false },
        FilterCase { "oneLessThanImage", 4095, -1, 0, 0, 0, false },
        FilterCase { "empty", 0, -1, 0, 0, 0, false }),
    [] (const auto& info) { return std::string (info.param.label); });

// Byte 0 is checked as well, in addition to the length, command, maker, model and end byte.
TEST (ProgramImage, DataFilterRejectsAFrameWhoseStartIsNotF0)
{
    auto dump = programDump (randomImage (5));
    dump.set (0, 0x00);

    DUV_Program program;
    EXPECT_FALSE (program.DataFilter (dump));
}

//==============================================================================
// Names

TEST (ProgramImage, GetNameOfZeroBytesIsTwentyCapitalA)
{
    DUV_Program program;
    // A zeroed 4096-byte block is copied in; GetName shows each zero name byte as 'A' and also
    // stores the result in programName.
    program.CopyFromM (juce::MemoryBlock ((size_t) DUV_Program::imageSize, true));

    EXPECT_EQ (program.GetName(), juce::String::repeatedString ("A", 20));
    EXPECT_EQ (program.programName, juce::String::repeatedString ("A", 20));
}

TEST (ProgramImage, GetNameReadsHighCodesAsLatin1AndKeepsTrailingSpaces)
{
    DUV_Program program;
    program.Rename ("Pad");
    // Rename wrote "Pad" followed by spaces; the next two bytes are then overwritten with a
    // Latin-1 code and a control code.
    program.programData.set (DUV_Program::nameOffset + 3, 0xE9);   // é
    program.programData.set (DUV_Program::nameOffset + 4, 31);      // below 32

    const auto name = program.GetName();

    // Expected: "Pad", then é kept as U+00E9, the code 31 shown as 'A', and then the spaces Rename
    // wrote, which GetName does not trim.
    EXPECT_EQ (name.length(), 20);
    EXPECT_EQ (name.substring (0, 5), juce::String ("Pad") + juce::String::charToString (0xE9) + "A");
    EXPECT_TRUE (name.endsWith ("   "));
}

namespace
{
// storedName keeps the input's characters padded or cut to 16. bytes is the 20-byte field, where
// any character outside 32 to 126 has become a space and four more spaces follow.
struct RenameCase
{
    const char* label;
    juce::String name;
    juce::String storedName;    // programName afterwards
    const char* bytes;          // the 20 name bytes afterwards
};

void PrintTo (const RenameCase& c, std::ostream* os)
{
    *os << c.label;
}

class RenameCases : public ::testing::TestWithParam<RenameCase>
{
};
} // namespace

TEST_P (RenameCases, WritesSixteenPrintableCharactersAndFourSpaces)
{
    const auto& c = GetParam();
    DUV_Program program;
    // A snapshot of the basic program, so that every byte outside the name field can be checked as
    // unchanged.
    const auto before = program.programData;

    program.Rename (c.name);

    EXPECT_EQ (program.programName, c.storedName);
    EXPECT_EQ (nameBytes (program), asciiBytes (c.bytes));

    // Nothing outside the name changes.
    for (int i = 0; i < DUV_Program::imageSize; ++i)
        if (i < DUV_Program::nameOffset || i >= DUV_Program::nameOffset + DUV_Program::nameLength)
        {
            ASSERT_EQ (program.programData[i], before[i]) << i;
        }
}

// Covers cutting 20 characters to 16, empty input giving 20 spaces, and each range that is
// replaced: é (0xE9), code 20, DEL (127) and 0x9F. Space and '~' are the printable edges and pass
// through unchanged.
INSTANTIATE_TEST_SUITE_P (
    Names, RenameCases,
    ::testing::Values (
        RenameCase { "short", "Pad", "Pad             ", "Pad                 " },
        RenameCase { "twentyCharacters", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP    " },
        RenameCase { "exactlySixteen", "Sixteen Chars Ok", "Sixteen Chars Ok", "Sixteen Chars Ok    " },
        RenameCase { "empty", "", "                ", "                    " },
        RenameCase { "accentBecomesSpace", juce::String::fromUTF8 ("Caf\xc3\xa9 Bar"), juce::String::fromUTF8 ("Caf\xc3\xa9 Bar        "),
                     "Caf  Bar            " },
        RenameCase { "controlCharacterBecomesSpace", juce::String ("A") + juce::String::charToString (20) + "B",
                     juce::String ("A") + juce::String::charToString (20) + "B             ", "A B                 " },
        RenameCase { "deleteBecomesSpace", juce::String ("X") + juce::String::charToString (127) + "Y",
                     juce::String ("X") + juce::String::charToString (127) + "Y             ", "X Y                 " },
        RenameCase { "c1ControlBecomesSpace", juce::String ("Q") + juce::String::charToString (0x9F), juce::String ("Q") + juce::String::charToString (0x9F) + "              ",
                     "Q                   " },
        RenameCase { "printableEdges", " ~!", " ~!             ", " ~!                 " }),
    [] (const auto& info) { return std::string (info.param.label); });

TEST (ProgramImage, RenamedNameReadsBackWithoutPlaceholders)
{
    // A name written by Rename never holds a byte that GetName would show as "A".
    DUV_Program program;
    // The tab is written as a space, so GetName's 'A' substitution never applies and the name
    // reads back with its 12 padding spaces.
    program.Rename (juce::String ("Tab") + juce::String::charToString ('\t') + "Stop");

    EXPECT_EQ (program.GetName(), "Tab Stop            ");
}

//==============================================================================
// Construction and raw copies

TEST (ProgramImage, NewProgramHoldsTheBasicProgram)
{
    // A fresh program's image is the bank's basic program, and programName stays empty until
    // GetName or Rename sets it.
    DUV_Program program;

    ASSERT_EQ (program.programData.size(), DUV_Program::imageSize);
    EXPECT_TRUE (program.programName.isEmpty());
    EXPECT_EQ (0, std::memcmp (program.programData.getRawDataPointer(), BankFolder::basicProgram_ride5_prog, 4096));
    EXPECT_EQ (program.GetName(), "Basic Program       ");
}

TEST (ProgramImage, CopyFromMTakesOnlyExactly4096Bytes)
{
    DUV_Program program;
    const auto basic = program.programData;

    // Sizes just around 4096 and the edit-dump length 4693 are all ignored, and the basic program
    // stays in place.
    for (size_t size : { (size_t) 0, (size_t) 4095, (size_t) 4097, (size_t) 4693 })
    {
        juce::MemoryBlock block (size);
        block.fillWith (0x5A);
        program.CopyFromM (block);
        EXPECT_EQ (program.programData, basic) << size;
    }

    const auto image = randomImage (7);
    program.Rename ("Kept");
    // Only an exact 4096-byte block replaces the image.
    program.CopyFromM (juce::MemoryBlock (image.getRawDataPointer(), 4096));

    EXPECT_EQ (program.programData, image);
    EXPECT_EQ (program.programName, "Kept            ");   // not refreshed by a raw copy
}

//==============================================================================
// Categories

TEST (CategoryNames, NamesEveryCategoryAndMarksTheRest)
{
    EXPECT_EQ (CategoryNames::Name (0), "- Not Assigned -");
    EXPECT_EQ (CategoryNames::Name (1), "Keys");
    EXPECT_EQ (CategoryNames::Name (12), "Sub Bass");
    EXPECT_EQ (CategoryNames::Name (20), "Harmonics");
    EXPECT_EQ (CategoryNames::Name (25), "Arpeggiator");

    for (int c : { 26, 127, 255, -1 })
        EXPECT_EQ (CategoryNames::Name (c), "*/*") << c;

    // The test expects 26 distinct names among the indexes below numCategories.
    juce::StringArray names;

    for (int c = 0; c < CategoryNames::numCategories; ++c)
        names.addIfNotAlreadyThere (CategoryNames::Name (c));

    EXPECT_EQ (names.size(), 26);
}
