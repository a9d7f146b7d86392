#pragma once

#include "sequencer/SeqSteps.h"

#include <array>

// One edit of the step sequence: the byte the editor writes itself (if any) and the changes it
// then reports, in order, to every SeqPolyChange_Listener. An edit on the sixth track, or on a
// step outside 0-63, writes and reports nothing.
//
//   create a note of pitch p   no write                  (pitch, p), (velocity, 228)
//   delete a note              velocity := 128           (velocity, 128)
//   move a note to pitch p     no write                  (pitch, p)
//   set a velocity v (0-127)   velocity := v             (velocity, v)
//   change a tie flag          no write                  (tie byte, its whole new value)
//   choose a length n          length := n               (231, n)
//
// Bit 7 of a velocity byte is a flag that creation and deletion set; readers ignore it.
struct SeqEdit
{
    struct Report
    {
        int parIndex = 0, value = 0;
    };

    static constexpr int newNoteVelocity = 0x80 + 100;
    static constexpr int deletedVelocity = 0x80;

    static SeqEdit createNote (int track, int step, int pitch);
    static SeqEdit deleteNote (int track, int step);
    static SeqEdit movePitch (int track, int step, int pitch);
    static SeqEdit setVelocity (int track, int step, int velocity);
    // Sets or clears the tie flag of the step in the byte as `steps` holds it.
    static SeqEdit setTie (const SeqSteps& steps, int track, int step, bool tie);
    static SeqEdit setLength (int length);

    bool isEmpty() const noexcept { return writeIndex < 0 && numReports == 0; }

    int writeIndex = -1;   // -1: the editor writes nothing
    int writeValue = 0;
    std::array<Report, 2> reports {};
    int numReports = 0;

private:
    void report (int parIndex, int value) noexcept { reports[(size_t) numReports++] = { parIndex, value }; }
};
