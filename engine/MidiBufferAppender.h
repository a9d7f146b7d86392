#pragma once

#include "engine/VemoraJuce.h"

#include <limits>

// Builds a MIDI buffer at a constant cost per event. juce::MidiBuffer::addEvent searches from the
// start of the buffer for every event it inserts, so a block of n events costs n squared; events
// that come in time order only need to go at the end. An event earlier than the one before it
// still goes into its place (the slow way), so the buffer stays in time order whatever it is given;
// events at the same sample keep the order they were added in, as with addEvent.
class MidiBufferAppender
{
public:
    explicit MidiBufferAppender (juce::MidiBuffer& target) noexcept
        : buffer (target), lastSample (target.isEmpty() ? std::numeric_limits<int>::min() : target.getLastEventTime())
    {
    }

    // data holds one whole message of numBytes bytes, as a MIDI buffer's events or a MidiMessage
    // give it. It is stored in the buffer's own layout: time, length, bytes.
    void add (const juce::uint8* data, int numBytes, int samplePosition)
    {
        if (data == nullptr || numBytes <= 0 || numBytes > std::numeric_limits<juce::uint16>::max())
            return;

        if (samplePosition < lastSample)
        {
            buffer.addEvent (data, numBytes, samplePosition);
            return;
        }

        lastSample = samplePosition;
        auto& raw = buffer.data;
        const int start = raw.size();
        raw.insertMultiple (start, 0, headerBytes + numBytes);

        auto* d = raw.getRawDataPointer() + start;
        juce::writeUnaligned<juce::int32> (d, samplePosition);
        juce::writeUnaligned<juce::uint16> (d + sizeof (juce::int32), (juce::uint16) numBytes);
        std::memcpy (d + headerBytes, data, (size_t) numBytes);
    }

    void add (const juce::MidiMessage& message, int samplePosition)
    {
        add (message.getRawData(), message.getRawDataSize(), samplePosition);
    }

private:
    static constexpr int headerBytes = (int) (sizeof (juce::int32) + sizeof (juce::uint16));

    juce::MidiBuffer& buffer;
    int lastSample;
};
