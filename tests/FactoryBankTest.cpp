#include "engine/BankFolder.h"
#include "engine/Bank_Program.h"
#include "engine/CategoryNames.h"
#include "engine/DUV_Program.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
constexpr int imageSize = DUV_Program::imageSize;
constexpr int factoryPrograms = 256;

struct Range
{
    int index, minValue, maxValue;
};

// Value ranges of the voice descriptors that name a parameter, the program-name characters
// and the category byte's descriptor.
const Range voiceRanges[] = {
    { 0, 0, 4 }, { 1, 0, 4 }, { 2, 0, 1400 }, { 3, 0, 1400 }, { 6, 0, 255 }, { 7, 0, 255 }, { 8, 0, 127 },
    { 9, 0, 127 }, { 10, 0, 1 }, { 11, 0, 1 }, { 12, 0, 1 }, { 19, 0, 3 }, { 20, 0, 1 }, { 21, 0, 12 },
    { 22, 0, 24 }, { 23, 0, 127 }, { 24, 0, 127 }, { 25, 0, 127 }, { 26, 0, 127 }, { 27, 0, 1023 },
    { 29, 0, 255 }, { 30, 0, 127 }, { 31, 0, 127 }, { 34, 0, 127 }, { 35, 0, 1 }, { 36, 0, 5 }, { 37, 0, 7 },
    { 43, 0, 127 }, { 44, 0, 127 }, { 45, 0, 1 }, { 46, 0, 12 }, { 47, 0, 127 }, { 48, 0, 255 },
    { 49, 0, 255 }, { 50, 0, 1 }, { 51, 0, 10 }, { 54, 0, 1 }, { 56, 0, 127 }, { 57, 0, 255 }, { 58, 0, 255 },
    { 59, 0, 255 }, { 60, 0, 255 }, { 63, 0, 255 }, { 64, 0, 255 }, { 65, 0, 254 }, { 66, 0, 254 },
    { 67, 0, 4 }, { 68, 0, 4 }, { 69, 0, 1 }, { 70, 0, 1 }, { 71, 0, 55 }, { 72, 0, 55 }, { 73, 0, 14 },
    { 75, 0, 1 }, { 76, 0, 1 }, { 77, 0, 127 }, { 78, 0, 127 }, { 83, 0, 255 }, { 84, 0, 127 }, { 86, 0, 1 },
    { 87, 0, 1 }, { 89, 0, 127 }, { 90, 0, 127 }, { 92, 0, 127 }, { 93, 0, 127 }, { 95, 0, 127 },
    { 96, 0, 127 }, { 98, 0, 127 }, { 99, 0, 127 }, { 100, 0, 54 }, { 107, 0, 2 }, { 109, 0, 19 },
    { 110, 0, 19 }, { 111, 0, 19 }, { 112, 0, 19 }, { 113, 0, 19 }, { 114, 0, 19 }, { 115, 0, 19 },
    { 116, 0, 19 }, { 117, 0, 19 }, { 118, 0, 19 }, { 119, 0, 19 }, { 120, 0, 19 }, { 121, 0, 19 },
    { 122, 0, 19 }, { 123, 0, 19 }, { 124, 0, 19 }, { 125, 0, 254 }, { 126, 0, 254 }, { 127, 0, 254 },
    { 128, 0, 254 }, { 129, 0, 254 }, { 130, 0, 254 }, { 131, 0, 254 }, { 132, 0, 254 }, { 133, 0, 254 },
    { 134, 0, 254 }, { 135, 0, 254 }, { 136, 0, 254 }, { 137, 0, 254 }, { 138, 0, 254 }, { 139, 0, 254 },
    { 140, 0, 254 }, { 157, 0, 54 }, { 158, 0, 54 }, { 159, 0, 54 }, { 160, 0, 54 }, { 161, 0, 54 },
    { 162, 0, 54 }, { 163, 0, 54 }, { 164, 0, 54 }, { 165, 0, 54 }, { 166, 0, 54 }, { 167, 0, 54 },
    { 168, 0, 54 }, { 169, 0, 54 }, { 170, 0, 54 }, { 171, 0, 54 }, { 172, 0, 54 }, { 173, 30, 250 },
    { 174, 0, 2 }, { 175, 0, 1 }, { 177, 0, 1 }, { 178, 0, 127 }, { 179, 0, 127 }, { 181, 0, 3 },
    { 182, 0, 1 }, { 195, 32, 126 }, { 196, 32, 126 }, { 197, 32, 126 }, { 198, 32, 126 }, { 199, 32, 126 },
    { 200, 32, 126 }, { 201, 32, 126 }, { 202, 32, 126 }, { 203, 32, 126 }, { 204, 32, 126 }, { 205, 32, 126 },
    { 206, 32, 126 }, { 207, 32, 126 }, { 208, 32, 126 }, { 209, 32, 126 }, { 210, 32, 126 }, { 211, 32, 126 },
    { 212, 32, 126 }, { 213, 32, 126 }, { 214, 32, 126 }, { 215, 0, 127 }, { 218, 0, 1 }, { 219, 0, 4 },
    { 220, 0, 2 }, { 221, 0, 3 }, { 222, 0, 7 }, { 223, 0, 1 }, { 228, 0, 1 }, { 229, 0, 127 }, { 230, 0, 1 },};

// Descriptors whose value has its high bits in a later byte.
int highByteOf (int index)
{
    switch (index)
    {
        case 2: return 4;
        case 3: return 5;
        case 27: return 28;
        default: return -1;
    }
}

// One factory program image, read from the compiled-in data.
class FactoryImage
{
public:
    explicit FactoryImage (int index)
        : bytes (reinterpret_cast<const juce::uint8*> (BankFolder::vazo_5_factory_dat) + 13 + imageSize * index)
    {
    }

