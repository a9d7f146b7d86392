#include "engine/NrpnMap.h"

#include "engine/Cable_Listener.h"

namespace
{
struct Span
{
    int firstParam, lastParam, firstNrpn;
};

// Voice parameters 0-230; a span maps its descriptors one to one onto consecutive numbers.
constexpr Span voiceSpans[] = {
    {   0,   0,   8 }, {   1,   1,  13 }, {   2,   2,   9 }, {   3,   3,  14 },
    {   6,   6,  10 }, {   7,   7,  15 }, {   8,   9,   2 }, {  10,  10,   7 },
    {  11,  11,  12 }, {  12,  12,   6 }, {  17,  17,   5 }, {  18,  18,   4 },
    {  21,  22,  75 }, {  23,  26,  36 }, {  27,  27,  29 }, {  29,  31,  31 },
    {  34,  34,   1 }, {  35,  37,  56 }, {  43,  44,  34 }, {  45,  46,  16 },
    {  47,  47,  19 }, {  48,  48,  18 }, {  49,  51,  20 }, {  54,  54,  23 },
    {  56,  60,  24 }, {  63,  63,  61 }, {  64,  64,  68 }, {  65,  65,  62 },
    {  66,  66,  69 }, {  67,  67,  63 }, {  68,  68,  70 }, {  69,  69,  64 },
    {  70,  70,  71 }, {  71,  71,  67 }, {  72,  72,  74 }, {  75,  75,  66 },
    {  76,  76,  73 }, {  77,  78, 127 }, {  83,  83,  46 }, {  84,  84,  53 },
    {  86,  86,  47 }, {  87,  87,  54 }, {  89,  89,  42 }, {  90,  90,  49 },
    {  92,  92,  43 }, {  93,  93,  50 }, {  95,  95,  44 }, {  96,  96,  51 },
    {  98,  98,  45 }, {  99,  99,  52 }, { 100, 100,  40 }, { 107, 107,  55 },
    { 109, 140,  77 }, { 157, 172, 109 }, { 173, 173,   0 }, { 174, 175,  59 },
    { 177, 177,  11 }, { 178, 178,  41 }, { 179, 179,  48 }, { 181, 182, 125 },
    { 218, 223, 162 }, { 228, 230, 168 },
};

// Sequencer and special descriptors. The last three sequencer spans overlap in their numbers,
// as the synthesizer has them.
constexpr Span otherSpans[] = {
    {  231,  231,  171 },
    {  233,  696,  173 },
    {  697,  824,  567 },
    {  825,  952,  637 },
    { Cable_Listener::specialSeqPlay, Cable_Listener::specialSeqPlay, NrpnMap::seqPlayNrpn },
    { Cable_Listener::specialSeqRecord, Cable_Listener::specialSeqRecord, NrpnMap::seqRecordNrpn },
};
} // namespace

void NrpnMap::fill (juce::int16* paramToNrpn, juce::int16* nrpnToParam) noexcept
{
    for (int i = 0; i < numParams; ++i)
        paramToNrpn[i] = -1;

    auto apply = [paramToNrpn] (const Span& s)
    {
        for (int p = s.firstParam; p <= s.lastParam; ++p)
            paramToNrpn[p] = (juce::int16) (s.firstNrpn + p - s.firstParam);
    };

    for (auto& s : voiceSpans)
        apply (s);
    for (auto& s : otherSpans)
        apply (s);

    for (int n = 0; n < numNrpns; ++n)
        nrpnToParam[n] = -1;

    // A later descriptor overwrites an earlier one, so a shared number decodes to the higher index.
    for (int p = 1; p < numNrpns; ++p)
    {
        const int n = paramToNrpn[p];
        if (n > 0 && n < numNrpns)
            nrpnToParam[n] = (juce::int16) p;
    }

    // The two voice parameters the loop leaves out: NRPN 0 (descriptor 173) and descriptor 0.
    nrpnToParam[0] = 173;
    nrpnToParam[8] = 0;
}
