#include "engine/Bank_Program.h"
#include "engine/GuiEvent.h"
#include "engine/MIDI_PORTS_Control.h"
#include "plugin/SendDelay.h"
#include "tests/support/AudioBlockRig.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace
{
using vemora::test::AudioBlockRig;
using Bytes = std::vector<juce::uint8>;
using Sent = AudioBlockRig::Sent;

constexpr double rate = 48000.0;
constexpr int mediumDelayAt48k = 64; // latency preset 402 at 48 kHz

std::vector<Bytes> bytesOf (const std::vector<Sent>& sent)
{
    std::vector<Bytes> out;
    for (const auto& m : sent)
        out.push_back (m.bytes());
    return out;
}

bool contains (const std::vector<Sent>& sent, const Bytes& bytes)
{
    return std::any_of (sent.begin(), sent.end(), [&] (const Sent& m) { return m.bytes() == bytes; });
}

const Sent* find (const std::vector<Sent>& sent, const Bytes& bytes)
{
    const auto it = std::find_if (sent.begin(), sent.end(), [&] (const Sent& m) { return m.bytes() == bytes; });
    return it == sent.end() ? nullptr : &*it;
}

struct HostEvent
{
    Bytes bytes;
    int sample;
};

juce::MidiBuffer bufferOf (const std::vector<HostEvent>& events)
{
    juce::MidiBuffer b;
    for (const auto& e : events)
        b.addEvent (e.bytes.data(), (int) e.bytes.size(), e.sample);
    return b;
}

std::vector<std::pair<int, Bytes>> eventsOf (const juce::MidiBuffer& buffer)
{
    std::vector<std::pair<int, Bytes>> out;
    for (const auto meta : buffer)
        out.push_back ({ meta.samplePosition, Bytes (meta.data, meta.data + meta.numBytes) });
    return out;
}

// Stands in for the main component: counts announcements and keeps the words it drains.
class WordCollector : public stateListener
{
public:
    void Update_GUI_asyn() override { ++announcements; }
    int announcements = 0;
};

class AudioBlock : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rig.prepare (rate, 512);
        rig.engine().latencyMode = 402;
        rig.takeSent(); // whatever the engine said while it was built
    }

    // The host is stopped at the song start, so the clock stays quiet after its first Stop.
    void quietClock()
    {
        rig.engine().clockSwitch = false;
    }

    AudioBlockRig rig;
};

//==============================================================================
// The host's MIDI reaches the synthesizer with the send delay plus its place in the block, in
// order; program changes and controllers 6, 32, 38, 98 and 99 stay back.
TEST_F (AudioBlock, ForwardingHoldsBackProgramAndNrpnControllers)
{
    quietClock();
    const double t0 = rig.now();

    const std::vector<HostEvent> host {
        { { 0x92, 60, 100 }, 0 },        // note-on, channel 3
        { { 0xB2, 7, 90 }, 10 },         // volume
        { { 0xB2, 6, 1 }, 20 },          // held back
        { { 0xB2, 38, 2 }, 21 },         // held back
        { { 0xB2, 98, 3 }, 22 },         // held back
        { { 0xB2, 99, 4 }, 23 },         // held back
        { { 0xB2, 32, 3 }, 24 },         // held back; selects bank 3
        { { 0xC2, 5 }, 25 },             // held back; selects program 5
        { { 0xE2, 0x00, 0x50 }, 30 },    // pitch bend
        { { 0xD2, 44 }, 40 },            // channel pressure
        { { 0xA2, 60, 33 }, 41 },        // polyphonic pressure
        { { 0xF0, 0x7D, 0x01, 0xF7 }, 50 }, // System Exclusive
        { { 0x82, 60, 0 }, 511 },        // note-off at the last sample
    };

    auto midi = bufferOf (host);
    rig.run (512, midi);
    const auto sent = rig.takeSent();

    const std::vector<HostEvent> forwarded {
        { { 0x92, 60, 100 }, 0 }, { { 0xB2, 7, 90 }, 10 }, { { 0xE2, 0x00, 0x50 }, 30 }, { { 0xD2, 44 }, 40 },
        { { 0xA2, 60, 33 }, 41 }, { { 0xF0, 0x7D, 0x01, 0xF7 }, 50 }, { { 0x82, 60, 0 }, 511 },
    };

    std::vector<Sent> thru;
    for (const auto& m : sent)
        if ((m.data()[0] & 0x0F) == 2 || m.data()[0] == 0xF0)
            thru.push_back (m);

    ASSERT_EQ (thru.size(), forwarded.size());
    for (size_t i = 0; i < forwarded.size(); ++i)
    {
        EXPECT_EQ (thru[i].bytes(), forwarded[i].bytes) << i;
        EXPECT_NEAR (thru[i].dueMs, t0 + mediumDelayAt48k + forwarded[i].sample * 1000.0 / rate, 1.0e-6) << i;
    }

    // The program selection reached the synthesizer from the engine, on its own channel, at once.
    EXPECT_EQ (rig.engine().currentBank, 3);
    EXPECT_EQ (rig.engine().currentProgram, 5);
    const auto* bank = find (sent, { 0xB0, 32, 3 });
    const auto* program = find (sent, { 0xC0, 5 });
    ASSERT_NE (bank, nullptr);
    ASSERT_NE (program, nullptr);
    EXPECT_EQ (program->dueMs, t0);
}

