/*
 * Checks the descriptor table a VemoraAudioProcessor exposes as PARV, against fixed facts and one
 * checksum. A single processor is built before the first test and destroyed after the last, and
 * every test reads the same table through table(). Entries 0-230 are voice descriptors: empty
 * slots, controls with a panel and a size, and the name and category entries. Entries 231-952 are
 * sequencer entries that share all fields but name and range, and 1000-1004 are five named
 * specials. The gaps around these are expected to be blank.
 */
#include "plugin/PluginProcessor.h"
#include "tests/support/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace
{
// One processor for the whole suite: the table is constant once built.
class DescriptorTable : public ::testing::Test
{
protected:
    // gtest calls this once before the suite's first test, so the processor is shared by every
    // test; the table must not be changed by any of them.
    static void SetUpTestSuite() { processor = std::make_unique<VemoraAudioProcessor> (vemora::test::testEngineOptions()); }
    static void TearDownTestSuite() { processor.reset(); }

    // The reference is valid only between SetUpTestSuite and TearDownTestSuite, because it points
    // into the processor.
    static const PARV_TYPE& table() { return processor->PARV; }

    static std::unique_ptr<VemoraAudioProcessor> processor;
};

// Out-of-class definition of the static member; it stays null until SetUpTestSuite runs.
std::unique_ptr<VemoraAudioProcessor> DescriptorTable::processor;

const std::set<int>& emptyVoiceDescriptors()
{
    // The lambda runs on the first call only, and later calls return the same set. 21 single
    // indices plus the ranges (6+5+4+6+16+12+4 = 53) give the 74 entries counted later.
    static const std::set<int> empty = [] {
        std::set<int> s { 4, 5, 28, 32, 33, 52, 53, 55, 61, 62, 74, 85, 88, 91, 94, 97, 108, 176, 180, 216, 217 };
        const int ranges[][2] = { { 13, 18 }, { 38, 42 }, { 79, 82 }, { 101, 106 }, { 141, 156 }, { 183, 194 }, { 224, 227 } };
        for (auto& r : ranges)
            for (int p = r[0]; p <= r[1]; ++p)
                s.insert (p);
        return s;
    }();
    return empty;
}

// FNV-1a over every field of descriptors 0-230: names with a terminating zero, then the ten
// numbers as 32-bit little-endian values.
juce::uint32 voiceTableChecksum (const PARV_TYPE& t)
{
    // The FNV-1a 32-bit offset basis; each byte is XORed in and then multiplied by the FNV prime.
    juce::uint32 h = 0x811c9dc5u;
    auto addByte = [&h] (juce::uint8 b) { h = (h ^ b) * 0x01000193u; };
    auto addText = [&] (const juce::String& s)
    {
        // Hashes the UTF-8 bytes. The trailing zero keeps ("AB", "") apart from ("A", "B").
        for (auto* c = s.toRawUTF8(); *c != 0; ++c)
            addByte ((juce::uint8) *c);
        addByte (0);
    };
    auto addInt = [&] (int v)
    {
        // Negative values wrap, so controlStyle -1 adds the bytes FF FF FF FF. A value of 1400
        // (0x578) adds 78 05 00 00.
        const auto u = (juce::uint32) v;
        for (int i = 0; i < 4; ++i)
            addByte ((juce::uint8) (u >> (8 * i)));
    };

    // The hash depends on field order as well as content, so reordering these fields changes the
    // expected value.
    for (int p = 0; p <= 230; ++p)
    {
        addText (t.shortName[p]);
        addText (t.longName[p]);
        // maxValue is a float and is truncated to int here, so a fractional change below the next
        // integer would not alter the hash.
        for (int v : { t.panelId[p], t.groupId[p], t.minValue[p], (int) t.maxValue[p], t.x[p], t.y[p],
                       t.width[p], t.height[p], t.controlStyle[p], t.captionType[p] })
            addInt (v);
    }
    return h;
}

TEST_F (DescriptorTable, VoiceTableMatchesItsChecksum)
{
    // Changes whenever any field of any voice descriptor changes; update only together with the rows.
    EXPECT_EQ (voiceTableChecksum (table()), 0xa00f7451u);
}

TEST_F (DescriptorTable, HasExactlyTheControlsAndEmptyEntries)
{
    int withControl = 0;

    for (int p = 0; p <= 230; ++p)
    {
        // Adds p to every failure message, so a failing row can be told apart from the others.
        SCOPED_TRACE (p);
        const auto& t = table();

        if (emptyVoiceDescriptors().count (p) != 0)
        {
            EXPECT_TRUE (t.shortName[p].isEmpty());
            EXPECT_TRUE (t.longName[p].isEmpty());
            // An empty slot carries -1 as its style and 0 in every other number.
            EXPECT_EQ (t.controlStyle[p], -1);
            for (int v : { t.panelId[p], t.groupId[p], t.minValue[p], (int) t.maxValue[p], t.x[p], t.y[p],
                           t.width[p], t.height[p], t.captionType[p] })
                EXPECT_EQ (v, 0);
        }
        else if (t.controlStyle[p] != -1)
        {
            // 231 entries minus 74 empty and 136 controls leaves 21, which is exactly entries
            // 195-215, the name and category entries.
            ++withControl;
            EXPECT_TRUE (t.shortName[p].isNotEmpty() || t.longName[p].isNotEmpty());
            // Controls sit on panels 1-20. The entries 195-215 use 100 and 101, but they carry no
            // control.
            EXPECT_GE (t.panelId[p], 1);
            EXPECT_LE (t.panelId[p], 20);
            EXPECT_GT (t.width[p], 0);
            EXPECT_GT (t.height[p], 0);
        }
    }

    EXPECT_EQ (emptyVoiceDescriptors().size(), 74u);
    EXPECT_EQ (withControl, 136);
}

TEST_F (DescriptorTable, NameAndCategoryDescriptors)
{
    const auto& t = table();

    for (int p = 195; p <= 214; ++p)
    {
        SCOPED_TRACE (p);
        // 195 gives "Name Char 1" and 214 gives "Name Char 20". Each of the 20 characters ranges
        // over 32-126.
        EXPECT_EQ (t.shortName[p], "Name Char " + juce::String (p - 194));
        EXPECT_TRUE (t.longName[p].isEmpty());
        EXPECT_EQ (t.panelId[p], 100);
        EXPECT_EQ (t.minValue[p], 32);
        EXPECT_EQ (t.maxValue[p], 126.0f);
        EXPECT_EQ (t.controlStyle[p], -1);
    }

    EXPECT_EQ (t.shortName[215], "Category");
    EXPECT_EQ (t.panelId[215], 101);
    EXPECT_EQ (t.minValue[215], 0);
    EXPECT_EQ (t.maxValue[215], 127.0f);
    EXPECT_EQ (t.controlStyle[215], -1);
}

TEST_F (DescriptorTable, ControlStylesFollowTheKindOfValue)
{
    std::set<int> styles;
    for (int p = 0; p <= 230; ++p)
    {
        SCOPED_TRACE (p);
        const auto& t = table();
        styles.insert (t.controlStyle[p]);

        // A style of 101 must be used exactly for controls whose range is 0..1. Entries with no
        // control are left out, even when their range is 0..1.
        const bool onOff = t.controlStyle[p] != -1 && t.minValue[p] == 0 && t.maxValue[p] == 1.0f;
        EXPECT_EQ (onOff, t.controlStyle[p] == 101);
    }

    // -1 is in the set because empty slots and control-less entries have been inserted too.
    EXPECT_EQ (styles, (std::set<int> { -1, 0, 3, 9, 33, 40, 51, 101 }));
}

TEST_F (DescriptorTable, EachSectionHoldsItsControls)
{
    std::map<int, int> perSection;
    for (int p = 0; p <= 230; ++p)
        if (table().controlStyle[p] != -1)
            ++perSection[table().panelId[p]];

    // The counts add up to 136, matching withControl. Panels 9, 18 and 19 hold no controls.
    const std::map<int, int> expected { { 1, 10 }, { 2, 5 }, { 3, 2 }, { 4, 3 }, { 5, 2 }, { 6, 2 }, { 7, 7 }, { 8, 7 },
                                        { 10, 7 }, { 11, 6 }, { 12, 15 }, { 13, 48 }, { 14, 2 }, { 15, 5 }, { 16, 4 },
                                        { 17, 5 }, { 20, 6 } };
    EXPECT_EQ (perSection, expected);
}

struct SpotRow
{
    // The index into the table. The remaining fields follow the table's columns in the same order
    // as the checksum.
    int index;
    const char* shortName;
    const char* longName;
    int panelId, groupId, minValue, maxValue, x, y, width, height, controlStyle, captionType;
};

// Rows picked for their traps: blanks in names, wide ranges, shared bounds, odd caption types.
const SpotRow spotRows[] = {
    { 0, "OCTAVE", "OSC 1 OCTAVE", 1, 2, 0, 4, 24, 1, 82, 90, 9, 223 },
    { 2, "PITCH", "OSC 1 PITCH", 1, 2, 0, 1400, 119, 27, 78, 68, 3, 224 },
    { 3, "PITCH", "OSC 2 PITCH", 1, 3, 0, 1400, 119, 112, 78, 68, 3, 224 },
    { 12, "SYNC 2->1", "OSC SYNC 2->1", 1, 2, 0, 1, 185, 77, 66, 46, 101, 12 },
    { 19, "GLIDE MODE", "", 16, 4, 0, 3, 110, 141, 74, 36, 0, 9 },
    { 21, "P.B. RANGE", "P.B. RANGE UP", 20, 18, 0, 12, 620, 14, 90, 38, 0, 161 },
    { 22, "", "P.B. RANGE DOWN", 20, 18, 0, 24, 620, 56, 90, 38, 0, 16 },
    { 27, "CUTOFF", "", 4, 5, 0, 1023, 108, 29, 116, 150, 3, 0 },
    { 31, "KEY>LPF FREQ", "", 3, 5, 0, 127, 156, 117, 80, 68, 3, 0 },
    { 46, "TYPE", "FX TYPE", 10, 11, 0, 12, 62, 47, 80, 55, 0, 400 },
    { 47, "DEPTH/MIX", "FX DEPTH/MIX", 10, 11, 0, 127, 233, 33, 80, 68, 3, 0 },
    { 48, "TIME", "FX TIME", 10, 11, 0, 255, 148, 33, 80, 68, 3, 0 },
    { 51, "SYNC RATE", "FX SYNC RATE", 10, 11, 0, 10, 148, 33, 80, 68, 3, 0 },
    { 63, "FREQUENCY", "LFO 1 FREQUENCY", 12, 13, 0, 255, 54, 33, 72, 68, 3, 0 },
    { 67, "SHAPE", "LFO 1 SHAPE", 12, 13, 0, 4, 12, 20, 40, 100, 40, 11 },
    { 72, "DESTINATION", "LFO 2 DESTINATION", 12, 14, 0, 55, 486, 147, 90, 38, 0, 7 },
    { 73, "FREQUENCY", "LFO 1 FREQUENCY", 12, 13, 0, 14, 54, 33, 72, 68, 3, 10 },
    { 77, "SLEW", "LFO 1 SLEW", 12, 13, 0, 127, 224, 33, 72, 68, 3, 477 },
    { 83, "AMOUNT", "ENV 1 AMOUNT", 7, 7, 0, 255, 380, 27, 65, 65, 3, 21 },
    { 86, "VELOCITY", "ENV 1 VELOCITY", 7, 7, 0, 1, 441, 42, 80, 52, 101, 0 },
    { 100, "", "ENV AUX DESTINATION", 6, 7, 0, 54, 8, 66, 80, 20, 0, 7 },
    { 107, "ENV ROUTING", "", 6, 6, 0, 2, 12, 22, 76, 180, 51, 7 },
    { 109, "SOURCE", "MOD 1 SOURCE", 13, 17, 0, 19, 10, 38, 100, 38, 0, 17 },
    { 140, "AMOUNT", "MOD 16 AMOUNT", 13, 17, 0, 254, 968, 280, 63, 65, 3, 21 },
    { 157, " DESTINATION", "MOD 1 DESTINATION", 13, 17, 0, 54, 10, 150, 100, 38, 0, 7 },
    { 172, " DESTINATION", "MOD 16 DESTINATION", 13, 17, 0, 54, 948, 350, 100, 38, 0, 7 },
    { 173, "BPM", "TEMPO BPM", 14, 19, 30, 250, 3, 33, 80, 68, 3, 6 },
    { 177, "FM 2->1", "FM 2->1 ON", 2, 1, 0, 1, 71, 77, 50, 46, 101, 12 },
    { 181, "ENV REPEAT", "ENVELOPE REPEAT", 20, 18, 0, 3, 720, 14, 90, 38, 0, 478 },
    { 182, "FILTER BYPASS", "OSC 2 FILTER BYPASS", 1, 0, 0, 1, 312, 142, 84, 30, 101, 12 },
    { 220, "OCTAVE", "ARP OCTAVE", 15, 20, 0, 2, 76, 27, 100, 80, 33, 3 },
    { 222, "CLK DIVIDE", "CLOCK DIVIDE", 14, 19, 0, 7, 85, 33, 80, 68, 3, 5 },
    { 229, "SPLIT NOTE", "KEY SPLIT NOTE", 20, 16, 0, 127, 540, 14, 70, 48, 0, 13 },
    { 230, "-2 OCT", "KEY -2 OCT ON", 20, 16, 0, 1, 392, 14, 70, 46, 101, 0 },
};

TEST_F (DescriptorTable, SpotRows)
{
    const auto& t = table();

    for (const auto& r : spotRows)
    {
        const int p = r.index;
        SCOPED_TRACE (p);
        EXPECT_EQ (t.shortName[p], juce::String (r.shortName));
        EXPECT_EQ (t.longName[p], juce::String (r.longName));
        EXPECT_EQ (t.panelId[p], r.panelId);
        EXPECT_EQ (t.groupId[p], r.groupId);
        EXPECT_EQ (t.minValue[p], r.minValue);
        // Integer maxima up to 1400 are exact as floats, so equality comparison is reliable here.
        EXPECT_EQ (t.maxValue[p], (float) r.maxValue);
        EXPECT_EQ (t.x[p], r.x);
        EXPECT_EQ (t.y[p], r.y);
        EXPECT_EQ (t.width[p], r.width);
        EXPECT_EQ (t.height[p], r.height);
        EXPECT_EQ (t.controlStyle[p], r.controlStyle);
        EXPECT_EQ (t.captionType[p], r.captionType);
    }
}

TEST_F (DescriptorTable, MinimumNeverAboveMaximum)
{
    // Covers the voice and sequencer entries, 0-952. The specials are checked separately.
    for (int p = 0; p <= 952; ++p)
    {
        SCOPED_TRACE (p);
        // Compared as floats, because minValue is an int while maxValue is a float.
        EXPECT_LE ((float) table().minValue[p], table().maxValue[p]);
    }
}

struct SequencerName
{
    int index;
    const char* name;
    int minValue;
    int maxValue;
};

// Samples the first and last entry of each run. Rest and tie flags take 40 entries each (5 x 8),
// starting at 233 and 273. Step notes and velocities take 64 each per sequence. Sequence 5 notes
// start at 313 + 4 x 128 = 825 and its velocities at 889.
const SequencerName sequencerNames[] = {
    { 231, "Sequencer Length", 1, 64 },
    { 232, "eM_MainNull", 0, 1 },
    { 233, "eM_Seq1RestFlags 1", 0, 255 },
    { 240, "eM_Seq1RestFlags 8", 0, 255 },
    { 241, "eM_Seq2RestFlags 1", 0, 255 },
    { 272, "eM_Seq5RestFlags 8", 0, 255 },
    { 273, "eM_Seq1TieFlags 1", 0, 255 },
    { 289, "eM_Seq3TieFlags 1", 0, 255 },
    { 312, "eM_Seq5TieFlags 8", 0, 255 },
    { 313, "eM_Step1Note1_1", 0, 255 },
    { 376, "eM_Step1Note1_64", 0, 255 },
    { 377, "eM_Step1Vel1_1", 0, 127 },
    { 440, "eM_Step1Vel1_64", 0, 127 },
    { 441, "eM_StepNote2_1", 0, 255 },
    { 505, "eM_StepVel2_1", 0, 127 },
    { 825, "eM_StepNote5_1", 0, 255 },
    { 862, "eM_StepNote5_38", 0, 255 },
    { 888, "eM_StepNote5_64", 0, 255 },
    { 889, "eM_StepVel5_1", 0, 127 },
    { 952, "eM_StepVel5_64", 0, 127 },
};

TEST_F (DescriptorTable, SequencerNamesAndRanges)
{
    for (const auto& s : sequencerNames)
    {
        SCOPED_TRACE (s.index);
        EXPECT_EQ (table().shortName[s.index], s.name);
        EXPECT_EQ (table().minValue[s.index], s.minValue);
        EXPECT_EQ (table().maxValue[s.index], (float) s.maxValue);
    }
}

TEST_F (DescriptorTable, SequencerDescriptorsShareTheirOtherFields)
{
    std::set<juce::String> names;

    // 722 entries: 231, 232, 40 rest, 40 tie and 640 step entries.
    for (int p = 231; p <= 952; ++p)
    {
        SCOPED_TRACE (p);
        const auto& t = table();
        names.insert (t.shortName[p]);
        EXPECT_TRUE (t.longName[p].isEmpty());
        EXPECT_EQ (t.panelId[p], 0);
        EXPECT_EQ (t.groupId[p], 22);
        // The OR of these ints is zero only when all four are zero, so sequencer entries have no
        // position or size.
        EXPECT_EQ (t.x[p] | t.y[p] | t.width[p] | t.height[p], 0);
        EXPECT_EQ (t.controlStyle[p], -1);
        EXPECT_EQ (t.captionType[p], 0);
        // Only 231, "Sequencer Length", has 1 as its minimum; all the others start at 0.
        EXPECT_EQ (t.minValue[p], p == 231 ? 1 : 0);
    }

    EXPECT_EQ (names.size(), 722u); // every sequencer name is distinct
}

TEST_F (DescriptorTable, FiveSpecials)
{
    // Reuses SequencerName, which holds the same four fields these entries need.
    const SequencerName specials[] = {
        { 1000, "BANK", 0, 15 }, { 1001, "PROGRAM", 0, 15 }, { 1002, "SEQUENCER PLAY", 0, 1 },
        { 1003, "SEQUENCER REC", 0, 1 }, { 1004, "VOLUME", 0, 127 },
    };

    for (const auto& s : specials)
    {
        SCOPED_TRACE (s.index);
        EXPECT_EQ (table().shortName[s.index], s.name);
        EXPECT_TRUE (table().longName[s.index].isEmpty());
        EXPECT_EQ (table().minValue[s.index], s.minValue);
        EXPECT_EQ (table().maxValue[s.index], (float) s.maxValue);
    }

    // Entries just past the sequencer run (953), on both sides of the specials (999, 1005), and
    // 1199 must have no names.
    for (int p : { 953, 999, 1005, 1199 })
    {
        SCOPED_TRACE (p);
        EXPECT_TRUE (table().shortName[p].isEmpty());
        EXPECT_TRUE (table().longName[p].isEmpty());
    }
}
} // namespace
