/*
 * Tests ScopedAllocationCount itself. It must count allocations made through make_unique and
 * through the growth of JUCE containers. It must not count anything made on another thread.
 */
#include "tests/support/AllocationCounter.h"

#include "engine/VemoraJuce.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace
{
// The counter itself: the allocation tests of the audio block rely on it seeing every kind.
TEST (AllocationCounter, SeesEveryKindOfAllocationOnItsThreadOnly)
{
    if (! vemora::test::ScopedAllocationCount::isAvailable())
        GTEST_SKIP() << "no allocation counting in sanitizer builds";

    {
        vemora::test::ScopedAllocationCount count;
        auto p = std::make_unique<int> (3);
        EXPECT_EQ (count.count(), 1);
    }
    {
        // The array is created before the count starts, so only its growth is counted.
        juce::Array<int> a;
        vemora::test::ScopedAllocationCount count;
        for (int i = 0; i < 100; ++i)
            a.add (i);
        EXPECT_GE (count.count(), 1);
    }
    {
        juce::MidiBuffer buffer;
        // Preallocated space lets 100 events fit without allocating, and clear() keeps that space.
        // 5000 more events exceed it and must allocate.
        buffer.ensureSize (4096);
        vemora::test::ScopedAllocationCount count;
        for (int i = 0; i < 100; ++i)
            buffer.addEvent (juce::MidiMessage::midiClock(), i);
        buffer.clear();
        EXPECT_EQ (count.count(), 0);
        for (int i = 0; i < 5000; ++i)
            buffer.addEvent (juce::MidiMessage::midiClock(), i);
        EXPECT_GE (count.count(), 1);
    }
    {
        vemora::test::ScopedAllocationCount count;
        std::thread other ([] { auto p = std::make_unique<double> (1.0); (void) p; });
        // Starting the thread allocates on this thread, so the baseline is taken after start. The
        // child's allocation must then add nothing.
        const auto afterStart = count.count(); // starting a thread allocates here
        other.join();
        EXPECT_EQ (count.count(), afterStart);
    }
}
} // namespace