TEST_F (AudioBlock, ThruSwitchOffForwardsNothingButStillInterprets)
{
    quietClock();
    rig.engine().hostToPortThru = false;

    auto midi = bufferOf ({ { { 0x90, 60, 100 }, 0 }, { { 0xC0, 7 }, 3 }, { { 0x80, 60, 0 }, 9 } });
    rig.run (512, midi);
    const auto sent = rig.takeSent();

    EXPECT_EQ (bytesOf (sent), (std::vector<Bytes> { { 0xB0, 32, 0 }, { 0xC0, 7 } }));
    EXPECT_EQ (rig.engine().currentProgram, 7);
}

// Each event leaves at the delay plus its place, the first sample too: a note-off at the start
// of a block never overtakes the note-on late in the block before.
TEST_F (AudioBlock, EventsKeepTheirOrderAcrossBlocks)
{
    quietClock();
    const double t0 = rig.now();

    auto first = bufferOf ({ { { 0x90, 64, 90 }, 0 }, { { 0x90, 60, 100 }, 500 } });
    rig.run (512, first);
    rig.backend.advanceClock (512 * 1000.0 / rate); // the next block comes in real time
    auto second = bufferOf ({ { { 0x80, 60, 0 }, 0 }, { { 0x80, 64, 0 }, 100 } });
    rig.run (512, second);

    const auto sent = rig.takeSent();
    ASSERT_EQ (sent.size(), 4u);
    EXPECT_EQ (bytesOf (sent), (std::vector<Bytes> { { 0x90, 64, 90 }, { 0x90, 60, 100 }, { 0x80, 60, 0 }, { 0x80, 64, 0 } }));
    const double msPerSample = 1000.0 / rate;
    EXPECT_NEAR (sent[0].dueMs, t0 + mediumDelayAt48k, 1.0e-6);
    EXPECT_NEAR (sent[1].dueMs, t0 + mediumDelayAt48k + 500 * msPerSample, 1.0e-6);
    EXPECT_NEAR (sent[2].dueMs, t0 + mediumDelayAt48k + 512 * msPerSample, 1.0e-6);
    EXPECT_NEAR (sent[3].dueMs, t0 + mediumDelayAt48k + 612 * msPerSample, 1.0e-6);
}

// A host that runs two blocks back to back, faster than real time: the second block waits for
// the end of the first instead of overtaking it.
TEST_F (AudioBlock, BlocksFasterThanRealTimeAreNotReordered)
{
    quietClock();
    const double t0 = rig.now();

    auto first = bufferOf ({ { { 0x90, 60, 100 }, 500 } });
    rig.run (512, first);
    auto second = bufferOf ({ { { 0x80, 60, 0 }, 0 }, { { 0x90, 62, 100 }, 50 } });
    rig.run (512, second);

    const auto sent = rig.takeSent();
    ASSERT_EQ (sent.size(), 3u);
    EXPECT_EQ (bytesOf (sent), (std::vector<Bytes> { { 0x90, 60, 100 }, { 0x80, 60, 0 }, { 0x90, 62, 100 } }));
    EXPECT_GE (sent[1].dueMs, sent[0].dueMs);
    // The block moved as a whole: its spacing is kept.
    EXPECT_NEAR (sent[2].dueMs - sent[1].dueMs, 50 * 1000.0 / rate, 1.0e-3);
    EXPECT_LT (sent[1].dueMs - sent[0].dueMs, 2 * 1000.0 / rate);
    EXPECT_GT (sent[0].dueMs, t0);
}

TEST_F (AudioBlock, SendDelayFollowsThePresetAndRate)
{
    quietClock();
    struct Case { int mode; double sampleRate; int delay; };
    for (const auto c : { Case { 402, 96000.0, 31 }, Case { 402, 44100.0, 67 }, Case { 401, 48000.0, 62 },
                          Case { 403, 192000.0, 40 }, Case { 300, 48000.0, 0 }, Case { 400, 48000.0, 11 },
                          Case { 0, 88200.0, 13 } })
    {
        rig.engine().latencyMode = c.mode;
        rig.engine().latencyValues = { 10, 11, 13, 14, 15, 16, 25 };
        rig.prepare (c.sampleRate, 512);
        rig.takeSent();

        const double t0 = rig.now();
        auto midi = bufferOf ({ { { 0x90, 60, 100 }, 0 }, { { 0x80, 60, 0 }, 100 } });
        rig.run (512, midi);
        const auto sent = rig.takeSent();
        ASSERT_EQ (sent.size(), 2u) << c.mode;
        EXPECT_NEAR (sent[0].dueMs, t0 + c.delay, 1.0e-6) << c.mode << " at " << c.sampleRate;
        EXPECT_NEAR (sent[1].dueMs, t0 + c.delay + 100 * 1000.0 / c.sampleRate, 1.0e-6) << c.mode;
    }
}

