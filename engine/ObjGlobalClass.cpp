/*
 * Turns a global parameter's raw value into the text its control shows, chosen by description id,
 * and falls back to the plain number where no text applies. MainValDes switches on the id. Short
 * option lists go through pick, which hands values past the list to MasterScale. Curve numbering
 * goes through numbered.
 */
#include "engine/ObjGlobalClass.h"

namespace
{
// Example: pick ({ "OFF", "CC" }, 5) returns MasterScale (5), "19 Tone Equal Temp.". A value of
// 20, past both lists, returns "20". A negative value also reaches MasterScale and prints as its
// number.
juce::String pick (std::initializer_list<const char*> texts, int value)
{
    if (value >= 0 && value < (int) texts.size())
        return *(texts.begin() + value);
    // Values past the listed texts read as a scale name (or the number past the scales).
    return ObjGlobalClass::MasterScale (value);
}

// Example with lastNumbered 7: 3 gives "Curve 4", -1 gives "Curve 0" and 8 gives "8".
juce::String numbered (const char* prefix, int value, int lastNumbered)
{
    // Up to the last numbered value, and every value below -1, name value + 1.
    if (value <= lastNumbered || value < -1)
        return juce::String (prefix) + juce::String (value + 1);
    return juce::String (value);
}
} // namespace

juce::String ObjGlobalClass::MasterScale (int value)
{
    static const char* const names[] = {
        "Equal Temperam.", "HrmA1-60", "HrmA-12T", "Meantone", "1/4 Tone Equal Temp.", "19 Tone Equal Temp.",
        "31 Tone Equal Temp.", "Pythagorean C", "JI A7/5D", "3-5 Latt A", "3-7 Latt A", "7 Lim Blk C",
        "Pel Slen B", "JI Maj Yam", "JI Min Yam", "Partch 11", "Arabian C",
    };
    // Out-of-range values, negatives included, print as the number itself.
    if (value >= 0 && value < (int) std::size (names))
        return names[value];
    return juce::String (value);
}

juce::String ObjGlobalClass::MainValDes (int id, int v)
{
    switch (id)
    {
        // Offsets the raw value, so 12 reads "0" and 0 reads "-12".
        case 1: return juce::String (v - 12);
        case 2: return juce::String (v - 50);
        case 3:
            if (v == 0) return "All Channels";
            if (v >= 1 && v <= 16) return "Channel " + juce::String (v);
            // Values above 16 show as an empty text; negatives print as their number.
            return v > 16 ? juce::String() : juce::String (v);
        case 4: return pick ({ "OFF", "Out Master", "Slave", "Slave Thru" }, v);
        case 5: return pick ({ "MIDI port", "USB", "NRPN", "Trigger+Gate" }, v);
        case 6: case 7: return pick ({ "OFF", "CC", "NRPN", "Trigger+Gate" }, v);
        case 8: return pick ({ "ON", "USB", "MIDI/USB", "Trigger+Gate" }, v);
        case 9: return pick ({ "MIDI", "USB", "MIDI/USB", "Trigger+Gate" }, v);
        // MIDI OUT SELECT: the synthesizer accepts a fourth value that has no name of its own.
        case 10: return pick ({ "MIDI", "USB", "MIDI/USB", "3" }, v);
        case 11: return pick ({ "Relative", "PassThru", "Jump", "Trigger+Gate" }, v);
        case 12: return pick ({ "Normal", "Trigger", "Gate", "Trigger+Gate" }, v);
        case 13:
            if (v >= 0 && v <= 3)
                return juce::StringArray { "Norm Open", "Norm Closed", "Sus O/Seq C", "Sus C/Seq O" }[v];
            return juce::String (v);
        case 16: return pick ({ "Stereo", "Mono" }, v);
        case 17: return MasterScale (v);
        case 18:
            if (v == 0) return "Out";
            if (v == 1) return "Thru";
            // Example: 2 gives "Curve 3" and -2 gives "Curve -1", while -1 and 8 print as numbers.
            if ((v >= 2 && v <= 7) || v < -1) return "Curve " + juce::String (v + 1);
            return juce::String (v);
        // Values up to 9, negatives included, show one-based: 0 reads "1" and -3 reads "-2".
        case 46: return (v <= 9) ? juce::String (v + 1) : juce::String (v);
        case 50: return numbered ("Curve ", v, 7);
        case 51: return numbered ("Curve ", v, 3);
        case 53:
            if (v == 0) return "Off";
            if (v == 1) return "Quantize";
            return juce::String (v);
        case 70:
            if (v == 0) return "All Off";
            if (v == 1) return "Key/Wheels Off";
            if (v == 2) return "ON";
            return juce::String (v);
        default:
            return juce::String (v);
    }
}
