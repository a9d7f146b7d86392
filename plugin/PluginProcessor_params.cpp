#include "plugin/PluginProcessor.h"

namespace
{
// Host indexes 0-135 and 857-861 by hand; the modulation slots and the sequencer follow rules.
constexpr juce::uint16 firstHostRows[] = {
    1000, 1001, 1004, 34, 1002, 1003,                       // bank, program, volume, program volume, play, record
    218, 173, 222,                                          // arpeggiator on, tempo, clock divide
    23, 24, 25, 26, 177, 31, 27, 29, 30, 44, 43,            // mixer, FM, key tracking, filter, overdrive, vintage
    45, 46, 48, 47, 49, 50, 51,                             // effect
    54, 56, 57, 58, 59, 60,                                 // reverb
    0, 1, 2, 3, 6, 7, 12, 10, 11, 8, 9, 19, 20,             // oscillators and glide
    100, 107, 89, 92, 95, 98, 178, 83, 86, 90, 93, 96, 99, 179, 84, 87, // envelopes
    63, 65, 67, 69, 71, 75, 64, 66, 68, 70, 72, 76,         // LFO 1, LFO 2
    223, 219, 220, 221                                      // arpeggiator relatch, mode, octave, repeat
};
constexpr int modulationFirstHost = 78;       // 16 slots of source, amount, destination
constexpr juce::uint16 afterModulationRows[] = {
    35, 174, 175, 36, 37,                                   // unison
    228, 229, 230,                                          // keyboard octave shifts and split
    21, 22,                                                 // pitch-bend ranges
    231                                                     // sequence length
};
constexpr int flagsFirstHost = 137;           // rest and tie flags 233-312
constexpr int stepsFirstHost = 217;           // step s of every track, ten host indexes a step
constexpr juce::uint16 lastHostRows[] = { 77, 78, 181, 182, 73 }; // host 857-861
} // namespace

void VemoraAudioProcessor::writeHostMaps()
{
    int h = 0;
    auto add = [this, &h] (int p)
    {
        hostToParameter[h] = (juce::uint16) p;
        parameterToHost[p] = (juce::uint16) h;
        ++h;
    };

    for (auto p : firstHostRows)
        add (p);

    jassert (h == modulationFirstHost);
    for (int k = 1; k <= 16; ++k)
    {
        add (108 + k);
        add (124 + k);
        add (156 + k);
    }

    for (auto p : afterModulationRows)
        add (p);

    jassert (h == flagsFirstHost);
    for (int p = 233; p <= 312; ++p)
        add (p);

    jassert (h == stepsFirstHost);
    for (int s = 1; s <= 64; ++s)
        for (int k = 0; k < 10; ++k)
            add (313 + 64 * k + (s - 1));

    for (auto p : lastHostRows)
        add (p);

    jassert (h == numDescriptorHostIndexes);
}

//==============================================================================
int VemoraAudioProcessor::getNumParameters() { return numHostParameters; }

const juce::String VemoraAudioProcessor::getParameterName (int index)
{
    if (index >= 0 && index < numDescriptorHostIndexes)
    {
        const int p = hostToParameter[index];
        return PARV.longName[p].isNotEmpty() ? PARV.longName[p] : PARV.shortName[p];
    }

    if (index == hostFirstController + 1)
        return "MOD WHEEL";
    if (index == hostFirstController + 7)
        return "VOLUME";
    if (index >= hostFirstController && index < hostFirstAftertouch)
        return "CC# " + juce::String (index - hostFirstController);
    if (index >= hostFirstAftertouch && index < hostPitchBend)
        return "AT# " + juce::String (index - hostFirstAftertouch);
    if (index == hostPitchBend)
        return "PITCHBEND";
    if (index == hostChannelPressure)
        return "CHANNELPRESS";

    return {};
}

float VemoraAudioProcessor::getParameter (int) { return 0.0f; }
const juce::String VemoraAudioProcessor::getParameterText (int) { return {}; }
void VemoraAudioProcessor::setParameter (int, float) {}
void VemoraAudioProcessor::changeListenerCallback (juce::ChangeBroadcaster*) { moonChangedMessage(); }
void VemoraAudioProcessor::ParValueChanged (int, int) {}
void VemoraAudioProcessor::moonChangedMessage() {}
void VemoraAudioProcessor::timerCallback() {}
