#include "plugin/Qv_MidiClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
constexpr juce::uint8 tick = 0xF8, cont = 0xFB, stop = 0xFC, spp = 0xF2;

struct Event
{
    juce::int64 sample; // within the block, or from the song start where a test adds it up
    std::vector<juce::uint8> bytes;

    juce::uint8 status() const { return bytes.empty() ? 0 : bytes[0]; }
};

std::vector<Event> eventsOf (const juce::MidiBuffer& buffer, juce::int64 offset = 0)
{
    std::vector<Event> events;
    for (const auto meta : buffer)
        events.push_back ({ offset + meta.samplePosition, { meta.data, meta.data + meta.numBytes } });
    return events;
}

std::vector<Event> withStatus (const std::vector<Event>& events, juce::uint8 status)
{
    std::vector<Event> out;
    for (const auto& e : events)
        if (e.status() == status)
            out.push_back (e);
    return out;
}

std::vector<juce::uint8> songPosition (int sixteenths)
{
    return { spp, (juce::uint8) (sixteenths & 0x7F), (juce::uint8) ((sixteenths >> 7) & 0x7F) };
}

// A host transport that advances by whole blocks, as a host reports it at each block start.
class Transport
{
public:
    Transport (double rate, double tempo) : sampleRate (rate) { info.bpm = tempo; }

    Qv_MidiClock::Position& position() { return info; }

    // Runs one block through the clock and returns its events counted from the song start.
    std::vector<Event> run (Qv_MidiClock& clock, int numSamples)
    {
        info.ppqPosition = (double) sample * info.bpm / 60.0 / sampleRate;
        juce::MidiBuffer out;
        clock.generate (info, sampleRate, numSamples, out);
        auto events = eventsOf (out, sample);
        if (info.isPlaying)
            sample += numSamples;
        return events;
    }

    void locate (juce::int64 newSample) { sample = newSample; }
    juce::int64 now() const { return sample; }

    double sampleRate;

private:
    Qv_MidiClock::Position info;
    juce::int64 sample = 0;
};

std::vector<Event> runBlock (Qv_MidiClock& clock, double ppq, bool playing, int numSamples,
                             double rate = 48000.0, double bpm = 120.0)
{
    Qv_MidiClock::Position p;
    p.bpm = bpm;
    p.ppqPosition = ppq;
    p.isPlaying = playing;
    juce::MidiBuffer out;
    clock.generate (p, rate, numSamples, out);
    return eventsOf (out);
}

TEST (MidiClock, InitialState)
{
    const Qv_MidiClock clock;
    EXPECT_TRUE (clock.tickEnabled);
    EXPECT_FALSE (clock.synthRunning);
    EXPECT_EQ (clock.lastPosition, -999.0);
    EXPECT_EQ (clock.jumpTolerance, 0.001);
    EXPECT_EQ (clock.continuePosition, 0.0);
    EXPECT_TRUE (clock.stopAtLoopEnd);
    EXPECT_EQ (clock.pendingFlags, 0);
    EXPECT_TRUE (clock.clockMessage.isMidiClock());
    EXPECT_TRUE (clock.continueMessage.isMidiContinue());
    EXPECT_TRUE (clock.stopMessage.isMidiStop());
    EXPECT_TRUE (clock.songPositionMessage.isSongPositionPointer());
}

TEST (MidiClock, TickPeriodTable)
{
    struct Case { double bpm; double rate; int period; };
    const Case cases[] = {
        { 120.0, 48000.0, 1000 },
        { 120.0, 44100.0, 919 },   // 918.75
        { 60.0, 96000.0, 4000 },
        { 1.0, 1.0, 2 },           // 2.5: halves go to the even neighbour
        { 1.0, 3.0, 8 },           // 7.5
        { 0.0, 48000.0, 0 },
        { -120.0, 48000.0, 0 },
        { std::nan (""), 48000.0, 0 },
        { std::numeric_limits<double>::infinity(), 48000.0, 0 },
        { 120.0, 0.0, 0 },
        { 200000.0, 48000.0, 1 },  // 0.6
        { 300000.0, 48000.0, 0 },  // 0.4: below one sample
    };

    for (const auto& c : cases)
        EXPECT_EQ (Qv_MidiClock::tickPeriod (c.bpm, c.rate), c.period) << c.bpm << " bpm at " << c.rate;
}

