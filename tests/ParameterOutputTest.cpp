/*
 * Covers how the engine turns parameters into MIDI. Part of it is the NrpnMap tables, which map
 * parameter numbers to NRPN numbers and back. The rest is the messages that Send_PARAM,
 * SEND_NRPN_MAIN, PROGRAM_MESSAGE and the note senders write to the output ProtocolRig captures.
 * Send_PARAM sends a parameter as up to four controller messages. Controllers 0x63 and 0x62 select
 * the NRPN by its high and low 7 bits, and 0x06 and 0x26 carry the value the same way; any part
 * that repeats what was last sent is left out. A global NRPN send, a channel change or a reopened
 * port resets that memory, and the MixedTimingTest cases trace how delayed sends interact with it.
 */
#include "engine/Bank_Program.h"
#include "engine/GuiEvent.h"
#include "engine/MIDI_PORTS_Control.h"
#include "engine/NrpnMap.h"
#include "tests/support/ProtocolRig.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

using vemora::test::ProtocolRig;
using Bytes = ProtocolRig::Bytes;
using Messages = std::vector<Bytes>;

//==============================================================================
// The NRPN map
namespace
{
struct Maps
{
    // Fills a fresh pair of tables, each indexed by the number it maps from. The tests read an
    // entry with no number as negative, -1 in the spot checks.
    Maps() { NrpnMap::fill (toNrpn.data(), toParam.data()); }
    std::array<juce::int16, NrpnMap::numParams> toNrpn {};
    std::array<juce::int16, NrpnMap::numNrpns> toParam {};
};
} // namespace

TEST (NrpnMap, VoiceParametersHave135DistinctNumbersUpTo170)
{
    Maps m;
    std::set<int> numbers;
    int count = 0;
    // Parameters 0 to 230 are the voice parameters: 135 of them have numbers, all at most 170 and
    // no two alike.
    for (int p = 0; p <= 230; ++p)
    {
        if (m.toNrpn[(size_t) p] < 0)
            continue;
        ++count;
        EXPECT_LE (m.toNrpn[(size_t) p], 170) << p;
        numbers.insert (m.toNrpn[(size_t) p]);
    }
    EXPECT_EQ (count, 135);
    EXPECT_EQ (numbers.size(), 135u);

    // Exact inverse over the voice numbers.
    for (int p = 0; p <= 230; ++p)
    {
        if (m.toNrpn[(size_t) p] >= 0)
        {
            EXPECT_EQ (m.toParam[(size_t) m.toNrpn[(size_t) p]], p) << p;
        }
    }
    for (int n = 0; n <= 170; ++n)
    {
        if (m.toParam[(size_t) n] >= 0 && m.toParam[(size_t) n] <= 230)
        {
            EXPECT_EQ (m.toNrpn[(size_t) m.toParam[(size_t) n]], n) << n;
        }
    }
}

TEST (NrpnMap, SpotEntries)
{
    Maps m;
    // Spot values: parameter 77 jumps to 127, and 1002 and 1003 map to 4198 and 4199, far above
    // the voice numbers; 1004 has no number.
    const std::pair<int, int> entries[] = {
        { 0, 8 }, { 1, 13 }, { 2, 9 }, { 3, 14 }, { 4, -1 }, { 5, -1 }, { 8, 2 }, { 9, 3 }, { 10, 7 },
        { 17, 5 }, { 18, 4 }, { 27, 29 }, { 28, -1 }, { 34, 1 }, { 72, 74 }, { 76, 73 }, { 77, 127 },
        { 78, 128 }, { 109, 77 }, { 140, 108 }, { 157, 109 }, { 172, 124 }, { 173, 0 }, { 181, 125 },
        { 182, 126 }, { 195, -1 }, { 215, -1 }, { 218, 162 }, { 223, 167 }, { 228, 168 }, { 230, 170 },
        { 231, 171 }, { 232, -1 }, { 233, 173 }, { 696, 636 }, { 697, 567 }, { 824, 694 }, { 825, 637 },
        { 952, 764 }, { 953, -1 }, { 1001, -1 }, { 1002, 4198 }, { 1003, 4199 }, { 1004, -1 },
    };
    for (auto [param, nrpn] : entries)
        EXPECT_EQ (m.toNrpn[(size_t) param], nrpn) << param;
}

