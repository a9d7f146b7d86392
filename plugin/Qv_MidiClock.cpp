#include "plugin/Qv_MidiClock.h"

#include <cmath>
#include <limits>

namespace
{
double roundHalfUp (double x) noexcept { return std::floor (x + 0.5); }

// The song position pointer counts sixteenths in 14 bits; a position before the song start
// (pre-roll) is the start, and one beyond the range the last sixteenth it can name.
int songPositionFor (double sixteenths) noexcept
{
    if (! (sixteenths > 0.0))
        return 0;
    return sixteenths >= 16383.0 ? 16383 : (int) sixteenths;
}

bool isPositiveNumber (double x) noexcept { return std::isfinite (x) && x > 0.0; }
} // namespace

Qv_MidiClock::Qv_MidiClock()
    : clockMessage (juce::MidiMessage::midiClock()),
      continueMessage (juce::MidiMessage::midiContinue()),
      stopMessage (juce::MidiMessage::midiStop()),
      songPositionMessage (juce::MidiMessage::songPositionPointer (0))
{
}

int Qv_MidiClock::tickPeriod (double bpm, double sampleRate) noexcept
{
    if (! isPositiveNumber (bpm) || ! isPositiveNumber (sampleRate))
        return 0;

    const double period = std::nearbyint (60.0 * sampleRate / (24.0 * bpm)); // halves to even
    if (! (period >= 1.0) || period > (double) std::numeric_limits<int>::max())
        return 0;
    return (int) period;
}

void Qv_MidiClock::addSongPosition (int sixteenths, juce::MidiBuffer& out)
{
    // Rewritten in place: a three-byte message lives inside the object, nothing is allocated.
    songPositionMessage = juce::MidiMessage (0xF2, sixteenths & 0x7F, (sixteenths >> 7) & 0x7F);
    out.addEvent (songPositionMessage, 0);
}

void Qv_MidiClock::generate (const Position& position, double sampleRate, int numSamples, juce::MidiBuffer& out)
{
    const double bpm = position.bpm;
    const bool timed = isPositiveNumber (bpm) && isPositiveNumber (sampleRate);

    // Without a usable tempo the transport does not move within the block and only an
    // unchanged position counts as continuous.
    const double perSample = timed ? bpm / 60.0 / sampleRate : 0.0;   // quarter notes per sample
    const double samplesPerQuarter = timed ? 60.0 / bpm * sampleRate : 0.0;
    const double pos = std::isfinite (position.ppqPosition) ? position.ppqPosition : 0.0;
    const double tolerance = jumpTolerance * sampleRate * perSample;
    const bool continuous = lastPosition - tolerance <= pos && pos <= lastPosition + tolerance;

    if (! position.isPlaying && ! position.isRecording)
    {
        if (synthRunning || ! continuous)
        {
            out.addEvent (stopMessage, 0);
            addSongPosition (songPositionFor (std::ceil (4.0 * pos)), out);
        }

        lastPosition = pos;
        pendingFlags = continuePending;
        synthRunning = false;
        return;
    }

    if (synthRunning)
    {
        if (! continuous)
        {
            continuePosition = std::ceil (4.0 * pos) / 4.0;
            if (pendingFlags == 0)
                out.addEvent (stopMessage, 0);
            addSongPosition (songPositionFor (std::ceil (4.0 * pos)), out);
            pendingFlags = continuePending;
        }
    }
    else
    {
        continuePosition = std::ceil (4.0 * pos) / 4.0;
        if (! continuous)
            addSongPosition (songPositionFor (4.0 * continuePosition), out);
    }

    const int period = tickPeriod (bpm, sampleRate);
    const bool watchLoopEnd = stopAtLoopEnd && period > 0 && position.isLooping
                              && position.ppqLoopStart != position.ppqLoopEnd
                              && std::isfinite (position.ppqLoopEnd);

    // Sample index of the block start counted from the song start; a clock falls on every
    // multiple of the period. Positions too far out to count in samples get no clock.
    const double firstSample = roundHalfUp (pos * samplesPerQuarter);
    const bool ticks = tickEnabled && period > 0 && std::abs (firstSample) < 4.0e18;
    juce::int64 nextTick = 0;

    if (ticks)
    {
        const auto start = (juce::int64) firstSample;
        const auto offset = ((start % period) + period) % period;
        nextTick = offset == 0 ? 0 : period - offset;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const double p = pos + i * perSample;
        lastPosition = p;

        if (p >= continuePosition)
        {
            if ((pendingFlags & continuePending) != 0)
            {
                out.addEvent (continueMessage, i);
                pendingFlags = (juce::uint8) (pendingFlags & ~continuePending);
            }

            if (watchLoopEnd && (pendingFlags & stopSentBeforeLoopEnd) == 0
                && (double) period >= roundHalfUp (std::abs (position.ppqLoopEnd - p) * samplesPerQuarter))
            {
                out.addEvent (stopMessage, i);
                pendingFlags |= stopSentBeforeLoopEnd;
            }
        }

        if (ticks && i == nextTick)
        {
            out.addEvent (clockMessage, i);
            nextTick += period;
        }
    }

    synthRunning = true;
}
