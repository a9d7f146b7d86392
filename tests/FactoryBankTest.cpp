/*
 * Checks the compiled-in factory bank, which is a 13-byte start marker, 256 fixed-size program
 * images and a 13-byte end marker. FactoryImage reads bytes at fixed offsets from the start of one
 * image. forEachFactoryImage first asserts the total size, so no offset read can run past the
 * data. It then runs a check on each image, with the program number and name attached to any
 * failure. NamesAreDistinct instead loads the bank through Bank_Program, sixteen programs at a
 * time.
 */
#include "engine/BankFolder.h"
#include "engine/Bank_Program.h"
#include "engine/CategoryNames.h"
#include "engine/DUV_Program.h"
#include "engine/VoiceParameterTable.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// Every image has this length, so image p starts at byte 13 + imageSize * p.
constexpr int imageSize = DUV_Program::imageSize;
// NamesAreDistinct reads these 256 images as 16 banks of 16.
constexpr int factoryPrograms = 256;

// Descriptors whose value has its high bits in a later byte.
int highByteOf (int index)
{
    // Returns the offset of the byte that holds a descriptor's high part. It returns -1 when the
    // value is just the byte at the descriptor's own offset. valueOf adds 256 times the byte found
    // here.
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
    // Skips the 13-byte start marker and then index whole images. For index 2 that is byte 13 + 2
    // * imageSize. There is no bounds check, so callers keep index below factoryPrograms.
    explicit FactoryImage (int index)
        : bytes (reinterpret_cast<const juce::uint8*> (BankFolder::vazo_5_factory_dat) + 13 + imageSize * index)
    {
    }

    int byteAt (int i) const { return bytes[i]; }

    // Example: for descriptor 2, with byte 2 = 10 and byte 4 = 1, the value is 10 + 256 = 266. A
    // descriptor with no high byte gives its own byte unchanged.
    int valueOf (int index) const
    {
        const int high = highByteOf (index);
        return byteAt (index) + (high >= 0 ? 256 * byteAt (high) : 0);
    }

    // Each track has 8 flag bytes, which hold 64 steps at one bit each, least significant bit
    // first. Step 10 of track 1 is bit 2 of byte 233 + 8 + 1 = 242. The tie flags below use the
    // same layout, starting at byte 273.
    bool restFlag (int track, int step) const { return ((byteAt (233 + 8 * track + step / 8) >> (step % 8)) & 1) != 0; }
    bool tieFlag (int track, int step) const { return ((byteAt (273 + 8 * track + step / 8) >> (step % 8)) & 1) != 0; }
    // Velocities take one byte per step, with tracks 128 bytes apart starting at byte 377. The
    // tests read only the first 64 steps of each track.
    int velocity (int track, int step) const { return byteAt (377 + 128 * track + step); }

    // Takes the whole fixed-length field with its padding, so failure traces show the name exactly
    // as stored.
    std::string name() const { return std::string (reinterpret_cast<const char*> (bytes) + DUV_Program::nameOffset, DUV_Program::nameLength); }

private:
    // Points into the static factory data and owns nothing.
    const juce::uint8* bytes;
};

// Runs a check on every factory image, naming the image in any failure.
template <typename Check>
void forEachFactoryImage (Check&& check)
{
    // Stops the test before any image is read unless the data is exactly two markers around 256
    // images.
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
    // The end marker's offset is read only after this size check has passed.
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

            // Characters past nameChars are padding inside the nameLength field, so they must be
            // spaces.
            if (i >= DUV_Program::nameChars)
            {
                EXPECT_EQ (c, ' ') << i;
            }
        }

        // A name may not start with a space, which also rules out a name made only of padding.
        EXPECT_NE (image.byteAt (DUV_Program::nameOffset), ' ');
    });
}

TEST (FactoryBank, CategoriesHaveNames)
{
    forEachFactoryImage ([] (const FactoryImage& image)
    {
        // A category byte is valid only if it indexes a name in CategoryNames. byteAt cannot
        // return a negative value, so no lower check is needed.
        EXPECT_LT (image.byteAt (DUV_Program::categoryOffset), CategoryNames::numCategories);
    });
}

TEST (FactoryBank, EveryVoiceParameterIsInsideItsRange)
{
    forEachFactoryImage ([] (const FactoryImage& image)
    {
        // Every voice descriptor with a range: the parameters, the name characters and the category.
        for (int i = 0; i < VoiceParameterTable::numRows; ++i)
        {
            // Each table row gives a descriptor's offset and allowed range. valueOf joins in the
            // high byte where there is one, so the whole value is range-checked.
            const auto& r = VoiceParameterTable::rows[i];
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
        // EverySequencePlaysANote reads byte 231 as the sequence length, which must lie within the
        // 64 steps a track holds.
        EXPECT_GE (image.byteAt (231), 1);
        EXPECT_LE (image.byteAt (231), 64);
        EXPECT_LE (image.byteAt (232), 1);

        // All 64 steps of all five tracks are checked, including steps past the sequence length.
        for (int track = 0; track < 5; ++track)
            for (int step = 0; step < 64; ++step)
                EXPECT_LE (image.velocity (track, step), 127) << track << "/" << step;
    });
}

TEST (FactoryBank, EverySequencePlaysANote)
{
    forEachFactoryImage ([] (const FactoryImage& image)
    {
        // Only steps inside the sequence length count. A step is a note when it is neither a rest
        // nor a tie and its velocity is nonzero.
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
        // For every step, the rest flag must be set exactly when the velocity is zero.
        for (int track = 0; track < 5; ++track)
            for (int step = 0; step < 64; ++step)
                EXPECT_EQ (image.restFlag (track, step), image.velocity (track, step) == 0) << track << "/" << step;
    });
}

TEST (FactoryBank, NamesAreDistinct)
{
    // Names are stored lower-cased, so two programs that differ only in letter case count as
    // duplicates.
    std::set<juce::String> names;

    for (int k = 0; k < 16; ++k)
    {
        // A fresh 16-program bank is filled with factory bank k on each pass, so all 256 programs
        // are seen.
        Bank_Program bank ("Factory", 16);
        bank.PreloadFactoryData_ToBank (k);

        for (int p = 0; p < 16; ++p)
        {
            const auto name = bank.get_ProgramName (p);
            // insert returns false when the lower-cased name was already seen in any earlier bank
            // or program.
            EXPECT_TRUE (names.insert (name.toLowerCase()).second) << "bank " << k << " program " << p << ": " << name;
        }
    }
}

TEST (FactoryBank, CoversEveryCategoryButTheUnassigned)
{
    std::set<int> categories;
    forEachFactoryImage ([&] (const FactoryImage& image) { categories.insert (image.byteAt (DUV_Program::categoryOffset)); });

    // Category 0 is skipped. Every other category must be used by at least one image, and a set's
    // count is 0 or 1.
    for (int c = 1; c < CategoryNames::numCategories; ++c)
        EXPECT_EQ (categories.count (c), 1u) << CategoryNames::Name (c);
}