TEST (NrpnMap, ReverseMapTakesTheHigherOfTwoSharingDescriptors)
{
    Maps m;
    // Parameter 696 maps to NRPN 636, yet NRPN 636 maps back to 766, the higher of the parameters
    // sharing it.
    const std::pair<int, int> entries[] = {
        { 0, 173 }, { 8, 0 }, { 30, -1 }, { 171, 231 }, { 172, -1 }, { 173, 233 }, { 566, 626 },
        { 567, 697 }, { 636, 766 }, { 637, 825 }, { 694, 882 }, { 695, 883 }, { 764, 952 }, { 765, -1 },
        { 999, -1 },
    };
    for (auto [nrpn, param] : entries)
        EXPECT_EQ (m.toParam[(size_t) nrpn], param) << nrpn;
}

TEST (NrpnMap, EngineFillsItsTablesWhenBuilt)
{
    ProtocolRig rig (false);
    Maps m;
    // The engine's own tables must equal what NrpnMap::fill produces, entry for entry.
    for (int p = 0; p < NrpnMap::numParams; ++p)
        ASSERT_EQ (rig.engine->paramToNrpn[p], m.toNrpn[(size_t) p]);
    for (int n = 0; n < NrpnMap::numNrpns; ++n)
        ASSERT_EQ (rig.engine->nrpnToParam[n], m.toParam[(size_t) n]);
}

//==============================================================================
// Parameter, NRPN, program and note output
namespace
{
class OutputTest : public ::testing::Test
{
protected:
    MidiCntrState& engine() { return *rig.engine; }
    ProtocolRig rig;
    static constexpr double rate = 48000.0;
};
} // namespace

TEST_F (OutputTest, SendParamUsesRunningStatus)
{
    struct Step
    {
        int param, value;
        Messages expected;
    };

    // Parameter 10 is NRPN 7: the first send selects it and sends 90 as 0x00, 0x5A. Then 91
    // changes only the low byte, and an exact repeat sends nothing. Parameter 2 is NRPN 9, and 300
    // splits into 2 and 44; 200 changes both value bytes but not the selection. Parameters 4 and
    // 232 send nothing. 1004 sends controller 7 with the value directly, and 825 goes to NRPN 637,
    // which splits into 4 and 125.
    const Step steps[] = {
        { 10, 90, { { 0xB0, 0x63, 0x00 }, { 0xB0, 0x62, 0x07 }, { 0xB0, 0x06, 0x00 }, { 0xB0, 0x26, 0x5A } } },
        { 10, 91, { { 0xB0, 0x26, 0x5B } } },
        { 10, 91, {} },
        { 2, 300, { { 0xB0, 0x63, 0x00 }, { 0xB0, 0x62, 0x09 }, { 0xB0, 0x06, 0x02 }, { 0xB0, 0x26, 0x2C } } },
        { 2, 200, { { 0xB0, 0x06, 0x01 }, { 0xB0, 0x26, 0x48 } } },
        { 2, 201, { { 0xB0, 0x26, 0x49 } } },
        { 1002, 1, { { 0xB0, 0x63, 0x20 }, { 0xB0, 0x62, 0x66 }, { 0xB0, 0x06, 0x00 }, { 0xB0, 0x26, 0x01 } } },
        { 4, 5, {} },    // no NRPN number
        { 232, 5, {} },
        { 1004, 100, { { 0xB0, 0x07, 0x64 } } },
        { 1002, 0, { { 0xB0, 0x26, 0x00 } } }, // volume left the memory alone
        { 825, 3, { { 0xB0, 0x63, 0x04 }, { 0xB0, 0x62, 0x7D }, { 0xB0, 0x06, 0x00 }, { 0xB0, 0x26, 0x03 } } },
    };

    for (const auto& s : steps)
    {
        rig.clearSent();
        engine().Send_PARAM (s.param, s.value, 0, rate);
        EXPECT_EQ (rig.sent(), s.expected) << "param " << s.param << " value " << s.value;
    }
}

