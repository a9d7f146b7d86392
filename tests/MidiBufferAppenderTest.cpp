#include "engine/MidiBufferAppender.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Bytes = std::vector<juce::uint8>;

struct Event
{
    Bytes bytes;
    int sample;
};

struct Case
{
    const char* name;
    std::vector<Event> existing; // already in the buffer before appending starts
    std::vector<Event> added;
};

juce::MidiBuffer byAddEvent (const std::vector<Event>& existing, const std::vector<Event>& added)
{
    juce::MidiBuffer b;
    for (const auto* list : { &existing, &added })
        for (const auto& e : *list)
            b.addEvent (e.bytes.data(), (int) e.bytes.size(), e.sample);
    return b;
}

// The appender gives exactly the buffer that addEvent gives, byte for byte (so it also keeps to
// the buffer's own layout): at the end for events in time order, in place for one that is not,
// and after the events already at the same sample.
TEST (MidiBufferAppender, BuildsTheBufferAddEventBuilds)
{
    const Bytes on { 0x90, 60, 100 }, off { 0x80, 60, 0 }, cc { 0xB0, 1, 7 }, pc { 0xC0, 5 };
    const Bytes sysex { 0xF0, 0x7D, 0x01, 0x02, 0xF7 }, clock { 0xF8 };

    const Case cases[] = {
        { "empty", {}, {} },
        { "in time order", {}, { { on, 0 }, { cc, 3 }, { off, 9 } } },
        { "same sample in the order added", {}, { { on, 4 }, { cc, 4 }, { off, 4 }, { pc, 4 } } },
        { "one earlier than the last", {}, { { on, 0 }, { cc, 10 }, { off, 5 }, { pc, 10 } } },
        { "earlier than all", {}, { { on, 8 }, { cc, 9 }, { off, -3 } } },
        { "after what the buffer holds", { { clock, 0 }, { clock, 6 } }, { { on, 6 }, { cc, 7 } } },
        { "before what the buffer holds", { { clock, 20 } }, { { on, 6 }, { cc, 30 } } },
        { "every kind of length", {}, { { clock, 0 }, { pc, 1 }, { sysex, 1 }, { on, 2 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::MidiBuffer built = byAddEvent (c.existing, {});
        MidiBufferAppender appender (built);
        for (const auto& e : c.added)
            appender.add (e.bytes.data(), (int) e.bytes.size(), e.sample);

        const auto expected = byAddEvent (c.existing, c.added);
        ASSERT_EQ (built.data.size(), expected.data.size());
        EXPECT_EQ (0, std::memcmp (built.data.getRawDataPointer(), expected.data.getRawDataPointer(), (size_t) expected.data.size()));
    }
}

TEST (MidiBufferAppender, NoMessageNoEvent)
{
    juce::MidiBuffer b;
    MidiBufferAppender appender (b);
    const juce::uint8 on[] = { 0x90, 60, 100 };
    appender.add (nullptr, 3, 0);
    appender.add (on, 0, 0);
    appender.add (on, -1, 0);
    EXPECT_TRUE (b.isEmpty());
}

// Room reserved once is all it needs.
TEST (MidiBufferAppender, AppendsIntoReservedRoomWithoutAllocating)
{
    if (! vemora::test::ScopedAllocationCount::isAvailable())
        GTEST_SKIP() << "no allocation counting in sanitizer builds";

    juce::MidiBuffer b;
    b.ensureSize (4096);
    const juce::uint8 on[] = { 0x90, 60, 100 };

    const vemora::test::ScopedAllocationCount count;
    MidiBufferAppender appender (b);
    for (int i = 0; i < 400; ++i)
        appender.add (on, 3, i / 3);
    EXPECT_EQ (count.count(), 0);
    EXPECT_EQ (b.getNumEvents(), 400);
}
} // namespace