//==============================================================================
// The host's program changes select programs 0-15. A bank select (banks 0-31) only names the bank
// that the next program change loads from, in the same block or a later one; alone it loads,
// shows and sends nothing. Each row is one block, from where the row before left the engine.
TEST_F (AudioBlock, HostBankSelectsTakeEffectAtTheNextProgramChange)
{
    quietClock();
    auto& engine = rig.engine();
    engine.hostToPortThru = false; // only what the engine itself sends
    WordCollector editor;
    engine.addStateListener (&editor);

    struct Row
    {
        const char* what;
        std::vector<Bytes> messages;
        int bank, program;  // the engine's numbers afterwards
        bool selects;
    };

    const Row rows[] = {
        { "the current program", { { 0xC0, 0 } }, 0, 0, false },
        { "the last program", { { 0xC0, 15 } }, 0, 15, true },
        { "no program 16", { { 0xC0, 16 } }, 0, 15, false },
        { "no program 127", { { 0xC0, 127 } }, 0, 15, false },
        { "a bank select alone", { { 0xB0, 32, 31 } }, 0, 15, false },
        { "then the current program number, a block later", { { 0xC0, 15 } }, 31, 15, true },
        { "no bank 32: the current bank", { { 0xB0, 32, 32 }, { 0xC0, 3 } }, 31, 3, true },
        { "no bank 127, alone", { { 0xB0, 32, 127 } }, 31, 3, false },
        { "no bank was named", { { 0xC0, 3 } }, 31, 3, false },
        { "a bank select on any channel", { { 0xB5, 32, 2 } }, 31, 3, false },
        { "then a program change on any channel", { { 0xC9, 4 } }, 2, 4, true },
        { "no bank select before it: the current bank", { { 0xC0, 5 } }, 2, 5, true },
        { "the current bank and program", { { 0xB0, 32, 2 }, { 0xC0, 5 } }, 2, 5, false },
        { "the last of two bank selects", { { 0xB0, 32, 7 }, { 0xB0, 32, 9 }, { 0xC0, 5 } }, 9, 5, true },
        { "controller 0 is no bank select here", { { 0xB0, 0, 5 } }, 9, 5, false },
        { "nor does it name a bank", { { 0xC0, 0 } }, 9, 0, true },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        std::array<juce::uint8, 4096> before;
        std::memcpy (before.data(), engine.presetBank->editBuffer, before.size());
        const auto announced = editor.announcements;

        juce::MidiBuffer midi;
        for (const auto& m : row.messages)
            midi.addEvent (m.data(), (int) m.size(), 0);
        rig.run (512, midi);
        const auto sent = rig.takeSent();

        EXPECT_EQ (engine.currentBank, row.bank);
        EXPECT_EQ (engine.currentProgram, row.program);

        if (row.selects)
        {
            EXPECT_EQ (bytesOf (sent), (std::vector<Bytes> { { 0xB0, 32, (juce::uint8) row.bank }, { 0xC0, (juce::uint8) row.program } }));
            EXPECT_EQ (std::memcmp (engine.presetBank->editBuffer,
                                    engine.synthBanks[row.bank]->programData.getRawDataPointer() + row.program * 4096, 4096), 0);
            EXPECT_GT (editor.announcements, announced);
        }
        else
        {
            EXPECT_EQ (bytesOf (sent), std::vector<Bytes>());
            EXPECT_EQ (std::memcmp (before.data(), engine.presetBank->editBuffer, before.size()), 0);
            EXPECT_EQ (editor.announcements, announced);
        }
    }

    engine.removeStateListener (&editor);
}

//==============================================================================
TEST_F (AudioBlock, InterpretationPushesEchoWords)
{
    quietClock();
    WordCollector editor;
    rig.engine().addStateListener (&editor);
    rig.engine().takeGuiEvents();

    auto midi = bufferOf ({
        { { 0x92, 60, 100 }, 0 },      // note-on echo
        { { 0x92, 61, 0 }, 1 },        // note-on with velocity 0: note-off echo
        { { 0x85, 62, 30 }, 2 },       // note-off echo
        { { 0xB1, 1, 77 }, 3 },        // modulation wheel echo
        { { 0xB1, 7, 77 }, 4 },        // other controllers: nothing
        { { 0xB1, 0, 7 }, 5 },         // controller 0: nothing
        { { 0xE2, 0x7F, 0x7F }, 6 },   // pitch bend 16383 on channel 3
        { { 0xD0, 5 }, 7 },            // channel pressure: nothing
        { { 0xF8 }, 8 },               // system real time: nothing
    });
    rig.run (512, midi);

    const auto words = rig.engine().takeGuiEvents();
    const std::vector<juce::uint32> expected {
        GuiEvent::noteOnEcho (3, 60, 100), GuiEvent::noteOffEcho (3, 61), GuiEvent::noteOffEcho (6, 62),
        GuiEvent::modWheelEcho (2, 77), 0x0E20007Fu,
    };
    EXPECT_EQ (std::vector<juce::uint32> (words.begin(), words.end()), expected);
    EXPECT_EQ (editor.announcements, (int) expected.size());
    rig.engine().removeStateListener (&editor);
}