TEST_F (OutputTest, TheSynthesizerFollowsTheRunningStatus)
{
    // The simulated synthesizer turns NRPN numbers back into parameters through the engine's own
    // reverse table.
    rig.synth.setNrpnMap ([this] (int n) { return n >= 0 && n < NrpnMap::numNrpns ? (int) engine().nrpnToParam[n] : -1; });

    const std::pair<int, int> sends[] = { { 23, 90 }, { 23, 91 }, { 2, 300 }, { 2, 200 }, { 2, 201 }, { 27, 1000 }, { 23, 5 } };
    for (auto [param, value] : sends)
        engine().Send_PARAM (param, value, 0, rate);
    rig.sent();

    using Nrpn = vemora::test::SimulatedRide5::Nrpn;
    // The synthesizer rebuilds each value from partial messages: a 91 sent as a bare low byte
    // still lands on NRPN 36.
    EXPECT_EQ (rig.synth.getReceivedNrpn(),
               (std::vector<Nrpn> { { 36, 90 }, { 36, 91 }, { 9, 300 }, { 9, 200 }, { 9, 201 }, { 29, 1000 }, { 36, 5 } }));

    const auto edit = rig.synth.getEditBuffer();
    EXPECT_EQ (edit[23], 5);
    // Parameter 2's value spans edit-buffer entries 2 and 4, with 201 reading back as edit[2] +
    // 256 * edit[4]. Entries 27 and 28 hold 1000 the same way.
    EXPECT_EQ (edit[2] + 256 * edit[4], 201);
    EXPECT_EQ (edit[27] + 256 * edit[28], 1000);
}

TEST_F (OutputTest, ChannelNibbleFollowsMidiChannel)
{
    // Channel 16 puts 0xF into the status byte's low nibble, making 0xBF.
    engine().midiChannel = 16;
    engine().Send_PARAM (10, 90, 0, rate);
    EXPECT_EQ (rig.sent(), (Messages { { 0xBF, 0x63, 0x00 }, { 0xBF, 0x62, 0x07 }, { 0xBF, 0x06, 0x00 }, { 0xBF, 0x26, 0x5A } }));
}

TEST_F (OutputTest, DelayedSendIsDueAfterTheDelay)
{
    // A manual clock starting at 1000 lets the test move time forward itself.
    rig.backend.setManualClock (1000.0);
    rig.clearSent();

    engine().Send_PARAM (1004, 100, 5, rate);
    engine().Send_PARAM (10, 90, 12, rate);
    // At 1004 neither send is due, so nothing has gone out.
    rig.backend.advanceClock (4.0);
    EXPECT_TRUE (rig.sent().empty());

    rig.backend.advanceClock (20.0);
    // Six messages are awaited, but only those longer than one byte are kept: the volume
    // controller, due at 1000 + 5, and the four NRPN messages, due at 1000 + 12.
    ASSERT_TRUE (rig.toSynth->waitForSent (6));
    const auto sent = rig.toSynth->getSent();
    std::vector<std::pair<Bytes, double>> timed;
    for (const auto& m : sent)
        if (m.size() > 1)
            timed.emplace_back (m.bytes(), m.dueMs);

    ASSERT_EQ (timed.size(), 5u);
    EXPECT_EQ (timed[0].first, (Bytes { 0xB0, 0x07, 0x64 }));
    EXPECT_DOUBLE_EQ (timed[0].second, 1005.0);
    EXPECT_EQ (timed[1].first, (Bytes { 0xB0, 0x63, 0x00 }));
    EXPECT_EQ (timed[4].first, (Bytes { 0xB0, 0x26, 0x5A }));
    for (size_t i = 1; i < 5; ++i)
        EXPECT_DOUBLE_EQ (timed[i].second, 1012.0);
}

