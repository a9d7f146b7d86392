/*
 * Runs sequencer edits through the hub and checks two sides: the bytes changed in the plug-in's
 * edit buffer, and the NRPN values the simulated synthesizer received over the virtual MIDI
 * backend. RoadRig builds the processor on a manual clock, opens the simulated device, installs
 * the engine's NRPN map on the synthesizer and gives both sides the same starting buffer.
 * received() advances the clock so sends delayed by the latency mode go out, then keeps the last
 * value for each number. expectAgreement compares that map with the buffer, and changes() diffs
 * the buffer against its snapshot.
 */
#include "engine/Bank_Program.h"
#include "engine/MIDI_PORTS_Control.h"
#include "engine/MidiCntrState.h"
#include "engine/NrpnMap.h"
#include "plugin/PluginProcessor.h"
#include "sequencer/SeqPolyClass.h"
#include "tests/support/EngineTestSupport.h"
#include "tests/support/SimulatedRide5.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace vemora::test;

namespace
{
// 0 reads the user delays and 402 is SendDelay's MEDIUM preset.
constexpr int latencyNone = 0, latencyMedium = 402;

// The processor on the simulated synthesizer, on the backend's manual clock, both starting from
// the same program; edits take the sequencer editor's road through the hub.
struct RoadRig
{
    explicit RoadRig (int latency)
    {
        backend.setManualClock (1000.0);
        auto options = testEngineOptions();
        backend.connect (options);
        processor = std::make_unique<VemoraAudioProcessor> (options);

        auto& e = engine();
        e.portControl->updateDeviceList (false);
        e.open_Device (false, e.portControl->getAvailableDeviceNames (false).indexOf ("Ride 5"));
        e.latencyMode = latency;
        // Numbers outside 0..numNrpns map to −1; inside that range, each NRPN maps to the engine's
        // parameter byte.
        synth.setNrpnMap ([&e] (int n) { return n >= 0 && n < NrpnMap::numNrpns ? (int) e.nrpnToParam[n] : -1; });

        // Bytes 231 to 952 hold the sequence; 952 is track 4's last velocity byte, 377 + 512 + 63.
        // Setting the length byte 231 to 64 gives both sides an empty 64-step sequence.
        for (int i = 231; i <= 952; ++i)
            edit()[i] = 0;
        edit()[231] = 64;
        // The snapshot is taken after the setup writes, so changes() reports only the test's own
        // edits.
        start = std::vector<juce::uint8> (edit(), edit() + 4096);
        synth.setEditBuffer (start);
    }

    MidiCntrState& engine() { return processor->engine; }
    SeqPolyClass& hub() { return engine().seqHub; }
    juce::uint8* edit() { return engine().presetBank->editBuffer; }

    // Lets the delayed sends leave; then the last value the synthesizer got for each NRPN number.
    // (Some sequencer bytes share a number on the synthesizer, so agreement is judged by number.)
    std::map<int, int> received()
    {
        // 1000 ms is at least the largest delay delayMs can return.
        backend.advanceClock (1000.0);
        EXPECT_TRUE (waitUntil ([this] { return synth.output().getNumPending() == 0; }));
        EXPECT_TRUE (synth.output().waitForSent (synth.output().getNumSent()));
        // Later values overwrite earlier ones, so a number sent twice counts once, with its last
        // value.
        std::map<int, int> last;
        for (const auto& n : synth.getReceivedNrpn())
            last[n.number] = n.value;
        return last;
    }

    // The synthesizer got exactly these parameters, each with the edit buffer's byte.
    void expectAgreement (std::initializer_list<int> params, const std::string& where)
    {
        std::map<int, int> expected;
        for (int p : params)
            expected[engine().paramToNrpn[p]] = edit()[p];
        EXPECT_EQ (received(), expected) << where;
    }

    // Bytes of the edit buffer that differ from the start, as (byte, value).
    std::vector<std::pair<int, int>> changes() const
    {
        std::vector<std::pair<int, int>> out;
        const auto* image = processor->engine.presetBank->editBuffer;
        for (int i = 0; i < 4096; ++i)
            if (image[i] != start[(size_t) i])
                out.emplace_back (i, image[i]);
        return out;
    }

    VirtualMidiBackend backend;
    SimulatedRide5 synth { backend, "Ride 5" };
    std::unique_ptr<VemoraAudioProcessor> processor;
    std::vector<juce::uint8> start;
};

struct Recorder : SeqPolyChange_Listener
{
    void SEQUENCER_CHANGE (int p, int v, bool, bool) override { reports.emplace_back (p, v); }
    std::vector<std::pair<int, int>> reports;
};
} // namespace