//==============================================================================
// Notes from the synthesizer are spread over the block by their arrival times.
TEST_F (AudioBlock, SynthNotesArePlacedByArrivalTime)
{
    struct Case
    {
        std::vector<juce::uint32> arrivals;
        int numSamples;
        std::vector<int> positions;
    };

    const Case cases[] = {
        { { 1000, 1010 }, 512, { 0, 465 } },                       // 10 * 512 / 11 = 465.45
        { { 1000 }, 512, { 0 } },
        { { 5000, 5000, 5001 }, 512, { 0, 0, 256 } },               // 1 * 512 / 2 = 256
        { { 0x7FFFFFFB, 0x80000005 }, 512, { 0, 465 } },           // across the sign of the time field
        { { 0xFFFFFFFB, 0x00000005 }, 512, { 0, 465 } },           // across the counter's wrap-around
        { { 1000, 1010 }, 0, { 0, 0 } },                           // an empty block: all at 0
        { { 1000, 1003 }, 3, { 0, 2 } },                           // 3 * 3 / 4 = 2.25
        { { 1000, 1001 }, 3, { 0, 2 } },                           // 1.5: halves to even
    };

    for (const auto& c : cases)
    {
        auto& engine = rig.engine();
        {
            const juce::ScopedLock sl (engine.engineLock);
            engine.hostNoteBuffer.clear();
            int note = 60;
            for (const auto t : c.arrivals)
                engine.hostNoteBuffer.addEvent (juce::MidiMessage::noteOn (1, note++, (juce::uint8) 100), (int) t);
        }

        auto midi = bufferOf ({ { { 0x90, 10, 10 }, 0 } }); // the host's MIDI is replaced
        rig.run (c.numSamples, midi);

        const auto out = eventsOf (midi);
        ASSERT_EQ (out.size(), c.positions.size()) << c.arrivals[0];
        for (size_t i = 0; i < out.size(); ++i)
        {
            EXPECT_EQ (out[i].first, c.positions[i]) << c.arrivals[0] << " #" << i;
            EXPECT_EQ (out[i].second[1], 60 + (int) i);
        }
        EXPECT_TRUE (engine.hostNoteBuffer.isEmpty());
    }
}

//==============================================================================
// The clock through the processor: the host's position for the block, the send delay, the switch.
TEST_F (AudioBlock, ClockFromTheHostTransport)
{
    rig.playHead.setTransport (0, rate, 120.0, false);
    const double t0 = rig.now();
    rig.run (512);

    auto sent = rig.takeSent();
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_EQ (sent[0].bytes(), (Bytes { 0xFC }));
    EXPECT_EQ (sent[1].bytes(), (Bytes { 0xF2, 0, 0 }));
    EXPECT_NEAR (sent[0].dueMs, t0 + mediumDelayAt48k, 1.0e-6);

    // Play from 0: Continue and a clock at the first sample, then a clock every 1000 samples.
    juce::int64 sample = 0;
    const double start = rig.now();
    std::vector<Sent> all;
    for (int b = 0; b < 10; ++b)
    {
        rig.playHead.setTransport (sample, rate, 120.0, true);
        rig.run (512);
        sample += 512;
        rig.backend.advanceClock (512 * 1000.0 / rate);
    }
    sent = rig.takeSent();
    ASSERT_GE (sent.size(), 2u);
    EXPECT_EQ (sent[0].bytes(), (Bytes { 0xFB }));
    EXPECT_EQ (sent[1].bytes(), (Bytes { 0xF8 }));
    ASSERT_EQ (sent.size(), 1u + 6u); // clocks at 0, 1000, ..., 5000 of 5120 samples
    for (size_t k = 1; k < sent.size(); ++k)
        EXPECT_NEAR (sent[k].dueMs, start + mediumDelayAt48k + (double) (k - 1) * 1000.0 * 1000.0 / rate, 1.0e-6) << k;
}

// With the switch off the clock keeps its state but sends nothing; it picks up without a
// song position when the switch comes back.
TEST_F (AudioBlock, ClockSwitchOff)
{
    rig.engine().clockSwitch = false;
    rig.playHead.setTransport (0, rate, 120.0, false);
    rig.run (512);
    juce::int64 sample = 0;
    for (int b = 0; b < 4; ++b)
    {
        rig.playHead.setTransport (sample, rate, 120.0, true);
        rig.run (512);
        sample += 512;
    }

    EXPECT_TRUE (rig.takeSent().empty());
    EXPECT_TRUE (rig.processor->midiClock->synthRunning);

    rig.engine().clockSwitch = true;
    rig.playHead.setTransport (sample, rate, 120.0, true);
    rig.run (1000);
    const auto sent = rig.takeSent();
    ASSERT_FALSE (sent.empty());
    for (const auto& m : sent)
        EXPECT_EQ (m.bytes(), (Bytes { 0xF8 }));
}

// Timing clocks only when the switch was on at the last prepareToPlay or releaseResources.
TEST_F (AudioBlock, TickSwitchIsTakenAtPrepare)
{
    rig.engine().clockSwitch = false;
    rig.prepare (rate, 512);
    rig.engine().clockSwitch = true;

    rig.playHead.setTransport (0, rate, 120.0, false);
    rig.run (512);
    rig.playHead.setTransport (0, rate, 120.0, true);
    rig.run (512);
    EXPECT_EQ (bytesOf (rig.takeSent()), (std::vector<Bytes> { { 0xFC }, { 0xF2, 0, 0 }, { 0xFB } }));

    rig.processor->releaseResources();
    rig.playHead.setTransport (512, rate, 120.0, true);
    rig.run (1000);
    EXPECT_EQ (bytesOf (rig.takeSent()), (std::vector<Bytes> { { 0xF8 } }));
}

