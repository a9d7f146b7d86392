#include "engine/paramClass.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
struct CaptionCase
{
    int type;
    int value;
    const char* text;
};

// gtest calls PrintTo to show a failing parameter, so a failure names its type and value instead
// of dumping raw bytes.
void PrintTo (const CaptionCase& c, std::ostream* os)
{
    *os << "type " << c.type << " value " << c.value;
}

const CaptionCase captionCases[] = {
    // plain numbers
    { 0, 0, "0" }, { 0, 1023, "1023" }, { 0, -5, "-5" },
    // arpeggiator mode
    { 2, -1, "*/*" }, { 2, 0, "Up" }, { 2, 2, "Up+Down" }, { 2, 4, "Assign" }, { 2, 5, "*/*" },
    // arpeggiator octaves
    { 3, -1, "*/*" }, { 3, 0, "1 Octave" }, { 3, 2, "3 Octaves" }, { 3, 3, "*/*" },
    // arpeggiator repeats: every value up to 3 in decimal
    { 4, -1, "-1" }, { 4, 0, "0" }, { 4, 3, "3" }, { 4, 4, "*/*" },
    // clock divide
    { 5, -1, "*/*" }, { 5, 0, "Half Note" }, { 5, 3, "8 Triple" }, { 5, 5, "16 Triplet" }, { 5, 7, "64th" }, { 5, 8, "*/*" },
    // clock tempo, computed for any value
    { 6, 29, "29 bpm" }, { 6, 30, "30 bpm" }, { 6, 250, "250 bpm" }, { 6, 251, "251 bpm" },
    // modulation destination
    { 7, -1, "*/*" }, { 7, 0, "Off" }, { 7, 24, "Rev PreDly" }, { 7, 38, "Env 2 Release" }, { 7, 39, "Mod 1 Amt" },
    { 7, 54, "Mod 16 Amt" }, { 7, 55, "Vintage Amt" }, { 7, 56, "*/*" },
    // glide mode
    { 9, -1, "*/*" }, { 9, 0, "Fixed Rate" }, { 9, 3, "Fixed Time A" }, { 9, 4, "*/*" },
    // LFO sync rate
    { 10, -1, "*/*" }, { 10, 0, "32 Steps" }, { 10, 7, "1.5 Steps" }, { 10, 9, "2/3 Steps" }, { 10, 15, "1/16 Step" }, { 10, 16, "*/*" },
    // LFO shape: the empty text outside the list
    { 11, -1, "" }, { 11, 0, "Triangle" }, { 11, 2, "Rev. Saw" }, { 11, 4, "Random" }, { 11, 5, "" },
    // on/off
    { 12, 0, "OFF" }, { 12, 1, "ON" }, { 12, 127, "ON" }, { 12, -1, "ON" },
    // note names
    { 13, -1, "*/*" }, { 13, 0, "C0" }, { 13, 1, "C#0" }, { 13, 11, "B0" }, { 13, 12, "C1" }, { 13, 60, "C5" },
    { 13, 70, "A#5" }, { 13, 127, "G10" }, { 13, 128, "*/*" },
    // pitch-bend range down
    { 16, -1, "*/*" }, { 16, 0, "OFF" }, { 16, 1, "1 Semitones" }, { 16, 11, "11 Semitones" }, { 16, 12, "1 Octave" },
    { 16, 13, "13 Semitones" }, { 16, 23, "23 Semitones" }, { 16, 24, "2 Octaves" }, { 16, 25, "*/*" },
    // pitch-bend range up
    { 161, -1, "*/*" }, { 161, 0, "OFF" }, { 161, 1, "1 Semitones" }, { 161, 11, "11 Semitones" }, { 161, 12, "1 Octave" },
    { 161, 13, "*/*" }, { 161, 24, "*/*" },
    // modulation source
    { 17, -1, "*/*" }, { 17, 0, "Off" }, { 17, 7, "Voice Spread" }, { 17, 19, "Audio Out" }, { 17, 20, "*/*" },
    // unison key mode
    { 19, -1, "*/*" }, { 19, 0, "Low Note" }, { 19, 2, "Last Note" }, { 19, 3, "*/*" },
    // voice mode: the empty text outside the list
    { 20, -1, "" }, { 20, 0, "1 Voice" }, { 20, 1, "All Voices" }, { 20, 2, "" },
    // unison voices
    { 191, -1, "*/*" }, { 191, 0, "1 Voice" }, { 191, 1, "2Voices" }, { 191, 4, "5Voices" }, { 191, 5, "Chord" },
    { 191, 6, "6" }, { 191, 127, "127" }, { 191, 128, "*/*" },
    // offsets, computed for any value
    { 21, -1, "-128" }, { 21, 0, "-127" }, { 21, 127, "0" }, { 21, 255, "128" }, { 21, 256, "129" },
    { 22, 0, "-50" }, { 22, 50, "0" }, { 22, 100, "50" },
    { 23, 0, "-64" }, { 23, 64, "0" }, { 23, 127, "63" },
    { 223, -1, "-3" }, { 223, 0, "-2" }, { 223, 2, "0" }, { 223, 4, "2" }, { 223, 5, "3" },
    { 224, -1, "-701" }, { 224, 0, "-700" }, { 224, 700, "0" }, { 224, 1400, "700" }, { 224, 1401, "701" },
    { 224, INT_MIN, "-2147484348" }, { 21, INT_MIN, "-2147483775" },
    // effect type
    { 400, -1, "*/*" }, { 400, 0, "OFF" }, { 400, 8, "HP FILTER" }, { 400, 11, "ROTAR SPKR" }, { 400, 12, "LO-FI" }, { 400, 13, "*/*" },
    // LFO slew
    { 477, -1, "*/*" }, { 477, 0, "0" }, { 477, 127, "127" }, { 477, 128, "*/*" },
    // envelope repeat, then the sync rates from 4
    { 478, -1, "*/*" }, { 478, 0, "OFF" }, { 478, 1, "Env 1" }, { 478, 2, "Env 2" }, { 478, 3, "Env1 + Env2 " },
    { 478, 4, "4 Steps" }, { 478, 15, "1/16 Step" }, { 478, 16, "*/*" },
};

