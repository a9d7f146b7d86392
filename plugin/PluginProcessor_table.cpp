/*
 * Fills the PARV descriptor table with a name, range, panel, group, position, size, control style
 * and caption for each parameter index. set_PAR_Voice merges the sorted, sparse
 * VoiceParameterTable rows into indices 0 up to numVoiceDescriptors, writing an empty descriptor
 * wherever no row matches. set_PAR_Sequen lays out the sequencer block from 231 by fixed
 * arithmetic and then sets the names and ranges of the special play, record, volume, bank and
 * program entries.
 */
#include "plugin/PluginProcessor.h"
#include "engine/VoiceParameterTable.h"

namespace
{
// Turns descriptor p into an unused entry: empty names, zero ids, ranges and geometry, and a
// control style of -1.
void writeEmpty (PARV_TYPE& t, int p)
{
    t.shortName[p] = juce::String();
    t.longName[p] = juce::String();
    t.panelId[p] = 0;
    t.groupId[p] = 0;
    t.minValue[p] = 0;
    t.maxValue[p] = 0.0f;
    t.x[p] = 0;
    t.y[p] = 0;
    t.width[p] = 0;
    t.height[p] = 0;
    t.controlStyle[p] = -1;
    t.captionType[p] = 0;
}

// A sequencer descriptor: no control, no long name, section 0, group 22.
void writeSequencer (PARV_TYPE& t, int p, const juce::String& name, int minValue, int maxValue)
{
    // Clearing first means that only the name, the group and the range differ from an empty entry,
    // whatever slot p held before.
    writeEmpty (t, p);
    t.shortName[p] = name;
    t.groupId[p] = 22;
    t.minValue[p] = minValue;
    t.maxValue[p] = (float) maxValue;
}

// Sets only the name and the range; every other field of slot p keeps its earlier value.
void writeSpecial (PARV_TYPE& t, int p, const char* name, int minValue, int maxValue)
{
    t.shortName[p] = name;
    t.minValue[p] = minValue;
    t.maxValue[p] = (float) maxValue;
}
} // namespace

void VemoraAudioProcessor::set_PAR_Voice()
{
    // Cursor into the rows table. It advances only on a match, so a row out of order or repeated
    // is never reached and next stops short of numRows.
    int next = 0;

    for (int p = 0; p < VoiceParameterTable::numVoiceDescriptors; ++p)
    {
        if (next < VoiceParameterTable::numRows && VoiceParameterTable::rows[next].index == p)
        {
            const auto& r = VoiceParameterTable::rows[next++];
            PARV.shortName[p] = juce::String (r.shortName);
            PARV.longName[p] = juce::String (r.longName);
            PARV.panelId[p] = r.panelId;
            PARV.groupId[p] = r.groupId;
            PARV.minValue[p] = r.minValue;
            PARV.maxValue[p] = (float) r.maxValue;
            PARV.x[p] = r.x;
            PARV.y[p] = r.y;
            PARV.width[p] = r.width;
            PARV.height[p] = r.height;
            PARV.controlStyle[p] = r.controlStyle;
            PARV.captionType[p] = r.captionType;
        }
        else
        {
            writeEmpty (PARV, p);
        }
    }

    jassert (next == VoiceParameterTable::numRows); // rows must be sorted and inside 0-230
}

void VemoraAudioProcessor::set_PAR_Sequen()
{
    constexpr int numTracks = 5;
    constexpr int flagBytesPerTrack = 8;
    constexpr int stepsPerTrack = 64;

    writeSequencer (PARV, 231, "Sequencer Length", 1, 64);
    writeSequencer (PARV, 232, "eM_MainNull", 0, 1);

    // Eight flag bytes per track starting at 233: track 2, byte 3 is 233 + 8 + 2 = 243, and track
    // 5, byte 8 is 272.
    for (int t = 1; t <= numTracks; ++t)
        for (int b = 1; b <= flagBytesPerTrack; ++b)
            writeSequencer (PARV, 233 + flagBytesPerTrack * (t - 1) + (b - 1),
                            "eM_Seq" + juce::String (t) + "RestFlags " + juce::String (b), 0, 255);

    // Same layout as the rest flags, starting at 273 and ending at 312.
    for (int t = 1; t <= numTracks; ++t)
        for (int b = 1; b <= flagBytesPerTrack; ++b)
            writeSequencer (PARV, 273 + flagBytesPerTrack * (t - 1) + (b - 1),
                            "eM_Seq" + juce::String (t) + "TieFlags " + juce::String (b), 0, 255);

    // Each track holds 64 notes followed by 64 velocities; track 1's names carry an extra "1".
    for (int t = 1; t <= numTracks; ++t)
    {
        const juce::String noteStem = t == 1 ? "eM_Step1Note1_" : "eM_StepNote" + juce::String (t) + "_";
        const juce::String velStem = t == 1 ? "eM_Step1Vel1_" : "eM_StepVel" + juce::String (t) + "_";
        // Each track spans 128 descriptors: track 2 starts at 441 and its velocities at 505, and
        // track 5 ends at 952.
        const int trackBase = 313 + 2 * stepsPerTrack * (t - 1);

        for (int s = 1; s <= stepsPerTrack; ++s)
            writeSequencer (PARV, trackBase + (s - 1), noteStem + juce::String (s), 0, 255);

        for (int s = 1; s <= stepsPerTrack; ++s)
            writeSequencer (PARV, trackBase + stepsPerTrack + (s - 1), velStem + juce::String (s), 0, 127);
    }

    writeSpecial (PARV, specialSeqPlay, "SEQUENCER PLAY", 0, 1);
    writeSpecial (PARV, specialSeqRecord, "SEQUENCER REC", 0, 1);
    writeSpecial (PARV, specialVolume, "VOLUME", 0, 127);
    writeSpecial (PARV, specialBank, "BANK", 0, 15);
    writeSpecial (PARV, specialProgram, "PROGRAM", 0, 15);
}