// A host that changes its block size gets the clocks of the time that passed, none doubled or lost.
TEST_F (AudioBlock, VaryingBlockSizesGiveTheTicksOfElapsedTime)
{
    rig.prepare (44100.0, 4096);
    rig.playHead.setTransport (0, 44100.0, 120.0, false);
    rig.run (256);
    rig.takeSent();

    const double start = rig.now();
    const int sizes[] = { 512, 17, 4096, 1, 0, 300, 2048, 919, 918, 64, 3000, 128, 4096, 7, 1000 };
    juce::int64 sample = 0;
    for (int round = 0; round < 4; ++round)
        for (const int n : sizes)
        {
            rig.playHead.setTransport (sample, 44100.0, 120.0, true);
            rig.run (n);
            sample += n;
            rig.backend.advanceClock (n * 1000.0 / 44100.0);
        }
    const auto sent = rig.takeSent();
    std::vector<Sent> ticks;
    for (const auto& m : sent)
        if (m.bytes() == Bytes { 0xF8 })
            ticks.push_back (m);

    const int period = 919;
    const int delay = SendDelay::delayMs (402, 0, {}); // 67 ms at 44.1 kHz
    ASSERT_EQ ((juce::int64) ticks.size(), (sample + period - 1) / period);
    for (size_t k = 0; k < ticks.size(); ++k)
        ASSERT_NEAR (ticks[k].dueMs, start + delay + (double) k * period * 1000.0 / 44100.0, 1.0e-6) << k;
    EXPECT_FALSE (contains (sent, { 0xFC }));
}

// With the output closed nothing is made or sent, the clock keeps its state, and the host's MIDI
// is still interpreted and the synthesizer's notes still handed over.
TEST (AudioBlockClosedOutput, InterpretsAndHandsOverButSendsNothing)
{
    AudioBlockRig rig (BuildVariant::Instrument, false);
    rig.prepare (rate, 512);
    rig.playHead.setTransport (0, rate, 120.0, true);

    {
        const juce::ScopedLock sl (rig.engine().engineLock);
        rig.engine().hostNoteBuffer.addEvent (juce::MidiMessage::noteOn (1, 70, (juce::uint8) 99), 1234);
    }

    auto midi = bufferOf ({ { { 0x90, 60, 100 }, 0 }, { { 0xC0, 3 }, 1 } });
    rig.run (512, midi);

    EXPECT_EQ (rig.processor->midiClock->lastPosition, -999.0);
    EXPECT_FALSE (rig.processor->midiClock->synthRunning);
    EXPECT_EQ (rig.engine().currentProgram, 3);
    EXPECT_EQ (eventsOf (midi), (std::vector<std::pair<int, Bytes>> { { 0, { 0x90, 70, 99 } } }));

    // No port is open on the synthesizer's output, so nothing can leave later either.
    rig.backend.advanceClock (60000.0);
    EXPECT_EQ (rig.synth->getNumOpenPorts(), 0);
    EXPECT_EQ (rig.synth->getNumSent(), 0u);
}

//==============================================================================
TEST_F (AudioBlock, PlayheadCopyTakesTheHostPosition)
{
    auto& info = rig.playHead.info;
    info = {};
    info.setBpm (98.5);
    info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 7, 8 });
    info.setPpqPosition (12.25);
    info.setTimeInSamples (123456);
    info.setIsPlaying (true);
    info.setIsRecording (true);
    info.setIsLooping (true);
    info.setLoopPoints (juce::AudioPlayHead::LoopPoints { 4.0, 16.0 });
    rig.run (64);

    const auto& copy = rig.processor->playheadCopy;
    EXPECT_EQ (copy.bpm, 98.5);
    EXPECT_EQ (copy.timeSigNumerator, 7);
    EXPECT_EQ (copy.timeSigDenominator, 8);
    EXPECT_EQ (copy.ppqPosition, 12.25);
    EXPECT_EQ (copy.timeInSamples, 123456);
    EXPECT_TRUE (copy.isPlaying);
    EXPECT_TRUE (copy.isRecording);
    EXPECT_TRUE (copy.isLooping);
    EXPECT_EQ (copy.ppqLoopStart, 4.0);
    EXPECT_EQ (copy.ppqLoopEnd, 16.0);

    // Fields the host leaves out take their defaults.
    info = {};
    info.setIsPlaying (true);
    rig.run (64);
    EXPECT_EQ (copy.bpm, 120.0);
    EXPECT_EQ (copy.timeSigNumerator, 4);
    EXPECT_EQ (copy.timeSigDenominator, 4);
    EXPECT_EQ (copy.ppqPosition, 0.0);
    EXPECT_EQ (copy.ppqLoopEnd, 0.0);
    EXPECT_TRUE (copy.isPlaying);

    // No position, or no play head at all: the defaults, stopped.
    rig.playHead.available = false;
    rig.run (64);
    EXPECT_TRUE (copy == juce::AudioPlayHead::CurrentPositionInfo {});
    rig.processor->setPlayHead (nullptr);
    rig.run (64);
    EXPECT_TRUE (copy == juce::AudioPlayHead::CurrentPositionInfo {});
}