TEST_F (OutputTest, ClosedOutputSendsNothingAndKeepsTheMemory)
{
    engine().Send_PARAM (10, 90, 0, rate);
    rig.closeOutput();
    // Sends made while the output is closed, whether parameter, volume or global NRPN, put nothing
    // on the wire.
    engine().Send_PARAM (10, 95, 0, rate);
    engine().Send_PARAM (1004, 10, 0, rate);
    engine().SEND_NRPN_MAIN (1026, 5);
    rig.clearSent();

    rig.openOutput();
    engine().Send_PARAM (10, 91, 0, rate); // a new port starts afresh
    EXPECT_EQ (rig.sent(), (Messages { { 0xB0, 0x63, 0x00 }, { 0xB0, 0x62, 0x07 }, { 0xB0, 0x06, 0x00 }, { 0xB0, 0x26, 0x5B } }));
}

TEST_F (OutputTest, RunningStatusStartsAfreshAfterGlobalNrpnChannelOrPortChange)
{
    const Messages full91 { { 0xB0, 0x63, 0x00 }, { 0xB0, 0x62, 0x07 }, { 0xB0, 0x06, 0x00 }, { 0xB0, 0x26, 0x5B } };

    engine().Send_PARAM (10, 90, 0, rate);
    rig.clearSent();
    // The global send selects another number, so the next parameter send has to select NRPN 7
    // again.
    engine().SEND_NRPN_MAIN (1026, 5);
    engine().Send_PARAM (10, 91, 0, rate);
    EXPECT_EQ (rig.sent(), (Messages { { 0xB0, 0x63, 0x08 }, { 0xB0, 0x62, 0x02 }, { 0xB0, 0x06, 0x00 }, { 0xB0, 0x26, 0x05 },
                                      full91[0], full91[1], full91[2], full91[3] }));

    engine().Send_PARAM (10, 90, 0, rate);
    // After the channel change the next send goes out whole, on channel 2 (0xB1).
    engine().midiChannel = 2;
    rig.clearSent();
    engine().Send_PARAM (10, 91, 0, rate);
    EXPECT_EQ (rig.sent(), (Messages { { 0xB1, 0x63, 0x00 }, { 0xB1, 0x62, 0x07 }, { 0xB1, 0x06, 0x00 }, { 0xB1, 0x26, 0x5B } }));

    engine().midiChannel = 1;
    engine().Send_PARAM (10, 90, 0, rate);
    rig.openOutput(); // the same device opened again
    rig.clearSent();
    engine().Send_PARAM (10, 91, 0, rate);
    EXPECT_EQ (rig.sent(), full91);
}

TEST_F (OutputTest, SendNrpnMainSendsAllFourControllers)
{
    struct Case { int nrpn, value; Messages expected; };
    // SEND_NRPN_MAIN always sends all four messages. 1026 is 8 * 128 + 2, 1044 is 8 * 128 + 20,
    // and 200 splits into 0x01 and 0x48.
    const Case cases[] = {
        { 1026, 5, { { 0xB0, 0x63, 0x08 }, { 0xB0, 0x62, 0x02 }, { 0xB0, 0x06, 0x00 }, { 0xB0, 0x26, 0x05 } } },
        { 1027, 200, { { 0xB0, 0x63, 0x08 }, { 0xB0, 0x62, 0x03 }, { 0xB0, 0x06, 0x01 }, { 0xB0, 0x26, 0x48 } } },
        { 1044, 0, { { 0xB0, 0x63, 0x08 }, { 0xB0, 0x62, 0x14 }, { 0xB0, 0x06, 0x00 }, { 0xB0, 0x26, 0x00 } } },
    };
    for (const auto& c : cases)
    {
        rig.clearSent();
        engine().SEND_NRPN_MAIN (c.nrpn, c.value);
        EXPECT_EQ (rig.sent(), c.expected) << c.nrpn;
    }
}

