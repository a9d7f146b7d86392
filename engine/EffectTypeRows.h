#pragma once

#include "engine/VemoraJuce.h"

// What the effect type of the current program makes of descriptors 47-49: their short names
// and the maxima of 47 and 49, and whether the time controls are synced. The rows are
// constant; the processor chooses one through a single atomic index, so a reader on the
// audio thread sees a whole row, old or new, and never a text being replaced.
struct EffectTypeRow
{
    const char* name47;
    const char* name48;
    const char* name49;
    int max47;
    int max49;
    bool syncedTime; // types 1-4: SYNC shown, and SYNC RATE in place of TIME while sync is on
};

struct EffectTypeRows
{
    static constexpr int numEffectTypes = 13;          // types 0-12
    static constexpr int startRow = numEffectTypes;    // the descriptor table's own start values

    static constexpr int depthDescriptor = 47;
    static constexpr int timeDescriptor = 48;
    static constexpr int feedbackDescriptor = 49;

    static bool hasRow (int effectType) noexcept { return effectType >= 0 && effectType < numEffectTypes; }

    // Rows 0-12 by effect type, then the start row; anything else gives the start row.
    static const EffectTypeRow& row (int index) noexcept;
};