TEST_F (AudioBlock, SampleRateAndBlockSizeAreTracked)
{
    struct Case { double rate; double stored; int rateClass; };
    for (const auto c : { Case { 96000.0, 96000.0, 3 }, Case { 44100.0, 44100.0, 0 }, Case { 48000.7, 48000.0, 1 },
                          Case { 176400.0, 176400.0, 4 } })
    {
        rig.processor->setRateAndBufferSizeDetails (c.rate, 300);
        rig.run (300);
        EXPECT_EQ (rig.engine().sampleRate, c.stored);
        EXPECT_EQ (rig.engine().sampleRateClass, c.rateClass);
        EXPECT_EQ (rig.engine().blockSize, 300);
        rig.run (17);
        EXPECT_EQ (rig.engine().blockSize, 17);
    }
}

TEST_F (AudioBlock, PrepareToPlay)
{
    {
        const juce::ScopedLock sl (rig.engine().engineLock);
        rig.engine().hostNoteBuffer.addEvent (juce::MidiMessage::noteOn (1, 70, (juce::uint8) 99), 1234);
    }
    rig.engine().clockSwitch = false;
    rig.processor->prepareToPlay (192000.9, 1024);

    EXPECT_EQ (rig.engine().sampleRate, 192000.0);
    EXPECT_EQ (rig.engine().sampleRateClass, 5);
    EXPECT_EQ (rig.engine().blockSize, 1024);
    EXPECT_EQ (rig.processor->getLatencySamples(), 0);
    EXPECT_FALSE (rig.processor->midiClock->tickEnabled);
    EXPECT_TRUE (rig.engine().hostNoteBuffer.isEmpty());

    rig.engine().clockSwitch = true;
    rig.processor->releaseResources();
    EXPECT_TRUE (rig.processor->midiClock->tickEnabled);
}

//==============================================================================
TEST_F (AudioBlock, InputReachesOutputWhenTheHostActivatesTheBuses)
{
    ASSERT_TRUE (rig.processor->enableAllBuses());
    rig.prepare (rate, 64);

    juce::AudioBuffer<float> audio (2, 64);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            audio.setSample (ch, i, (float) (ch * 100 + i) * 0.001f);
    const juce::AudioBuffer<float> original (audio);

    juce::MidiBuffer midi;
    rig.processor->processBlock (audio, midi);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ (audio.getSample (ch, i), original.getSample (ch, i));

    // Outputs without an input are silenced.
    rig.processor->getBus (true, 0)->enable (false);
    rig.processor->processBlock (audio, midi);
    EXPECT_EQ (audio.getMagnitude (0, 64), 0.0f);
}

//==============================================================================
// The control build only hands over the synthesizer's notes: nothing forwarded, no clock.
TEST (AudioBlockControlBuild, OnlyHandsOverNotes)
{
    AudioBlockRig rig (BuildVariant::Control);
    rig.prepare (rate, 512);
    rig.takeSent();
    rig.playHead.setTransport (0, rate, 120.0, true);

    {
        const juce::ScopedLock sl (rig.engine().engineLock);
        rig.engine().hostNoteBuffer.addEvent (juce::MidiMessage::noteOn (1, 70, (juce::uint8) 99), 1234);
    }

    auto midi = bufferOf ({ { { 0x90, 60, 100 }, 0 }, { { 0xC0, 3 }, 1 } });
    rig.run (512, midi);

    EXPECT_EQ (eventsOf (midi), (std::vector<std::pair<int, Bytes>> { { 0, { 0x90, 70, 99 } } }));
    EXPECT_EQ (rig.engine().currentProgram, 0);
    EXPECT_TRUE (rig.takeSent().empty());
    EXPECT_EQ (rig.processor->playheadCopy.isPlaying, false);
}

//==============================================================================
// The order in which the block's MIDI leaves, and blocks that find the engine lock taken by
// another thread (run these under scripts/tsan.sh as well).
// A note-on that names itself: note and velocity together are unique up to 127 * 128 events.
Bytes noteOnNumbered (int i)
{
    return { 0x90, (juce::uint8) (i % 128), (juce::uint8) (1 + i / 128) };
}

juce::uint32 echoOf (const Bytes& noteOn)
{
    return GuiEvent::noteOnEcho ((noteOn[0] & 0x0F) + 1, noteOn[1], noteOn[2]);
}

// Holds the engine lock on a thread of its own, as the editor or the MIDI input thread does, until
// told to let go.
class LockHolder
{
public:
    explicit LockHolder (juce::CriticalSection& lockToHold)
        : lock (lockToHold), thread ([this] { hold(); })
    {
        std::unique_lock<std::mutex> g (mutex);
        isHeld = changed.wait_for (g, std::chrono::seconds (10), [this] { return held; });
    }

    ~LockHolder() { letGo(); }

    void letGo()
    {
        {
            const std::lock_guard<std::mutex> g (mutex);
            release = true;
        }
        changed.notify_all();
        if (thread.joinable())
            thread.join();
    }

    bool isHeld = false;

private:
    void hold()
    {
        const juce::ScopedLock sl (lock);
        std::unique_lock<std::mutex> g (mutex);
        held = true;
        changed.notify_all();
        changed.wait (g, [this] { return release; });
    }

    juce::CriticalSection& lock;
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false, release = false;
    std::thread thread;
};