// An empty fixture that exists only to give TEST_P its parameter type.
class ParamCaptionTable : public ::testing::TestWithParam<CaptionCase>
{
};

TEST_P (ParamCaptionTable, GivesTheTextOfTheValue)
{
    const auto& c = GetParam();
    EXPECT_EQ (paramClass::ParamCaption (c.type, c.value), juce::String (c.text));
}

// Makes one test instance for each entry of captionCases.
INSTANTIATE_TEST_SUITE_P (EveryCaptionType, ParamCaptionTable, ::testing::ValuesIn (captionCases));

TEST (ParamCaption, TypesWithoutTextGiveTheMarkerForEveryValue)
{
    // Types just around the known ones, plus -1 and the int extremes; each must give the marker
    // for every value, extreme values included.
    const int types[] = { 1, 8, 14, 15, 18, 24, 160, 162, 190, 192, 222, 225, 399, 401, 476, 479, -1, INT_MIN, INT_MAX };
    const int values[] = { INT_MIN, -1, 0, 1, 3, 12, 127, 128, 700, INT_MAX };

    for (int type : types)
        for (int value : values)
            EXPECT_EQ (paramClass::ParamCaption (type, value), "*/*") << "type " << type << " value " << value;
}

// A value popup lists every value from 0 whose text is not the marker; each list must give
// exactly its own entries there, no gap inside and nothing beyond.
TEST (ParamCaption, ListsHaveTheirLengthWithoutGaps)
{
    // Type 4's list starts at 0, so its "-1" caption for -1 is outside what this sweep checks. The
    // sweep up to 1401 runs well past the longest list, 128.
    const struct { int type; int length; } lists[] = {
        { 2, 5 }, { 3, 3 }, { 5, 8 }, { 7, 56 }, { 9, 4 }, { 10, 16 }, { 17, 20 }, { 19, 3 }, { 400, 13 },
        { 13, 128 }, { 16, 25 }, { 161, 13 }, { 191, 128 }, { 477, 128 }, { 478, 16 }, { 4, 4 },
    };

    for (const auto& list : lists)
        for (int value = 0; value <= 1401; ++value)
            EXPECT_EQ (paramClass::ParamCaption (list.type, value) != "*/*", value < list.length)
                << "type " << list.type << " value " << value;
}

TEST (ParamCaption, ModulationSlotAmountsAreNumberedOneToSixteen)
{
    // Destination values 39 to 54 are the sixteen amounts, slot n at 38 + n, so value 54 is slot
    // 16.
    for (int slot = 1; slot <= 16; ++slot)
        EXPECT_EQ (paramClass::ParamCaption (7, 38 + slot), "Mod " + juce::String (slot) + " Amt");
}

TEST (ParamCaption, NoteNamesFollowThePitchClassAndOctave)
{
    const char* const classes[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

    // The octave is note / 12 with no offset, so note 60 is C5 and 127 is G10.
    for (int note = 0; note <= 127; ++note)
        EXPECT_EQ (paramClass::ParamCaption (13, note), juce::String (classes[note % 12]) + juce::String (note / 12));
}

TEST (ParamCaption, EveryTextIsPlainAscii)
{
    const int types[] = { 0, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 16, 17, 19, 20, 21, 22, 23, 161, 191, 223, 224, 400, 477, 478 };

    // Every type that has text, swept from -2 to 1402, past the ends of every list and offset
    // case.
    for (int type : types)
        for (int value = -2; value <= 1402; ++value)
            for (auto ch : paramClass::ParamCaption (type, value))
                EXPECT_TRUE (ch >= 32 && ch < 127) << "type " << type << " value " << value;
}

TEST (ValDes_LfoFrqSync, IsTheSyncRateListAndMarksEverythingElse)
{
    // Over 0 to 15 the function gives exactly type 10's captions.
    for (int value = 0; value <= 15; ++value)
        EXPECT_EQ (paramClass::ValDes_LfoFrqSync (value), paramClass::ParamCaption (10, value));

    EXPECT_EQ (paramClass::ValDes_LfoFrqSync (0), "32 Steps");
    EXPECT_EQ (paramClass::ValDes_LfoFrqSync (15), "1/16 Step");

    // Everything outside 0 to 15, the int extremes included, gives the marker.
    for (int value : { INT_MIN, -1, 16, 17, INT_MAX })
        EXPECT_EQ (paramClass::ValDes_LfoFrqSync (value), "*/*");
}
} // namespace