TEST_F (OutputTest, ProgramMessageLoadsShowsReportsAndSelects)
{
    engine().midiChannel = 2;
    const auto image = vemora::test::makeImage (35);
    {
        const juce::ScopedLock sl (engine().engineLock);
        // The program image is written into bank 3, slot 5 while the engine lock is held.
        engine().synthBanks[3]->WriteSlot (5, image.data(), (int) image.size());
    }
    // Drains earlier GUI words and pairs, so the checks below see only this call's reports.
    rig.words();
    rig.pairs();
    rig.clearSent();

    // Loads the slot into the edit buffer and sets the current bank and program. It posts
    // showProgram and the pairs 1000 and 1001 carrying bank and program. Finally it sends
    // controller 0x20 with the bank and then a program change, both on channel 2.
    engine().PROGRAM_MESSAGE (3, 5, true);

    EXPECT_EQ (vemora::test::editBufferOf (engine()), image);
    EXPECT_EQ (engine().currentBank, 3);
    EXPECT_EQ (engine().currentProgram, 5);
    EXPECT_EQ (rig.words(), (std::vector<juce::uint32> { GuiEvent::showProgram }));
    EXPECT_EQ (rig.pairs(), (std::vector<std::pair<int, int>> { { 1000, 3 }, { 1001, 5 } }));
    EXPECT_EQ (rig.sent(), (Messages { { 0xB1, 0x20, 0x03 }, { 0xC1, 0x05 } }));

    engine().PROGRAM_MESSAGE (31, 15, false);
    // With false, no pairs are reported, but the program change still goes out, program 15 as
    // 0x0F.
    EXPECT_TRUE (rig.pairs().empty());
    EXPECT_EQ (rig.sent().back(), (Bytes { 0xC1, 0x0F }));
}

TEST_F (OutputTest, ProgramMessageOutsideTheBanksChangesNothing)
{
    engine().PROGRAM_MESSAGE (2, 7, false);
    const auto before = vemora::test::editBufferOf (engine());
    rig.words();
    rig.clearSent();

    // Banks from 32 up or negative, and programs from 16 up or negative, are rejected with no
    // effect of any kind; bank 31 and program 15 were accepted above.
    const std::pair<int, int> calls[] = { { 32, 0 }, { 127, 3 }, { -1, 3 }, { 3, 16 }, { 3, 127 }, { 3, -1 } };
    for (auto [bank, program] : calls)
    {
        engine().PROGRAM_MESSAGE (bank, program, true);
        EXPECT_EQ (engine().currentBank, 2);
        EXPECT_EQ (engine().currentProgram, 7);
        EXPECT_EQ (vemora::test::editBufferOf (engine()), before);
    }
    EXPECT_TRUE (rig.words().empty());
    EXPECT_TRUE (rig.pairs().empty());
    EXPECT_TRUE (rig.sent().empty());
}

TEST_F (OutputTest, ProgramMessageWithClosedOutputStillLoadsAndShows)
{
    rig.closeOutput();
    rig.clearSent();
    // With the output closed the slot is still loaded and shown, and both pairs are reported, but
    // nothing is sent.
    engine().PROGRAM_MESSAGE (4, 9, true);
    EXPECT_EQ (vemora::test::editBufferOf (engine()), vemora::test::slotOf (engine(), 4, 9));
    EXPECT_EQ (rig.words(), (std::vector<juce::uint32> { GuiEvent::showProgram }));
    EXPECT_EQ (rig.pairs().size(), 2u);
    EXPECT_TRUE (rig.sent().empty());
}

TEST_F (OutputTest, NoteMessages)
{
    struct Case { bool on; int channel, note, velocity; Messages expected; };
    // Channel n goes into the status nibble as n - 1, and channel 0 acts as channel 1. Channels
    // outside 0 to 16 and notes outside 0 to 127 send nothing. Velocity 200 becomes 127, so it is
    // clamped, not masked.
    const Case cases[] = {
        { true, 0, 60, 200, { { 0x90, 0x3C, 0x7F } } },
        { true, 1, 60, 100, { { 0x90, 0x3C, 0x64 } } },
        { true, 5, 0, 1, { { 0x94, 0x00, 0x01 } } },
        { true, 16, 127, 0x17F, { { 0x9F, 0x7F, 0x7F } } },
        { true, 17, 60, 100, {} },
        { true, -1, 60, 100, {} },
        { true, 1, 128, 100, {} },
        { true, 1, -1, 100, {} },
        { false, 16, 60, 0, { { 0x8F, 0x3C, 0x00 } } },
        { false, 0, 1, 0, { { 0x80, 0x01, 0x00 } } },
        { false, 17, 60, 0, {} },
        { false, 3, 128, 0, {} },
    };
    for (const auto& c : cases)
    {
        rig.clearSent();
        if (c.on)
            engine().Send_NoteOn_Message (c.channel, c.note, c.velocity);
        else
            engine().Send_NoteOff_Message (c.channel, c.note);
        EXPECT_EQ (rig.sent(), c.expected) << c.on << " " << c.channel << " " << c.note;
    }
}