class AudioBlockOrder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rig.engine().latencyMode = 402;
        rig.engine().clockSwitch = false;
        rig.prepare (rate, 512);
        rig.engine().addStateListener (&editor);
        rig.takeSent(); // whatever the engine said while it was built
        rig.engine().takeGuiEvents();
    }

    void TearDown() override { rig.engine().removeStateListener (&editor); }

    std::vector<juce::uint32> takeWords()
    {
        const auto words = rig.engine().takeGuiEvents();
        return { words.begin(), words.end() };
    }

    AudioBlockRig rig;
    WordCollector editor;
};

//==============================================================================
// Events at the same sample, and events the host gives out of time order, leave for the
// synthesizer in the order the host gave them (earlier samples first), and the engine takes them
// in that order too. Positions outside the block are brought to its edges without reordering.
TEST_F (AudioBlockOrder, HostEventsKeepTheHostsOrder)
{
    struct Case
    {
        const char* name;
        int numSamples;
        std::vector<int> samples; // of note-ons numbered 0, 1, 2, ... in the host's order
    };

    std::vector<int> dense;
    for (int i = 0; i < 600; ++i)
        dense.push_back ((i * 37) % 71); // ties everywhere, out of order, some past a 64-sample block

    const Case cases[] = {
        { "same sample", 512, { 10, 10, 10, 10 } },
        { "out of order", 512, { 300, 100, 200, 100, 0 } },
        { "outside the block", 512, { 700, 511, -3, 0, 600 } },
        { "dense", 64, dense },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<HostEvent> host;
        for (size_t i = 0; i < c.samples.size(); ++i)
            host.push_back ({ noteOnNumbered ((int) i), c.samples[i] });

        // The order expected: by sample, then the host's; past the block's edges by the sample
        // the host gave.
        auto expected = host;
        const auto clamp = [&] (int s) { return juce::jlimit (0, c.numSamples - 1, s); };
        std::stable_sort (expected.begin(), expected.end(), [] (const HostEvent& a, const HostEvent& b) { return a.sample < b.sample; });

        const double t0 = rig.now();
        auto midi = bufferOf (host);
        rig.run (c.numSamples, midi);

        const auto sent = rig.takeSent();
        ASSERT_EQ (sent.size(), expected.size());
        std::vector<juce::uint32> echoes;
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ (sent[i].bytes(), expected[i].bytes) << i;
            EXPECT_NEAR (sent[i].dueMs, t0 + mediumDelayAt48k + clamp (expected[i].sample) * 1000.0 / rate, 1.0e-6) << i;
            echoes.push_back (echoOf (expected[i].bytes));
        }
        EXPECT_EQ (takeWords(), echoes);
    }
}

// The clock and the host's events at the same sample: the clock goes first.
TEST_F (AudioBlockOrder, ClockGoesBeforeHostEventsAtTheSameSample)
{
    rig.engine().clockSwitch = true;
    rig.prepare (rate, 512); // the timing clock follows the switch from here
    rig.playHead.setTransport (0, rate, 120.0, true);
    rig.run (512); // the clock starts: the next block continues at sample 512
    rig.takeSent();

    // At 120 beats per minute and 48 kHz a timing clock every 1000 samples: the next at 1000,
    // sample 488 of the second block.
    rig.playHead.setTransport (512, rate, 120.0, true);
    auto midi = bufferOf ({ { noteOnNumbered (0), 488 }, { noteOnNumbered (1), 0 }, { noteOnNumbered (2), 488 } });
    rig.run (512, midi);

    std::vector<Bytes> seen;
    for (const auto& m : rig.takeSent())
        if (m.data()[0] == 0xF8 || m.data()[0] == 0x90)
            seen.push_back (m.bytes());

    EXPECT_EQ (seen, (std::vector<Bytes> { noteOnNumbered (1), { 0xF8 }, noteOnNumbered (0), noteOnNumbered (2) }));
}

// The synthesizer's notes reach the host in the order they arrived, in both builds, among them
// notes stamped in the same millisecond and notes on both sides of the time field's sign.
TEST (AudioBlockOrderBothBuilds, SynthNotesReachTheHostInArrivalOrder)
{
    const std::vector<std::vector<juce::uint32>> arrivals {
        { 5000, 5000, 5000, 5001 },
        { 0x7FFFFFFE, 0x7FFFFFFF, 0x80000000, 0x80000000 },
        { 1000, 1001, 1001, 1400, 1400, 1401 },
    };

    for (const auto variant : { BuildVariant::Instrument, BuildVariant::Control })
    {
        AudioBlockRig rig (variant);
        rig.prepare (rate, 64);

        for (const auto& times : arrivals)
        {
            SCOPED_TRACE (juce::String::toHexString ((int) times[1]).toStdString());
            {
                const juce::ScopedLock sl (rig.engine().engineLock);
                int note = 40;
                for (const auto t : times)
                    rig.engine().hostNoteBuffer.addEvent (juce::MidiMessage::noteOn (1, note++, (juce::uint8) 100), (int) t);
            }

            juce::MidiBuffer midi;
            rig.run (64, midi);

            const auto out = eventsOf (midi);
            ASSERT_EQ (out.size(), times.size());
            for (size_t i = 0; i < out.size(); ++i)
            {
                EXPECT_EQ (out[i].second[1], 40 + (int) i) << i;
                if (i > 0)
                {
                    EXPECT_GE (out[i].first, out[i - 1].first) << i;
                }
            }
        }
    }
}