TEST (SeqEditRoad, BufferAndSynthesizerAgreeOnEveryTrackAtEveryLatency)
{
    using Changes = std::vector<std::pair<int, int>>;

    for (int latency : { latencyNone, latencyMedium })
    {
        for (int t = 0; t < 5; ++t)
        {
            RoadRig rig (latency);
            // Step 10 of track t uses pitch byte 313 + 128t + 10 and velocity byte 377 + 128t +
            // 10; for track 0 those are 323 and 387.
            const int pitch = 313 + 128 * t + 10, velocity = 377 + 128 * t + 10;
            const auto where = "latency " + std::to_string (latency) + " track " + std::to_string (t + 1);

            // Creating a note writes the pitch and a velocity byte of 228. Moving it rewrites and
            // reports only the pitch. Deleting it keeps the pitch and writes 128 to the velocity
            // byte.
            rig.hub().applyEdit (SeqEdit::createNote (t, 10, 60));
            EXPECT_EQ (rig.changes(), (Changes { { pitch, 60 }, { velocity, 228 } })) << where;
            rig.expectAgreement ({ pitch, velocity }, where + " create");

            // The recorder is registered after the create, so it sees only the move.
            Recorder recorder;
            rig.hub().addChangeListener (&recorder);
            rig.hub().applyEdit (SeqEdit::movePitch (t, 10, 62));
            EXPECT_EQ (recorder.reports, (Changes { { pitch, 62 } })) << where;
            EXPECT_EQ (rig.changes(), (Changes { { pitch, 62 }, { velocity, 228 } })) << where;
            rig.expectAgreement ({ pitch, velocity }, where + " move");

            rig.hub().applyEdit (SeqEdit::deleteNote (t, 10));
            EXPECT_EQ (rig.changes(), (Changes { { pitch, 62 }, { velocity, 128 } })) << where;
            rig.expectAgreement ({ pitch, velocity }, where + " delete");
            rig.hub().removeChangeListener (&recorder);
        }
    }
}

TEST (SeqEditRoad, TrackTwoStepTenMovesOnlyItsPitchByte)
{
    RoadRig rig (latencyNone);
    // The byte is seeded in both the buffer and the snapshot, so it shows up in changes() only if
    // the move touches it.
    rig.edit()[313 + 128] = 50; // step 0 of that track
    rig.start[313 + 128] = 50;

    Recorder recorder;
    rig.hub().addChangeListener (&recorder);
    rig.hub().applyEdit (SeqEdit::movePitch (1, 10, 62));
    // 313 + 128 + 10 = 451.
    EXPECT_EQ (recorder.reports, (std::vector<std::pair<int, int>> { { 451, 62 } }));
    EXPECT_EQ (rig.changes(), (std::vector<std::pair<int, int>> { { 451, 62 } }));
    rig.expectAgreement ({ 451 }, "move");
    rig.hub().removeChangeListener (&recorder);
}

TEST (SeqEditRoad, EveryFifthTrackStepReachesBothSides)
{
    for (int latency : { latencyNone, latencyMedium })
    {
        RoadRig rig (latency);

        // Track 4's pitches start at 825 (313 + 512) and its velocities at 889 (377 + 512).
        for (int s = 0; s < 64; ++s)
        {
            rig.hub().applyEdit (SeqEdit::createNote (4, s, 30 + s));
            rig.hub().applyEdit (SeqEdit::setVelocity (4, s, 1 + s));
        }
        // Tie flags sit in byte 273 + 8t + s / 8 at bit s % 8, so step 63 of track 4 is bit 7 of
        // byte 312, giving 0x80.
        rig.hub().applyEdit (SeqEdit::setTie (rig.hub().readSteps(), 4, 63, true));

        for (int s = 0; s < 64; ++s)
        {
            EXPECT_EQ (rig.edit()[825 + s], 30 + s) << s;
            EXPECT_EQ (rig.edit()[889 + s], 1 + s) << s;
        }
        EXPECT_EQ (rig.edit()[312], 0x80);

        // The synthesizer's own memory of the fifth track, whose numbers decode to these bytes.
        rig.received();
        // The synthesizer's own buffer is checked byte by byte, so bytes that share an NRPN number
        // are each verified.
        const auto synth = rig.synth.getEditBuffer();
        for (int s = 0; s < 64; ++s)
        {
            EXPECT_EQ (synth[(size_t) (825 + s)], 30 + s) << latency << " " << s;
            EXPECT_EQ (synth[(size_t) (889 + s)], 1 + s) << latency << " " << s;
        }
        EXPECT_EQ (synth[312], 0x80);
    }
}
TEST (SeqEditRoad, TheHostIsToldTheClampedValue)
{
    RoadRig rig (latencyNone);
    // 382 is track 0's velocity byte for step 5 (377 + 5).
    const int h = rig.processor->parameterToHost[382];
    rig.hub().applyEdit (SeqEdit::createNote (0, 5, 60));
    // The new note stores 228 and the host reads 1.0, the top of its range.
    EXPECT_FLOAT_EQ (rig.processor->getParameter (h), 1.0f);
    EXPECT_EQ (rig.edit()[382], 228);

    // Host automation of the same parameter still works in the host's range.
    rig.processor->setParameter (h, 0.5f);
    // Half the host range writes 64.
    EXPECT_EQ (rig.edit()[382], 64);
    rig.processor->timerCallback();
}