TEST_F (OutputTest, SequencerAuditionUsesTheEngineChannel)
{
    engine().midiChannel = 5;
    // These senders take no channel and use midiChannel: channel 5 gives 0x94 and 0x84.
    engine().Play_Note_ON (60, 100);
    engine().Play_Note_OFF (60);
    EXPECT_EQ (rig.sent(), (Messages { { 0x94, 0x3C, 0x64 }, { 0x84, 0x3C, 0x00 } }));
}

//==============================================================================
// A send that leaves before an earlier, delayed one cannot rely on what that one selects.
namespace
{
class MixedTimingTest : public OutputTest
{
protected:
    void SetUp() override
    {
        rig.backend.setManualClock (1000.0);
        rig.synth.setNrpnMap ([this] (int n) { return n >= 0 && n < NrpnMap::numNrpns ? (int) engine().nrpnToParam[n] : -1; });
        rig.sent();
    }

    // Lets every delayed send leave, then what the synthesizer applied.
    std::vector<vemora::test::SimulatedRide5::Nrpn> applied()
    {
        rig.backend.advanceClock (100.0);
        EXPECT_TRUE (vemora::test::waitUntil ([this] { return rig.toSynth->getNumPending() == 0; }));
        rig.sent();
        return rig.synth.getReceivedNrpn();
    }
};
} // namespace

TEST_F (MixedTimingTest, AnImmediateSendAfterADelayedOneOfTheSameParameterSelectsIt)
{
    engine().Send_PARAM (10, 90, 20, rate);
    // The immediate 91 leaves before the delayed 90 and has to select NRPN 7 itself, since the
    // delayed send that would select it has not gone yet.
    engine().Send_PARAM (10, 91, 0, rate);

    using Nrpn = vemora::test::SimulatedRide5::Nrpn;
    EXPECT_EQ (applied(), (std::vector<Nrpn> { { 7, 91 }, { 7, 90 } }));

    // Once the delayed send has left, running status holds again.
    rig.clearSent();
    // With nothing in flight, only the low byte of 92 goes out.
    engine().Send_PARAM (10, 92, 0, rate);
    EXPECT_EQ (rig.sent(), (Messages { { 0xB0, 0x26, 0x5C } }));
    EXPECT_EQ (rig.synth.getEditBuffer()[10], 92);
}

TEST_F (MixedTimingTest, ADelayedSendAfterAnOvertakingOneSelectsAgain)
{
    engine().Send_PARAM (10, 90, 20, rate);
    engine().Send_PARAM (23, 50, 0, rate);
    // The delayed 51 leaves after the delayed 90 has switched the selection to NRPN 7, so it must
    // select NRPN 36 again.
    engine().Send_PARAM (23, 51, 20, rate);

    using Nrpn = vemora::test::SimulatedRide5::Nrpn;
    EXPECT_EQ (applied(), (std::vector<Nrpn> { { 36, 50 }, { 7, 90 }, { 36, 51 } }));
    const auto edit = rig.synth.getEditBuffer();
    EXPECT_EQ (edit[10], 90);
    EXPECT_EQ (edit[23], 51);
}

TEST_F (MixedTimingTest, ARepeatIsSkippedOnlyInOrder)
{
    engine().Send_PARAM (10, 90, 20, rate);
    engine().Send_PARAM (10, 90, 20, rate); // the same, due no earlier: skipped
    engine().Send_PARAM (10, 90, 0, rate);  // leaves first: sent whole

    using Nrpn = vemora::test::SimulatedRide5::Nrpn;
    // The immediate send and one delayed send arrive; the delayed repeat was dropped.
    EXPECT_EQ (applied(), (std::vector<Nrpn> { { 7, 90 }, { 7, 90 } }));
}
