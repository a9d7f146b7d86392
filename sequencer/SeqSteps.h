#pragma once

#include "engine/VemoraJuce.h"

#include <array>

// A copy of the step-sequence bytes of a program image (the unison switch at 35 and the
// sequencer block 231-952), with the rules by which every control of the sequencer editor
// reads a step. Track t is 0-5 (the buttons' TRACK 1-6), step s 0-63; the program holds five
// tracks, so the sixth (t = 5) has no bytes and always reads as empty.
class SeqSteps
{
public:
    static constexpr int numTracks = 6;       // tracks the editor shows
    static constexpr int numDataTracks = 5;   // tracks the program holds
    static constexpr int numSteps = 64;
    static constexpr int unisonByte = 35;
    static constexpr int lengthByte = 231;
    static constexpr int firstByte = 231;
    static constexpr int lastByte = 952;
    static constexpr int maxPitch = 127;

    // Byte numbers (= descriptor indexes); -1 for the sixth track and outside 0-63.
    static int tieByte (int track, int step) noexcept { return valid (track, step) ? 273 + 8 * track + step / 8 : -1; }
    static int pitchByte (int track, int step) noexcept { return valid (track, step) ? 313 + 128 * track + step : -1; }
    static int velocityByte (int track, int step) noexcept { return valid (track, step) ? 377 + 128 * track + step : -1; }
    static int tieBit (int step) noexcept { return 1 << (step & 7); }

    static bool valid (int track, int step) noexcept
    {
        return track >= 0 && track < numDataTracks && step >= 0 && step < numSteps;
    }

    // All zero: no length, no notes.
    SeqSteps() = default;
    // Takes bytes 0-952 of a program image.
    explicit SeqSteps (const juce::uint8* image) noexcept;

    int length() const noexcept { return bytes[lengthByte]; }       // the byte as it is, 0-255
    bool unisonOn() const noexcept { return bytes[unisonByte] != 0; }

    int pitch (int track, int step) const noexcept;                   // low seven bits; 0 when there is no byte
    int velocity (int track, int step) const noexcept;                // low seven bits; 0 when there is no byte
    bool tied (int track, int step) const noexcept;                   // step continues the note before it

    // Steps after `step`, up to 63, whose tie flags are set without a gap (the length does not end it).
    int tieRun (int track, int step) const noexcept;

    bool belowLength (int step) const noexcept { return step >= 0 && step < length(); }
    // Within the length and a velocity above 0 (tie flags and rest flags play no part).
    bool hasNote (int track, int step) const noexcept { return belowLength (step) && velocity (track, step) > 0; }
    // Where a new note may go: velocity 0 and not tied. The sixth track is never free.
    bool isFree (int track, int step) const noexcept;

    // The tie byte of that step with the step's flag set or cleared; -1 when there is no byte.
    int tieByteWith (int track, int step, bool tie) const noexcept;

    // The eight tie-flag bytes of a track, steps 0-7 first; all zero for the sixth track.
    std::array<juce::uint8, 8> tieBytes (int track) const noexcept;
    // The same sequencer block, bytes 231-952.
    bool sameSequence (const SeqSteps& other) const noexcept;

    int byte (int index) const noexcept { return index >= 0 && index < size ? bytes[(size_t) index] : 0; }
    // Keeps the copy in step with a byte just written or reported.
    void setByte (int index, int value) noexcept;

    static constexpr int size = lastByte + 1;

private:
    std::array<juce::uint8, size> bytes {};
};
