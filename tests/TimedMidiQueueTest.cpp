/*
 * Tests TimedMidiQueue, which holds raw MIDI messages with due times in milliseconds and hands out
 * those due at a given time in due order, keeping add order for equal due times. The first group
 * drives the queue directly through takeDue, using makeQueue with a sink that ignores messages and
 * a clock fixed at 0. Those tests cover converting block sample positions to time, long System
 * Exclusive data, dropping when full, clear, and adding blocks without heap allocation. The
 * fixture further down starts the queue's own thread on a clock it moves by hand, and checks what
 * reaches the sink and when.
 */
#include "engine/TimedMidiQueue.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <limits>
#include <mutex>

namespace
{
using Bytes = std::vector<juce::uint8>;
using vemora::test::ScopedAllocationCount;

struct Timed
{
    Bytes bytes;
    double dueMs;
};

Bytes bytesOf (const TimedMidiQueue::Message& m)
{
    return { m.data(), m.data() + m.size() };
}

// Repeats takeDue until it reports nothing more due at nowMs, keeping each message's bytes and due
// time.
std::vector<Timed> takeAll (TimedMidiQueue& queue, double nowMs)
{
    std::vector<Timed> taken;
    TimedMidiQueue::Message m;

    while (queue.takeDue (nowMs, m))
        taken.push_back ({ bytesOf (m), m.dueMs });

    return taken;
}

std::vector<Bytes> bytesOnly (const std::vector<Timed>& timed)
{
    std::vector<Bytes> result;
    for (const auto& t : timed)
        result.push_back (t.bytes);
    return result;
}

// A three-byte note-on on the first channel, with the key as the only varying byte, so messages
// are told apart by key.
Bytes note (int key) { return { 0x90, (juce::uint8) key, 100 }; }

void add (TimedMidiQueue& queue, const Bytes& bytes, double dueMs)
{
    queue.add (bytes.data(), (int) bytes.size(), dueMs);
}

TimedMidiQueue makeQueue (int capacity)
{
    return TimedMidiQueue (capacity, [] (const TimedMidiQueue::Message&) {}, [] { return 0.0; });
}
} // namespace

//==============================================================================
TEST (TimedMidiQueue, TakesInDueOrderAndKeepsAddOrderForEqualDueTimes)
{
    struct Case
    {
        const char* name;
        // "ties among others" traces as due 10 taking keys 2 and 4, then 15 taking 5, then 20
        // taking 1, 3 and 6, each tie in the order it was added.
        std::vector<std::pair<int, double>> added; // key, due
        std::vector<int> expected;
    };

    const Case cases[] = {
        { "already in order", { { 1, 10 }, { 2, 20 }, { 3, 30 } }, { 1, 2, 3 } },
        { "reversed", { { 1, 30 }, { 2, 20 }, { 3, 10 } }, { 3, 2, 1 } },
        { "all equal", { { 1, 5 }, { 2, 5 }, { 3, 5 }, { 4, 5 }, { 5, 5 } }, { 1, 2, 3, 4, 5 } },
        { "ties among others", { { 1, 20 }, { 2, 10 }, { 3, 20 }, { 4, 10 }, { 5, 15 }, { 6, 20 } }, { 2, 4, 5, 1, 3, 6 } },
    };

    for (const auto& c : cases)
    {
        auto queue = makeQueue (64);

        for (const auto& [key, due] : c.added)
            add (queue, note (key), due);

        std::vector<Bytes> expected;
        for (auto key : c.expected)
            expected.push_back (note (key));

        // A time of 1000 is later than every due time here, so the whole queue drains.
        EXPECT_EQ (bytesOnly (takeAll (queue, 1000.0)), expected) << c.name;
    }
}

TEST (TimedMidiQueue, TakesOnlyWhatIsDueAndNumbersBlockPositionsOnTheClock)
{
    auto queue = makeQueue (16);
    juce::MidiBuffer block;
    block.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    block.addEvent (juce::MidiMessage::noteOn (1, 61, (juce::uint8) 100), 480);
    block.addEvent (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100), 960);
    // At 48000 Hz, samples 480 and 960 are 10 and 20 ms after the block start of 100, so the
    // messages are due at 100, 110 and 120.
    queue.addBlock (block, 100.0, 48000.0);

    const auto first = takeAll (queue, 105.0);
    ASSERT_EQ (first.size(), 1u);
    EXPECT_DOUBLE_EQ (first[0].dueMs, 100.0);

    const auto rest = takeAll (queue, 120.0);
    ASSERT_EQ (rest.size(), 2u);
    EXPECT_DOUBLE_EQ (rest[0].dueMs, 110.0);
    EXPECT_DOUBLE_EQ (rest[1].dueMs, 120.0);
    EXPECT_EQ (queue.getNumWaiting(), 0);

    // With a zero, negative or NaN rate, sample positions are taken as milliseconds, so position
    // 960 from a start of 0 is due at 960.
    for (const double badRate : { 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN() })
    {
        queue.addBlock (block, 0.0, badRate);
        const auto asMs = takeAll (queue, 1000.0);
        ASSERT_EQ (asMs.size(), 3u) << badRate;
        EXPECT_DOUBLE_EQ (asMs[2].dueMs, 960.0) << badRate;
    }
}