//==============================================================================
// A block that finds the engine lock taken sends its MIDI on time and leaves what the engine makes
// of it to the next block: done there, in order, once; the synthesizer's notes wait for it too.
TEST_F (AudioBlockOrder, ABlockThatFindsTheLockTakenLeavesItsEngineWorkToTheNext)
{
    auto& engine = rig.engine();
    {
        const juce::ScopedLock sl (engine.engineLock);
        engine.hostNoteBuffer.addEvent (juce::MidiMessage::noteOn (1, 70, (juce::uint8) 99), 1234);
    }

    const double t0 = rig.now();
    auto first = bufferOf ({ { { 0xC0, 5 }, 0 }, { { 0x90, 60, 100 }, 10 }, { { 0xB0, 1, 64 }, 20 }, { { 0x80, 60, 0 }, 30 } });

    {
        LockHolder holder (engine.engineLock);
        ASSERT_TRUE (holder.isHeld);
        std::atomic<bool> done { false };
        std::thread audio ([&] { rig.run (512, first); done = true; });
        EXPECT_TRUE (vemora::test::waitUntil ([&] { return done.load(); })) << "the block waited for the lock";
        holder.letGo();
        audio.join();
    }

    EXPECT_TRUE (eventsOf (first).empty()) << "the synthesizer's note waits for a block with the lock";
    EXPECT_TRUE (takeWords().empty());
    {
        const juce::ScopedLock sl (engine.engineLock);
        EXPECT_EQ (engine.currentProgram, 0);
    }

    // The host's MIDI left all the same, at its time; the program change is the engine's to send.
    const auto sent = rig.takeSent();
    const std::vector<Bytes> forwarded { { 0x90, 60, 100 }, { 0xB0, 1, 64 }, { 0x80, 60, 0 } };
    const int samples[] = { 10, 20, 30 };
    ASSERT_EQ (bytesOf (sent), forwarded);
    for (size_t i = 0; i < sent.size(); ++i)
        EXPECT_NEAR (sent[i].dueMs, t0 + mediumDelayAt48k + samples[i] * 1000.0 / rate, 1.0e-6) << i;

    auto second = bufferOf ({ { { 0x90, 62, 100 }, 0 } });
    rig.run (512, second);

    EXPECT_EQ (takeWords(), (std::vector<juce::uint32> { GuiEvent::showProgram, GuiEvent::noteOnEcho (1, 60, 100),
                                                         GuiEvent::modWheelEcho (1, 64), GuiEvent::noteOffEcho (1, 60),
                                                         GuiEvent::noteOnEcho (1, 62, 100) }));
    EXPECT_EQ (eventsOf (second), (std::vector<std::pair<int, Bytes>> { { 0, { 0x90, 70, 99 } } }));
    {
        const juce::ScopedLock sl (engine.engineLock);
        EXPECT_EQ (engine.currentProgram, 5);
    }
    EXPECT_EQ (bytesOf (rig.takeSent()), (std::vector<Bytes> { { 0xB0, 32, 0 }, { 0xC0, 5 }, { 0x90, 62, 100 } }));

    // Nothing is left over for a third block.
    auto third = juce::MidiBuffer();
    rig.run (512, third);
    EXPECT_TRUE (takeWords().empty());
    EXPECT_TRUE (eventsOf (third).empty());
    EXPECT_TRUE (rig.takeSent().empty());
}

// Blocks keep finding the lock taken, with more MIDI than the block keeps for later: the block
// that can keep no more waits for the lock, and once it is free every event is taken in order,
// each once.
TEST_F (AudioBlockOrder, NothingIsLostWhenBlocksKeepFindingTheLockTaken)
{
    std::vector<HostEvent> small, large;
    for (int i = 0; i < 100; ++i)
        small.push_back ({ noteOnNumbered (i), i });
    for (int i = 100; i < 3000; ++i)
        large.push_back ({ noteOnNumbered (i), (i * 7) % 512 });

    std::vector<juce::uint32> expected;
    for (const auto* events : { &small, &large })
    {
        auto sorted = *events;
        std::stable_sort (sorted.begin(), sorted.end(), [] (const HostEvent& a, const HostEvent& b) { return a.sample < b.sample; });
        for (const auto& e : sorted)
            expected.push_back (echoOf (e.bytes));
    }

    std::atomic<int> blocksStarted { 0 };
    auto holder = std::make_unique<LockHolder> (rig.engine().engineLock);
    ASSERT_TRUE (holder->isHeld);

    std::thread audio ([&]
    {
        auto first = bufferOf (small), second = bufferOf (large);
        blocksStarted = 1;
        rig.run (512, first);
        blocksStarted = 2;
        rig.run (512, second);
    });

    EXPECT_TRUE (vemora::test::waitUntil ([&] { return blocksStarted == 2; }));
    holder->letGo();
    audio.join();

    juce::MidiBuffer last;
    rig.run (512, last); // takes whatever still waits
    EXPECT_EQ (takeWords(), expected);

    const auto sent = rig.takeSent();
    EXPECT_EQ (sent.size(), small.size() + large.size());
}
} // namespace