// Playing from position 0 with a continuous 512-sample block gives one clock, at sample 0.
TEST (MidiClock, FirstPlayingBlockAt48k)
{
    Qv_MidiClock clock;
    clock.synthRunning = true;
    clock.lastPosition = 0.0;

    const auto events = runBlock (clock, 0.0, true, 512);
    ASSERT_EQ (events.size(), 1u);
    EXPECT_EQ (events[0].status(), tick);
    EXPECT_EQ (events[0].sample, 0);
}

// Clocks fall on every multiple of the period from the song start, across block borders.
TEST (MidiClock, TicksFollowThePeriodAcrossBlocks)
{
    struct Case { double rate; int blockSize; };
    for (const auto c : { Case { 48000.0, 512 }, Case { 44100.0, 512 }, Case { 44100.0, 4096 }, Case { 96000.0, 64 } })
    {
        Qv_MidiClock clock;
        Transport transport (c.rate, 120.0);
        transport.run (clock, c.blockSize); // stopped at 0
        transport.position().isPlaying = true;

        std::vector<juce::int64> ticks;
        while (transport.now() < (juce::int64) c.rate * 2)
            for (const auto& e : withStatus (transport.run (clock, c.blockSize), tick))
                ticks.push_back (e.sample);

        const auto period = Qv_MidiClock::tickPeriod (120.0, c.rate);
        ASSERT_FALSE (ticks.empty());
        for (size_t k = 0; k < ticks.size(); ++k)
            ASSERT_EQ (ticks[k], (juce::int64) k * period) << "rate " << c.rate << ", tick " << k;
        EXPECT_EQ ((juce::int64) ticks.size(), (transport.now() + period - 1) / period);
    }
}

TEST (MidiClock, StartFromANewClock)
{
    Qv_MidiClock clock;

    // The first block sees a stopped transport at 0: Stop and song position 0.
    const auto stopped = runBlock (clock, 0.0, false, 512);
    ASSERT_EQ (stopped.size(), 2u);
    EXPECT_EQ (stopped[0].status(), stop);
    EXPECT_EQ (stopped[1].bytes, songPosition (0));
    EXPECT_EQ (clock.pendingFlags, Qv_MidiClock::continuePending);
    EXPECT_FALSE (clock.synthRunning);

    // Still stopped there: nothing more.
    EXPECT_TRUE (runBlock (clock, 0.0, false, 512).empty());

    // Play: no song position (unchanged), Continue then clock at sample 0.
    const auto playing = runBlock (clock, 0.0, true, 512);
    ASSERT_EQ (playing.size(), 2u);
    EXPECT_EQ (playing[0].status(), cont);
    EXPECT_EQ (playing[1].status(), tick);
    EXPECT_EQ (playing[0].sample, 0);
    EXPECT_EQ (playing[1].sample, 0);
    EXPECT_TRUE (clock.synthRunning);
    EXPECT_EQ (clock.pendingFlags, 0);
}

TEST (MidiClock, StopSendsStopAndTheNextSixteenth)
{
    Qv_MidiClock clock;
    Transport transport (48000.0, 120.0);
    transport.run (clock, 512);
    transport.position().isPlaying = true;
    for (int b = 0; b < 100; ++b)
        transport.run (clock, 512);

    transport.position().isPlaying = false;
    const double at = (double) transport.now() / 24000.0; // 2.1333 quarter notes
    const auto events = transport.run (clock, 512);
    ASSERT_EQ (events.size(), 2u);
    EXPECT_EQ (events[0].status(), stop);
    EXPECT_EQ (events[1].bytes, songPosition ((int) std::ceil (4.0 * at)));
    EXPECT_FALSE (clock.synthRunning);
    EXPECT_TRUE (transport.run (clock, 512).empty());
}