TEST (TimedMidiQueue, LongSystemExclusiveKeepsItsBytesAndSlotsAreReused)
{
    // Two slots hold a 5000-byte System Exclusive message; its body bytes stay below 0x80, with
    // 0xF0 first and 0xF7 last.
    auto queue = makeQueue (2);
    Bytes sysex (5000);
    for (size_t i = 0; i < sysex.size(); ++i)
        sysex[i] = (juce::uint8) (i & 0x7f);
    sysex.front() = 0xf0;
    sysex.back() = 0xf7;

    for (int round = 0; round < 3; ++round)
    {
        add (queue, note (1), 1.0);
        add (queue, sysex, 0.0);
        // The System Exclusive message is due at 0, so it comes out before the note due at 1,
        // whole, in each of the three rounds on the same slots.
        EXPECT_EQ (bytesOnly (takeAll (queue, 1.0)), (std::vector<Bytes> { sysex, note (1) })) << round;
    }

    EXPECT_EQ (queue.getNumDropped(), 0);
}

// A full queue gives up the message due first, counting it; a new message due before all the
// rest is that message itself.
TEST (TimedMidiQueue, FullQueueDropsTheMessageDueFirstAndCountsIt)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, double>> added;
        std::vector<int> kept;
        int dropped;
    };

    // "many over" with capacity 3: key 4 at 25 pushes out key 1 at 10, key 5 at 50 pushes out key
    // 2 at 20, and key 6 at 1 is earlier than all three so it is the one dropped. That leaves 4, 3
    // and 5 in due order and 3 dropped.
    const Case cases[] = {
        { "room left", { { 1, 10 }, { 2, 20 }, { 3, 30 } }, { 1, 2, 3 }, 0 },
        { "later message pushes out the first", { { 1, 10 }, { 2, 20 }, { 3, 30 }, { 4, 40 } }, { 2, 3, 4 }, 1 },
        { "earlier message is itself dropped", { { 1, 10 }, { 2, 20 }, { 3, 30 }, { 4, 5 } }, { 1, 2, 3 }, 1 },
        { "equal due: the one added first goes", { { 1, 10 }, { 2, 10 }, { 3, 10 }, { 4, 10 } }, { 2, 3, 4 }, 1 },
        { "many over", { { 1, 10 }, { 2, 20 }, { 3, 30 }, { 4, 25 }, { 5, 50 }, { 6, 1 } }, { 4, 3, 5 }, 3 },
    };

    for (const auto& c : cases)
    {
        auto queue = makeQueue (3);

        for (const auto& [key, due] : c.added)
            add (queue, note (key), due);

        std::vector<Bytes> kept;
        for (auto key : c.kept)
            kept.push_back (note (key));

        EXPECT_EQ (queue.getNumDropped(), c.dropped) << c.name;
        EXPECT_EQ (bytesOnly (takeAll (queue, 1000.0)), kept) << c.name;
    }
}

TEST (TimedMidiQueue, ClearEmptiesTheQueueAndGivesBackEverySlot)
{
    auto queue = makeQueue (4);
    for (int i = 0; i < 4; ++i)
        add (queue, note (i), 10.0 * i);

    queue.clear();
    EXPECT_EQ (queue.getNumWaiting(), 0);
    EXPECT_TRUE (takeAll (queue, 1000.0).empty());

    // Four new messages fit a four-slot queue with nothing dropped, which shows that clear
    // returned every slot.
    for (int i = 0; i < 4; ++i)
        add (queue, note (20 + i), 5.0);

    EXPECT_EQ (queue.getNumDropped(), 0);
    EXPECT_EQ (takeAll (queue, 1000.0).size(), 4u);
}