    int byteAt (int i) const { return bytes[i]; }

    int valueOf (int index) const
    {
        const int high = highByteOf (index);
        return byteAt (index) + (high >= 0 ? 256 * byteAt (high) : 0);
    }

    bool restFlag (int track, int step) const { return ((byteAt (233 + 8 * track + step / 8) >> (step % 8)) & 1) != 0; }
    bool tieFlag (int track, int step) const { return ((byteAt (273 + 8 * track + step / 8) >> (step % 8)) & 1) != 0; }
    int velocity (int track, int step) const { return byteAt (377 + 128 * track + step); }

    std::string name() const { return std::string (reinterpret_cast<const char*> (bytes) + DUV_Program::nameOffset, DUV_Program::nameLength); }

private:
    const juce::uint8* bytes;
};

// Runs a check on every factory image, naming the image in any failure.
template <typename Check>
void forEachFactoryImage (Check&& check)
{
    ASSERT_EQ (BankFolder::vazo_5_factory_datSize, 13 + factoryPrograms * imageSize + 13);

    for (int p = 0; p < factoryPrograms; ++p)
    {
        const FactoryImage image (p);
        SCOPED_TRACE ("factory program " + std::to_string (p) + " \"" + image.name() + "\"");
        check (image);
    }
}
} // namespace

TEST (FactoryBank, HoldsTwoHundredFiftySixImagesBetweenItsMarkers)
{
    ASSERT_EQ (BankFolder::vazo_5_factory_datSize, 13 + factoryPrograms * imageSize + 13);
    const auto* data = reinterpret_cast<const juce::uint8*> (BankFolder::vazo_5_factory_dat);
    EXPECT_EQ (0, std::memcmp (data, "RIDE5   Data>", 13));
    EXPECT_EQ (0, std::memcmp (data + 13 + factoryPrograms * imageSize, "<RIDE5   Data", 13));
}

TEST (FactoryBank, NamesArePrintableAndAtMostSixteenCharacters)
{
    forEachFactoryImage ([] (const FactoryImage& image)
    {
        for (int i = 0; i < DUV_Program::nameLength; ++i)
        {
            const int c = image.byteAt (DUV_Program::nameOffset + i);
            EXPECT_GE (c, 32) << i;
            EXPECT_LE (c, 126) << i;

            if (i >= DUV_Program::nameChars)
            {
                EXPECT_EQ (c, ' ') << i;
            }
        }

        EXPECT_NE (image.byteAt (DUV_Program::nameOffset), ' ');
    });
}

TEST (FactoryBank, CategoriesHaveNames)
{
    forEachFactoryImage ([] (const FactoryImage& image)
    {
        EXPECT_LT (image.byteAt (DUV_Program::categoryOffset), CategoryNames::numCategories);
    });
}

TEST (FactoryBank, EveryVoiceParameterIsInsideItsRange)
{
    forEachFactoryImage ([] (const FactoryImage& image)
    {
        for (const auto& r : voiceRanges)
        {
            const int value = image.valueOf (r.index);
            EXPECT_GE (value, r.minValue) << "descriptor " << r.index;
            EXPECT_LE (value, r.maxValue) << "descriptor " << r.index;
        }
    });
}

TEST (FactoryBank, SequencerBytesAreInsideTheirRanges)
{
    forEachFactoryImage ([] (const FactoryImage& image)
    {
        EXPECT_GE (image.byteAt (231), 1);
        EXPECT_LE (image.byteAt (231), 64);
        EXPECT_LE (image.byteAt (232), 1);

        for (int track = 0; track < 5; ++track)
            for (int step = 0; step < 64; ++step)
                EXPECT_LE (image.velocity (track, step), 127) << track << "/" << step;
    });
}

TEST (FactoryBank, EverySequencePlaysANote)
{
    forEachFactoryImage ([] (const FactoryImage& image)
    {
        const int length = image.byteAt (231);
        int notes = 0;

        for (int track = 0; track < 5; ++track)
            for (int step = 0; step < length; ++step)
                if (! image.restFlag (track, step) && ! image.tieFlag (track, step) && image.velocity (track, step) > 0)
                    ++notes;

        EXPECT_GT (notes, 0);
    });
}

TEST (FactoryBank, RestsAgreeForTheSynthesizerAndTheSequencerEditor)
{
    // The synthesizer skips a step by its rest flag, the sequencer editor by a zero velocity.
    forEachFactoryImage ([] (const FactoryImage& image)
    {
        for (int track = 0; track < 5; ++track)
            for (int step = 0; step < 64; ++step)
                EXPECT_EQ (image.restFlag (track, step), image.velocity (track, step) == 0) << track << "/" << step;
    });
}

TEST (FactoryBank, NamesAreDistinct)
{
    std::set<juce::String> names;

    for (int k = 0; k < 16; ++k)
    {
        Bank_Program bank ("Factory", 16);
        bank.PreloadFactoryData_ToBank (k);

        for (int p = 0; p < 16; ++p)
        {
            const auto name = bank.get_ProgramName (p);
            EXPECT_TRUE (names.insert (name.toLowerCase()).second) << "bank " << k << " program " << p << ": " << name;
        }
    }
}

TEST (FactoryBank, CoversEveryCategoryButTheUnassigned)
{
    std::set<int> categories;
    forEachFactoryImage ([&] (const FactoryImage& image) { categories.insert (image.byteAt (DUV_Program::categoryOffset)); });

    for (int c = 1; c < CategoryNames::numCategories; ++c)
        EXPECT_EQ (categories.count (c), 1u) << CategoryNames::Name (c);
}