// Moving the stopped transport from 0 to 8 quarter notes: Stop and song position 32 (F2 20 00).
TEST (MidiClock, StoppedMove)
{
    Qv_MidiClock clock;
    runBlock (clock, 0.0, false, 512);

    const auto events = runBlock (clock, 8.0, false, 512);
    ASSERT_EQ (events.size(), 2u);
    EXPECT_EQ (events[0].status(), stop);
    EXPECT_EQ (events[1].bytes, (std::vector<juce::uint8> { 0xF2, 0x20, 0x00 }));
    EXPECT_EQ (clock.lastPosition, 8.0);
}

// Playing from 1.1 after a stop there: no second song position, Continue on reaching 1.25.
TEST (MidiClock, ContinueAfterAMove)
{
    Qv_MidiClock clock;
    runBlock (clock, 0.0, false, 512);
    const auto moved = runBlock (clock, 1.1, false, 512);
    ASSERT_EQ (moved.size(), 2u);
    EXPECT_EQ (moved[1].bytes, songPosition (5));

    const auto events = runBlock (clock, 1.1, true, 4096);
    EXPECT_TRUE (withStatus (events, spp).empty());
    EXPECT_TRUE (withStatus (events, stop).empty());
    const auto continues = withStatus (events, cont);
    ASSERT_EQ (continues.size(), 1u);
    EXPECT_NEAR ((double) continues[0].sample, 0.15 * 24000.0, 1.0); // 1.25 is 3600 samples on

    // The boundary is on a clock, which follows the Continue.
    const auto at = std::find_if (events.begin(), events.end(), [] (const Event& e) { return e.status() == cont; });
    ASSERT_NE (at + 1, events.end());
    EXPECT_EQ ((at + 1)->status(), tick);
    EXPECT_EQ ((at + 1)->sample, at->sample);
}

TEST (MidiClock, JumpWhilePlaying)
{
    Qv_MidiClock clock;
    runBlock (clock, 0.0, false, 512);
    runBlock (clock, 0.0, true, 512);
    ASSERT_EQ (clock.pendingFlags, 0);

    // Jump to 16.1: Stop, song position 65, Continue at 16.25.
    const auto events = runBlock (clock, 16.1, true, 8192);
    ASSERT_GE (events.size(), 3u);
    EXPECT_EQ (events[0].status(), stop);
    EXPECT_EQ (events[0].sample, 0);
    EXPECT_EQ (events[1].bytes, songPosition (65));
    EXPECT_EQ (clock.continuePosition, 16.25);
    const auto continues = withStatus (events, cont);
    ASSERT_EQ (continues.size(), 1u);
    EXPECT_NEAR ((double) continues[0].sample, 0.15 * 24000.0, 1.0);

    // A jump while a Continue still waits sends no Stop: the synthesizer stands already.
    runBlock (clock, 0.1, false, 64);
    runBlock (clock, 0.1, true, 64); // Continue waits for 0.25
    ASSERT_EQ (clock.pendingFlags, Qv_MidiClock::continuePending);
    const auto again = runBlock (clock, 32.2, true, 64);
    ASSERT_GE (again.size(), 1u);
    EXPECT_EQ (withStatus (again, stop).size(), 0u);
    EXPECT_EQ (again[0].bytes, songPosition (129));
}

// Port opened while the host plays: a song position, but no Continue until a stop or jump.
TEST (MidiClock, PlayingFromTheFirstBlockSendsNoContinue)
{
    Qv_MidiClock clock;
    const auto events = runBlock (clock, 2.3, true, 512);
    ASSERT_FALSE (events.empty());
    EXPECT_EQ (events[0].bytes, songPosition (10));
    EXPECT_TRUE (withStatus (events, cont).empty());
    EXPECT_TRUE (withStatus (events, stop).empty());
    EXPECT_TRUE (clock.synthRunning);
}

