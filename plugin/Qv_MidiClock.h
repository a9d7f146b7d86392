#pragma once

#include "engine/VemoraJuce.h"

// MIDI clock for the synthesizer, made from the host transport one audio block at a time:
// timing clock (24 per quarter note), song position pointer, Continue and Stop.
// It knows nothing of the processor or the ports: it only fills a MIDI buffer, so the
// whole state machine can be driven by hand.
class Qv_MidiClock
{
public:
    using Position = juce::AudioPlayHead::CurrentPositionInfo;

    // Bits of pendingFlags.
    static constexpr juce::uint8 stopSentBeforeLoopEnd = 1;
    static constexpr juce::uint8 continuePending = 2;

    Qv_MidiClock();

    // Adds the clock messages of one block of numSamples samples, which starts at the host
    // position `position`, to `out` at their sample offsets within the block. The caller owns
    // `out`; nothing here allocates once `out` has room for a few dozen events.
    void generate (const Position& position, double sampleRate, int numSamples, juce::MidiBuffer& out);

    // Samples between two timing clocks: 60 * sampleRate / (24 * bpm) rounded half to even;
    // 0 when no clock can be made (tempo or rate not a positive number, period below 1).
    static int tickPeriod (double bpm, double sampleRate) noexcept;

    bool tickEnabled = true;         // timing clocks are made only while set
    bool synthRunning = false;       // the synthesizer has been started
    double lastPosition = -999.0;    // quarter notes of the last sample handled
    double jumpTolerance = 0.001;    // seconds; a block starting this close to lastPosition continues it
    double continuePosition = 0.0;   // sixteenth-note boundary at which a pending Continue goes out
    bool stopAtLoopEnd = true;       // Stop just before the end of a host loop
    juce::uint8 pendingFlags = 0;

    // Made once and reused, so the audio thread never builds a message.
    juce::MidiMessage clockMessage;
    juce::MidiMessage continueMessage;
    juce::MidiMessage stopMessage;
    juce::MidiMessage songPositionMessage;

private:
    void addSongPosition (int sixteenths, juce::MidiBuffer& out);
};
