/*
 * Holds the constant rows for effect types 0-12 and one start row, and hands a row back by index,
 * falling back to the start row for any index outside 0-13.
 */
#include "engine/EffectTypeRows.h"

namespace
{
constexpr EffectTypeRow rows[] = {
    { "DEPTH/MIX", "TIME", "FBACK/MISC", 255, 255, false },   // 0
    { "MIX", "DELAY TIME", "FEEDBACK", 127, 255, true },      // 1
    { "MIX", "DELAY TIME", "FEEDBACK", 127, 255, true },      // 2
    { "MIX", "TIME", "FEEDBACK", 127, 255, true },            // 3
    { "MIX", "TIME", "FEEDBACK", 127, 255, true },            // 4
    { "DEPTH", "RATE", "LPF CUTOFF", 127, 255, false },       // 5
    { "DEPTH", "RATE", "FEEDBACK", 127, 255, false },         // 6
    { "DEPTH", "RATE", "FEEDBACK", 127, 255, false },         // 7
    { "MIX", "FREQUENCY", "RESONANCE", 127, 255, false },     // 8
    { "LEVEL", "GAIN", "TONE", 127, 255, false },             // 9
    { "MIX", "FREQUENCY", "TRACK", 127, 255, false },         // 10
    { "DRIVE", "SPEED", "MIC DISTAN", 127, 255, false },      // 11
    { "WOW AMT", "WOW FREQ", "TAPE DRIVE", 127, 255, false }, // 12
    // Before any program is shown: the descriptor table's own values (47 starts at 127).
    { "DEPTH/MIX", "TIME", "FBACK/MISC", 127, 255, false },
};
// Ties the table length to numEffectTypes + 1, so adding a type without its row fails to compile.
static_assert (std::size (rows) == EffectTypeRows::numEffectTypes + 1);
} // namespace

const EffectTypeRow& EffectTypeRows::row (int index) noexcept
{
    // Out-of-range indexes never read past the table: -1, 13 and 14 all give the start row.
    return rows[index >= 0 && index <= startRow ? index : startRow];
}
