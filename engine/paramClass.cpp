#include "engine/paramClass.h"

#include <iterator>

namespace
{
const char* const noText = "*/*";

template <size_t N>
juce::String fromList (const char* const (&list)[N], int value, const char* outside = noText)
{
    if (value < 0 || (size_t) value >= N)
        return outside;

    return list[value];
}

// Offset captions are computed in 64 bits so no stored value can overflow.
juce::String offset (int value, int by)
{
    return juce::String ((juce::int64) value - by);
}

const char* const arpModes[] = { "Up", "Down", "Up+Down", "Random", "Assign" };
const char* const arpOctaves[] = { "1 Octave", "2 Octaves", "3 Octaves" };
const char* const clockDivides[] = { "Half Note", "Quarter Note", "8th", "8 Triple",
                                     "16th", "16 Triplet", "32nd", "64th" };
const char* const glideModes[] = { "Fixed Rate", "Fixed Rate A", "Fixed Time", "Fixed Time A" };
const char* const lfoSyncRates[] = { "32 Steps", "16 Steps", "8 Steps", "6 Steps",
                                     "4 Steps", "3 Steps", "2 Steps", "1.5 Steps",
                                     "1 Step", "2/3 Steps", "1/2 Step", "1/3 Step",
                                     "1/4 Step", "1/6 Step", "1/8 Step", "1/16 Step" };
const char* const lfoShapes[] = { "Triangle", "Sawtooth", "Rev. Saw", "Square", "Random" };
const char* const modSources[] = { "Off", "Osc 2", "Noise", "LFO 1", "LFO 2",
                                   "Envel 1", "Envel 2", "Voice Spread", "Pitch Bend", "Mod Wheel",
                                   "Pressure", "Breath", "Foot Pedal", "Expression", "Velocity",
                                   "Note Number", "Filter Out", "Random", "DC", "Audio Out" };
const char* const unisonKeyModes[] = { "Low Note", "High Note", "Last Note" };
const char* const effectTypes[] = { "OFF", "DELAY", "BBD DELAY", "TAPE 1", "TAPE 2",
                                    "CHORUS", "FLANGER", "PHASER", "HP FILTER", "DISTORTION",
                                    "RING MOD", "ROTAR SPKR", "LO-FI" };
const char* const modDestinations[] = {
    "Off", "Osc 1 Octave", "Osc 2 Octave", "Osc 1 Fine", "Osc 2 Fine",
    "Osc All Fine", "Osc 1 Shape", "Osc 2 Shape", "Osc All Shape", "Osc 1 Level",
    "Osc 2 Level", "Osc FM Lev", "Osc Sub Lev", "Noise", "Drive",
    "Cutoff", "Resonance", "Overdrive", "Panning", "FX Mix",
    "FX Time", "FX Misc", "Rev Mix", "Rev Size", "Rev PreDly",
    "Rev Decay", "Rev Tone", "LFO 1 Freq", "LFO 2 Freq", "LFO 1 Amt",
    "LFO 2 Amt", "Env 1 Amt", "Env 2 Amt", "Env 1 Attack", "Env 2 Attack",
    "Env 1 Decay", "Env 2 Decay", "Env 1 Release", "Env 2 Release",
    "Mod 1 Amt", "Mod 2 Amt", "Mod 3 Amt", "Mod 4 Amt", "Mod 5 Amt", "Mod 6 Amt",
    "Mod 7 Amt", "Mod 8 Amt", "Mod 9 Amt", "Mod 10 Amt", "Mod 11 Amt", "Mod 12 Amt",
    "Mod 13 Amt", "Mod 14 Amt", "Mod 15 Amt", "Mod 16 Amt", "Vintage Amt"
};
const char* const pitchClasses[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

// These counts pin the list lengths the callers depend on, for example the sync rates 0-15
// promised in the header. A list that gains or loses an entry stops the build here.
static_assert (std::size (lfoSyncRates) == 16);
static_assert (std::size (modSources) == 20);
static_assert (std::size (effectTypes) == 13);
static_assert (std::size (modDestinations) == 56);

juce::String noteName (int value)
{
    if (value < 0 || value > 127)
        return noText;

    // The octave is value / 12 with no offset, so 60 gives "C5" and 0 gives "C0".
    return juce::String (pitchClasses[value % 12]) + juce::String (value / 12);
}

// Pitch-bend range: 0 off, whole octaves by name, semitones otherwise, up to maxValue.
juce::String bendRange (int value, int maxValue)
{
    if (value < 0 || value > maxValue)
        return noText;
    if (value == 0)
        return "OFF";
    // Only 12 and 24 get octave names. When maxValue is 12, a value of 24 has already been
    // rejected above. Other values count semitones, so 7 gives "7 Semitones".
    if (value == 12)
        return "1 Octave";
    if (value == 24)
        return "2 Octaves";

    return juce::String (value) + " Semitones";
}

juce::String unisonVoices (int value)
{
    if (value < 0 || value > 127)
        return noText;
    if (value == 0)
        return "1 Voice";
    // Values 1 to 4 show one voice more than the value, so 3 shows 4 voices. Values from 6 to 127
    // fall through to the plain number.
    if (value <= 4)
        return juce::String (value + 1) + "Voices";
    if (value == 5)
        return "Chord";

    return juce::String (value);
}

juce::String envelopeRepeat (int value)
{
    switch (value)
    {
        case 0: return "OFF";
        case 1: return "Env 1";
        case 2: return "Env 2";
        case 3: return "Env1 + Env2 ";
        default: break;
    }

    return value >= 4 ? paramClass::ValDes_LfoFrqSync (value) : juce::String (noText);
}
} // namespace

juce::String paramClass::ValDes_LfoFrqSync (int value)
{
    return fromList (lfoSyncRates, value);
}

juce::String paramClass::ParamCaption (int captionType, int value)
{
    switch (captionType)
    {
        case 0:   return juce::String (value);
        case 2:   return fromList (arpModes, value);
        case 3:   return fromList (arpOctaves, value);
        // Values up to 3 are shown as numbers, and so are negative values, because only the upper
        // bound is tested.
        case 4:   return value <= 3 ? juce::String (value) : juce::String (noText);
        case 5:   return fromList (clockDivides, value);
        case 6:   return juce::String (value) + " bpm";
        case 7:   return fromList (modDestinations, value);
        case 9:   return fromList (glideModes, value);
        case 10:  return fromList (lfoSyncRates, value);
        case 11:  return fromList (lfoShapes, value, "");
        case 12:  return value == 0 ? "OFF" : "ON";
        case 13:  return noteName (value);
        case 16:  return bendRange (value, 24);
        case 161: return bendRange (value, 12);
        case 17:  return fromList (modSources, value);
        case 19:  return fromList (unisonKeyModes, value);
        // Only 0 and 1 are named; every other value, negatives included, gives empty text.
        case 20:  return value == 0 ? "1 Voice" : value == 1 ? "All Voices" : "";
        case 191: return unisonVoices (value);
        // Each offset recentres the stored number. With 127, a stored 127 shows "0" and a stored 0
        // shows "-127"; with 700, a stored 0 shows "-700".
        case 21:  return offset (value, 127);
        case 22:  return offset (value, 50);
        case 23:  return offset (value, 64);
        case 223: return offset (value, 2);
        case 224: return offset (value, 700);
        case 400: return fromList (effectTypes, value);
        case 477: return value >= 0 && value <= 127 ? juce::String (value) : juce::String (noText);
        case 478: return envelopeRepeat (value);
        default:  break;
    }

    return noText;
}

// Only popup-menu colours are set: a black background, white text and headers, and a grey
// highlight. Every other colour keeps the V2 default.
std::unique_ptr<juce::LookAndFeel_V2> paramClass::setLAF()
{
    auto laf = std::make_unique<juce::LookAndFeel_V2>();
    laf->setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xFF000000));
    laf->setColour (juce::PopupMenu::textColourId, juce::Colour (0xFFFFFFFF));
    laf->setColour (juce::PopupMenu::headerTextColourId, juce::Colour (0xFFFFFFFF));
    laf->setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xFF808080));
    laf->setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xFFFFFFFF));
    return laf;
}