// A host loop 4 to 8 at 120 bpm and 48 kHz: Stop within one period of the loop end, then after
// the jump back only a song position of 16 and Continue, with clocks running on throughout.
TEST (MidiClock, HostLoop)
{
    Qv_MidiClock clock;
    Transport transport (48000.0, 120.0);
    auto& position = transport.position();
    position.isLooping = true;
    position.ppqLoopStart = 4.0;
    position.ppqLoopEnd = 8.0;

    const juce::int64 loopStart = 96000, loopEnd = 192000;
    transport.locate (loopStart);
    transport.run (clock, 512); // stopped at 4
    position.isPlaying = true;

    for (int pass = 0; pass < 3; ++pass)
    {
        std::vector<Event> events;
        while (transport.now() < loopEnd)
        {
            // The host cuts its block at the loop end.
            const auto n = (int) std::min<juce::int64> (512, loopEnd - transport.now());
            const auto block = transport.run (clock, n);
            events.insert (events.end(), block.begin(), block.end());
        }
        transport.locate (loopStart);

        const auto stops = withStatus (events, stop);
        ASSERT_EQ (stops.size(), 1u) << "pass " << pass;
        EXPECT_EQ (stops[0].sample, loopEnd - 1000) << "pass " << pass;
        EXPECT_EQ (withStatus (events, tick).size(), 96u) << "pass " << pass;

        const auto continues = withStatus (events, cont);
        ASSERT_EQ (continues.size(), 1u) << "pass " << pass;
        EXPECT_EQ (continues[0].sample, loopStart);

        const auto positions = withStatus (events, spp);
        if (pass == 0)
            EXPECT_TRUE (positions.empty());
        else
        {
            ASSERT_EQ (positions.size(), 1u);
            EXPECT_EQ (positions[0].bytes, songPosition (16));
            EXPECT_EQ (positions[0].sample, loopStart);
            // Order at the loop start: song position, Continue, clock.
            ASSERT_GE (events.size(), 3u);
            EXPECT_EQ (events[0].status(), spp);
            EXPECT_EQ (events[1].status(), cont);
            EXPECT_EQ (events[2].status(), tick);
        }
    }
}

TEST (MidiClock, LoopWithEqualEndsSendsNoStop)
{
    Qv_MidiClock clock;
    Transport transport (48000.0, 120.0);
    transport.position().isLooping = true;
    transport.position().ppqLoopStart = 1.0;
    transport.position().ppqLoopEnd = 1.0;
    transport.run (clock, 512);
    transport.position().isPlaying = true;
    for (int b = 0; b < 200; ++b)
        EXPECT_TRUE (withStatus (transport.run (clock, 512), stop).empty());
}

TEST (MidiClock, TickSwitchOffKeepsTransportMessages)
{
    Qv_MidiClock clock;
    clock.tickEnabled = false;
    Transport transport (48000.0, 120.0);
    const auto first = transport.run (clock, 512);
    EXPECT_EQ (withStatus (first, stop).size(), 1u);

    transport.position().isPlaying = true;
    std::vector<Event> events;
    for (int b = 0; b < 100; ++b)
    {
        const auto block = transport.run (clock, 512);
        events.insert (events.end(), block.begin(), block.end());
    }
    EXPECT_TRUE (withStatus (events, tick).empty());
    EXPECT_EQ (withStatus (events, cont).size(), 1u);
    EXPECT_TRUE (clock.synthRunning);
}

// No usable tempo: no timing clock at all, while stop and song position still work.
TEST (MidiClock, TempoZeroOrNegative)
{
    for (const double bpm : { 0.0, -120.0, std::nan ("") })
    {
        Qv_MidiClock clock;
        runBlock (clock, 0.0, false, 512, 48000.0, bpm);

        std::vector<Event> events;
        for (int b = 0; b < 50; ++b)
        {
            const auto block = runBlock (clock, 0.0, true, 2048, 48000.0, bpm);
            events.insert (events.end(), block.begin(), block.end());
        }
        EXPECT_TRUE (withStatus (events, tick).empty()) << bpm;
        EXPECT_TRUE (withStatus (events, spp).empty()) << bpm; // the position did not move
        EXPECT_EQ (withStatus (events, cont).size(), 1u) << bpm;

        const auto stopped = runBlock (clock, 4.0, false, 512, 48000.0, bpm);
        ASSERT_EQ (stopped.size(), 2u) << bpm;
        EXPECT_EQ (stopped[0].status(), stop);
        EXPECT_EQ (stopped[1].bytes, songPosition (16));
    }
}