// The audio thread hands whole blocks over: short messages, short System Exclusive, and a
// queue that is already full must all go in without touching the heap.
TEST (TimedMidiQueue, AddingABlockDoesNotAllocate)
{
    if (! ScopedAllocationCount::isAvailable())
        GTEST_SKIP() << "no allocation counting in sanitizer builds";

    // Each round adds 100 note-ons, 100 controller messages and 10 System Exclusive messages,
    // which makes 210. Four rounds give 840 against 256 slots, so 584 are dropped.
    TimedMidiQueue queue (256, [] (const TimedMidiQueue::Message&) {}, [] { return 0.0; });
    juce::MidiBuffer block;
    block.ensureSize (8192);
    const juce::uint8 sysex[] = { 0xf0, 0x7d, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0xf7 };

    for (int i = 0; i < 100; ++i)
    {
        block.addEvent (juce::MidiMessage::noteOn (1, i, (juce::uint8) 100), i);
        block.addEvent (juce::MidiMessage::controllerEvent (2, 7, i), i);
        if (i % 10 == 0)
            block.addEvent (sysex, (int) sizeof (sysex), i);
    }

    long allocations = 0;

    for (int round = 0; round < 4; ++round) // rounds 2 and 3 overflow
    {
        // Only the addBlock call inside this scope is counted, not building the block.
        const ScopedAllocationCount count;
        queue.addBlock (block, 10.0 * round, 48000.0);
        allocations += count.count();
    }

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (queue.getNumWaiting(), 256);
    EXPECT_EQ (queue.getNumDropped(), 4 * 210 - 256);
}

//==============================================================================
namespace
{
// A queue with its thread, on a clock that only moves when told.
class TimedMidiQueueThread : public ::testing::Test
{
protected:
    // The new time is stored before wake, so the woken thread reads it when it checks what is due.
    void advanceTo (double ms)
    {
        now = ms;
        queue.wake();
    }

    // Waits at most 5 seconds, so a message that never arrives fails the assertion instead of
    // hanging the test.
    bool waitForSent (size_t count)
    {
        std::unique_lock<std::mutex> lock (mutex);
        return changed.wait_for (lock, std::chrono::seconds (5), [&] { return sent.size() >= count; });
    }

    std::vector<Bytes> getSent()
    {
        const std::lock_guard<std::mutex> sl (mutex);
        return sent;
    }

    std::atomic<double> now { 0.0 };
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Bytes> sent;

    // The queue is declared after the mutex, log and clock that its sink and clock use, so it is
    // destroyed before them.
    TimedMidiQueue queue { 64,
                           [this] (const TimedMidiQueue::Message& m)
                           {
                               {
                                   const std::lock_guard<std::mutex> sl (mutex);
                                   sent.push_back (bytesOf (m));
                               }
                               // The notify happens after the lock is released, so the woken
                               // waiter can take the mutex at once.
                               changed.notify_all();
                           },
                           [this] { return now.load(); } };
};
} // namespace

TEST_F (TimedMidiQueueThread, SendsEachMessageWhenItIsDueInDueOrder)
{
    queue.startThread();
    add (queue, note (3), 30.0);
    add (queue, note (1), 10.0);
    add (queue, note (2), 10.0);

    // Keys 1 and 2 share due time 10 and go out in add order; key 3 at 30 stays waiting.
    advanceTo (10.0);
    ASSERT_TRUE (waitForSent (2));
    EXPECT_EQ (getSent(), (std::vector<Bytes> { note (1), note (2) }));
    // A message counts as waiting until its send has returned, which may be just after the sink saw it.
    EXPECT_TRUE (vemora::test::waitUntil ([&] { return queue.getNumWaiting() == 1; }));

    advanceTo (30.0);
    ASSERT_TRUE (waitForSent (3));
    EXPECT_EQ (getSent().back(), note (3));
}

TEST_F (TimedMidiQueueThread, StopSendsWhatIsDueAndKeepsTheRestForTheNextStart)
{
    // A message due exactly at the current time counts as due, so keys 1 and 2 go out on stop and
    // key 3 at 200 stays queued.
    now = 100.0;
    add (queue, note (1), 50.0);
    add (queue, note (2), 100.0);
    add (queue, note (3), 200.0);

    queue.startThread();
    queue.stopThread(); // returns only once the due ones are out

    EXPECT_EQ (getSent(), (std::vector<Bytes> { note (1), note (2) }));
    EXPECT_EQ (queue.getNumWaiting(), 1);

    advanceTo (200.0);
    // A restart after stop picks up the message left waiting and sends it once the clock reaches
    // its due time.
    queue.startThread();
    ASSERT_TRUE (waitForSent (3));
    EXPECT_EQ (getSent().back(), note (3));
}

TEST_F (TimedMidiQueueThread, ClearedMessagesNeverLeave)
{
    queue.startThread();
    add (queue, note (1), 50.0);
    add (queue, note (2), 60.0);
    // Clearing while the thread runs discards keys 1 and 2 before they are due, and key 3 added
    // afterwards is still sent.
    queue.clear();
    add (queue, note (3), 70.0);

    advanceTo (100.0);
    ASSERT_TRUE (waitForSent (1));
    queue.stopThread();
    EXPECT_EQ (getSent(), (std::vector<Bytes> { note (3) }));
}
