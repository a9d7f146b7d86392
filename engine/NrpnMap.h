#pragma once

#include "engine/VemoraJuce.h"

// The NRPN numbers the synthesizer uses for its parameters, by descriptor index, and the
// reverse map that decodes what it sends.
struct NrpnMap
{
    static constexpr int numParams = 1005; // descriptor indexes 0-1004
    static constexpr int numNrpns = 1000;  // NRPN numbers 0-999 have a reverse entry

    static constexpr int seqPlayNrpn = 4198;   // descriptor 1002
    static constexpr int seqRecordNrpn = 4199; // descriptor 1003

    // paramToNrpn gets numParams entries, nrpnToParam numNrpns; -1 where there is none.
    static void fill (juce::int16* paramToNrpn, juce::int16* nrpnToParam) noexcept;
};
