// The order in which the audio block's MIDI leaves, and the blocks that find the engine lock
// taken by another thread. Run the deferral tests under scripts/tsan.sh as well.

#include "engine/GuiEvent.h"
#include "tests/support/AudioBlockRig.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
using vemora::test::AudioBlockRig;
using Bytes = std::vector<juce::uint8>;
using Sent = AudioBlockRig::Sent;

constexpr double rate = 48000.0;
constexpr int mediumDelayAt48k = 64; // latency preset 402 at 48 kHz

struct HostEvent
{
    Bytes bytes;
    int sample;
};

// As the host's wrapper hands a block over: events added in the host's order, each put after
// those at the same sample.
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

std::vector<Bytes> bytesOf (const std::vector<Sent>& sent)
{
    std::vector<Bytes> out;
    for (const auto& m : sent)
        out.push_back (m.bytes());
    return out;
}

// Stands in for the open editor, so that echo words are kept.
class WordCollector : public stateListener
{
public:
    void Update_GUI_asyn() override {}
};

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
