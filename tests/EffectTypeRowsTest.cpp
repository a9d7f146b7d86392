/*
 * Checks that descriptors 47 to 49 of the real processor take their short names and maxima from
 * the effect-type row chosen by selectEffectRow, and that host values are normalised by the
 * maximum of the row in force. Each test builds a ProcessorRig, reads the descriptor table before
 * and after switching rows, and compares against fixed expectations. The last test switches rows
 * on one thread while a second thread reads maxima, host values and names, counting any read
 * outside the expected ranges.
 */
#include "tests/support/EngineTestSupport.h"
#include "tests/support/VirtualMidiBackend.h"
#include "plugin/PluginProcessor.h"

#include "tests/support/KitRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// Owns a virtual MIDI backend and a real processor built on it. backend is declared before
// processor, so it is constructed before makeRealProcessor receives it and is destroyed only after
// the processor.
struct ProcessorRig
{
    ProcessorRig()
    {
        processor = vemora::test::makeRealProcessor (backend);
    }

    VirtualMidiBackend backend;
    std::unique_ptr<VemoraAudioProcessor> processor;
};
} // namespace

TEST (EffectTypeRows, NamesMaximaAndSyncByType)
{
    ProcessorRig rig;
    auto& p = *rig.processor;

    // Before any program is shown, the descriptor table's own values.
    EXPECT_EQ (p.descriptorMax (47), 127.0f);
    // Descriptor 49 reads 255 here and in every row below, while 47 starts at 127.
    EXPECT_EQ (p.descriptorMax (49), 255.0f);
    EXPECT_EQ (p.descriptorShortName (47), "DEPTH/MIX");

    // Each row gives, for one effect type from 0 to 12, the expected short names of descriptors
    // 48, 47 and 49, the maximum of 47 and whether the row's time is synced. Type 0 is the only
    // row where 47 reaches 255, and only types 1 to 4 are synced.
    struct Case { int type; const char* n48; const char* n47; const char* n49; float max47; bool synced; };
    const Case cases[] = {
        { 0, "TIME", "DEPTH/MIX", "FBACK/MISC", 255, false },
        { 1, "DELAY TIME", "MIX", "FEEDBACK", 127, true },
        { 2, "DELAY TIME", "MIX", "FEEDBACK", 127, true },
        { 3, "TIME", "MIX", "FEEDBACK", 127, true },
        { 4, "TIME", "MIX", "FEEDBACK", 127, true },
        { 5, "RATE", "DEPTH", "LPF CUTOFF", 127, false },
        { 6, "RATE", "DEPTH", "FEEDBACK", 127, false },
        { 7, "RATE", "DEPTH", "FEEDBACK", 127, false },
        { 8, "FREQUENCY", "MIX", "RESONANCE", 127, false },
        { 9, "GAIN", "LEVEL", "TONE", 127, false },
        { 10, "FREQUENCY", "MIX", "TRACK", 127, false },
        { 11, "SPEED", "DRIVE", "MIC DISTAN", 127, false },
        { 12, "WOW FREQ", "WOW AMT", "TAPE DRIVE", 127, false },
    };
    for (const auto& c : cases)
    {
        // Rows are selected in table order, so each case also checks that the names and maxima of
        // the previous row are fully replaced.
        p.selectEffectRow (c.type);
        EXPECT_EQ (p.descriptorShortName (48), c.n48) << c.type;
        EXPECT_EQ (p.descriptorShortName (47), c.n47) << c.type;
        EXPECT_EQ (p.descriptorShortName (49), c.n49) << c.type;
        EXPECT_EQ (p.descriptorMax (47), c.max47) << c.type;
        EXPECT_EQ (p.descriptorMax (49), 255.0f) << c.type;
        EXPECT_EQ (EffectTypeRows::row (p.getEffectRow()).syncedTime, c.synced) << c.type;
    }

    // A type past the table keeps the row it had.
    p.selectEffectRow (11);
    p.selectEffectRow (13);
    // -1 probes the lower side of the range. Neither this call nor the one before it replaces row
    // 11, whose name for 49 is read next.
    p.selectEffectRow (-1);
    EXPECT_EQ (p.descriptorShortName (49), "MIC DISTAN");

    // Other descriptors read the table; hosts keep the long names of 47-49.
    EXPECT_EQ (p.descriptorShortName (46), "TYPE");
    EXPECT_EQ (p.descriptorMax (48), 255.0f);
    // parameterToHost maps a descriptor number to the host parameter index used by getParameter
    // and setParameter.
    EXPECT_EQ (p.getParameterName (p.parameterToHost[47]), "FX DEPTH/MIX");
}

TEST (EffectTypeRows, HostNormalisationFollowsTheRow)
{
    ProcessorRig rig;
    auto& p = *rig.processor;
    const int host47 = p.parameterToHost[47];
    // Stores program value 100 for descriptor 47. Only its normalisation changes when the row
    // changes below.
    p.HOST_PARAMETER_CHANGE (47, 100);

    p.selectEffectRow (0);
    // Row 0 has maximum 255, so 100 reads as about 0.392. Row 5 has maximum 127, so the same 100
    // reads as about 0.787.
    EXPECT_FLOAT_EQ (p.getParameter (host47), 100.0f / 255.0f);
    p.selectEffectRow (5);
    EXPECT_FLOAT_EQ (p.getParameter (host47), 100.0f / 127.0f);

    // A host value is scaled by the maximum in force.
    p.setParameter (host47, 1.0f);
    // Row 5 is still in force, so the full host value 1.0 maps to 127, not 255.
    EXPECT_EQ (p.getProgramValue (47), 127);
}

// One thread switches the effect type while another reads what hosts and captions read.
// Run under ThreadSanitizer (scripts/tsan.sh) this shows the rows are safe to switch.
TEST (EffectTypeRows, SwitchingWhileAnotherThreadReads)
{
    ProcessorRig rig;
    auto& p = *rig.processor;
    const int host47 = p.parameterToHost[47];
    const int host49 = p.parameterToHost[49];
    std::atomic<bool> stop { false };
    std::atomic<int> badReads { 0 };
    std::atomic<int> reads { 0 };

    // The reader captures p by reference. It must be joined before rig goes out of scope.
    std::thread reader ([&]
    {
        while (! stop.load())
        {
            const float m47 = p.descriptorMax (47);
            const float m49 = p.descriptorMax (49);
            const float v47 = p.getParameter (host47);
            const float v49 = p.getParameter (host49);
            const auto names = p.descriptorShortName (47) + p.descriptorShortName (48) + p.descriptorShortName (49);
            // A read counts as bad when 47's maximum is neither row value, 49's maximum leaves
            // 255, either host value falls outside 0 to 1, or the joined names are empty.
            if ((m47 != 127.0f && m47 != 255.0f) || m49 != 255.0f || v47 < 0.0f || v47 > 1.0f || v49 < 0.0f
                || v49 > 1.0f || names.isEmpty())
                ++badReads;
            ++reads;
        }
    });

    // The loop makes at least 20000 switches and keeps going until the reader has done 100 reads,
    // so the two threads overlap even if the reader starts late. i % 14 includes 13, which lies
    // outside the table.
    for (int i = 0; i < 20000 || reads.load() < 100; ++i)
        p.selectEffectRow (i % 14);
    // stop is set and the reader joined before badReads is checked, so every read is counted.
    stop = true;
    reader.join();
    EXPECT_EQ (badReads.load(), 0);
}