TEST (MidiClock, EmptyBlockAddsNoPerSampleMessages)
{
    Qv_MidiClock clock;
    runBlock (clock, 0.0, false, 512);
    EXPECT_TRUE (runBlock (clock, 0.0, true, 0).empty());
    EXPECT_TRUE (clock.synthRunning);
    EXPECT_EQ (clock.pendingFlags, Qv_MidiClock::continuePending);
}

// Positions a song position pointer cannot name: before the start it names the start, past
// its 14 bits the last sixteenth; never wrapped bytes.
TEST (MidiClock, SongPositionOutsideItsRange)
{
    struct Case { double ppq; int sixteenths; };
    for (const auto c : { Case { -2.0, 0 }, Case { -0.1, 0 }, Case { 4095.75, 16383 }, Case { 5000.0, 16383 },
                          Case { 1.0e300, 16383 }, Case { std::nan (""), 0 } })
    {
        Qv_MidiClock clock;
        const auto events = runBlock (clock, c.ppq, false, 64);
        ASSERT_EQ (events.size(), 2u) << c.ppq;
        EXPECT_EQ (events[1].bytes, songPosition (c.sixteenths)) << c.ppq;
    }
}

// A host that changes its block size from block to block gets exactly the clocks of the time
// that passed: none dropped, none doubled, and no false jumps.
TEST (MidiClock, VaryingBlockSizesGiveTheTicksOfElapsedTime)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        std::mt19937 random (1234);
        std::uniform_int_distribution<int> size (0, 3000);

        Qv_MidiClock clock;
        Transport transport (rate, 120.0);
        transport.run (clock, 256);
        transport.position().isPlaying = true;

        std::vector<Event> events;
        while (transport.now() < (juce::int64) (rate * 20))
        {
            const int n = size (random) < 300 ? size (random) % 8 : size (random);
            const auto block = transport.run (clock, n);
            events.insert (events.end(), block.begin(), block.end());
        }

        const auto period = Qv_MidiClock::tickPeriod (120.0, rate);
        const auto ticks = withStatus (events, tick);
        ASSERT_EQ ((juce::int64) ticks.size(), (transport.now() + period - 1) / period) << rate;
        for (size_t k = 0; k < ticks.size(); ++k)
            ASSERT_EQ (ticks[k].sample, (juce::int64) k * period) << rate;

        EXPECT_TRUE (withStatus (events, stop).empty()) << rate;
        EXPECT_TRUE (withStatus (events, spp).empty()) << rate;
        EXPECT_EQ (withStatus (events, cont).size(), 1u) << rate;
    }
}

// Within one sample: Continue, Stop, timing clock.
TEST (MidiClock, OrderWithinOneSample)
{
    // Running with a Continue waiting, 1000 samples before a loop end, on a clock.
    Qv_MidiClock clock;
    clock.synthRunning = true;
    clock.pendingFlags = Qv_MidiClock::continuePending;
    clock.continuePosition = 7.75;

    Qv_MidiClock::Position p;
    p.bpm = 120.0;
    p.isPlaying = true;
    p.isLooping = true;
    p.ppqLoopStart = 4.0;
    p.ppqLoopEnd = 8.0;
    p.ppqPosition = 191000.0 / 24000.0;
    clock.lastPosition = p.ppqPosition;

    juce::MidiBuffer out;
    clock.generate (p, 48000.0, 64, out);
    const auto events = eventsOf (out);
    ASSERT_EQ (events.size(), 3u);
    EXPECT_EQ (events[0].status(), cont);
    EXPECT_EQ (events[1].status(), stop);
    EXPECT_EQ (events[2].status(), tick);
    for (const auto& e : events)
        EXPECT_EQ (e.sample, 0);
    EXPECT_EQ (clock.pendingFlags, Qv_MidiClock::stopSentBeforeLoopEnd);
}
} // namespace
