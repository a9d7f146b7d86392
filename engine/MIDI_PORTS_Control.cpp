#include "engine/MIDI_PORTS_Control.h"

namespace
{
bool isSameDeviceList (const juce::Array<juce::MidiDeviceInfo>& available,
                       const juce::ReferenceCountedArray<MidiDeviceListEntry>& entries)
{
    if (available.size() != entries.size())
        return false;

    for (int i = 0; i < available.size(); ++i)
        if (available.getReference (i) != entries.getUnchecked (i)->deviceInfo)
            return false;

    return true;
}

// F0, data bytes only, F7: anything else would be cut or framed wrongly on the way out.
bool isWholeSysex (const juce::uint8* data, int size)
{
    if (size < 2 || data[0] != 0xf0 || data[size - 1] != 0xf7)
        return false;

    for (int i = 1; i < size - 1; ++i)
        if (data[i] >= 0x80)
            return false;

    return true;
}

int channelNibble (int channel)
{
    return juce::jmax (channel, 1) - 1;
}
} // namespace

MIDI_PORTS_Control::MIDI_PORTS_Control (MidiBackend& b, MillisecondClock c)
    : backend (b), clock (c ? std::move (c) : systemMillisecondClock())
{
    scratch.ensureSize (64);
}

MIDI_PORTS_Control::~MIDI_PORTS_Control()
{
    stopTimer();
    closeAllInputs();

    std::vector<OutputPtr> outputs;
    const juce::ScopedLock pl (pieceLock);

    {
        const juce::ScopedLock sl (sendLock);
        outOpen = false;
        outputs = takeOutputsLocked();
    }

    closeOutputs (outputs);

    inDevices.clear();

    const juce::ScopedLock sl (sendLock);
    outDevices.clear();
}

void MIDI_PORTS_Control::timerCallback()
{
    stopTimer();
}

juce::StringArray MIDI_PORTS_Control::getAvailableDeviceNames (bool isInput) const
{
    juce::StringArray names;

    for (const auto& info : backend.getAvailableDevices (isInput))
        names.add (info.name);

    return names;
}

//==============================================================================
void MIDI_PORTS_Control::updateDeviceList (bool isInput)
{
    const auto available = backend.getAvailableDevices (isInput);
    auto& entries = isInput ? inDevices : outDevices;

    if (isSameDeviceList (available, entries))
        return;

    // The index moves with the entry it names (the open device's, while one is open), so that
    // sends keep reaching that device when another one is plugged in ahead of it.
    auto& index = isInput ? inIndex : outIndex;
    const MidiDeviceListEntry::Ptr indexed = entries[index.load()];

    juce::ReferenceCountedArray<MidiDeviceListEntry> fresh;

    for (const auto& info : available)
    {
        MidiDeviceListEntry::Ptr entry;

        for (auto* old : entries)
        {
            if (old->deviceInfo == info)
            {
                entry = old;
                break;
            }
        }

        fresh.add (entry != nullptr ? entry : MidiDeviceListEntry::Ptr (new MidiDeviceListEntry (info)));
    }

    const int moved = indexed != nullptr ? fresh.indexOf (indexed.get()) : -1;

    // A direction whose device went away is closed.
    if (isInput)
    {
        entries.swapWith (fresh);
        inIndex = moved;
        if (moved < 0)
            inOpen = false;
    }
    else
    {
        const juce::ScopedLock sl (sendLock);
        entries.swapWith (fresh);
        outIndex = moved;
        if (moved < 0)
            outOpen = false;
    }

    // `fresh` now holds the old list: the entries not carried over go here, outside the lock,
    // closing whatever device they held.
}

void MIDI_PORTS_Control::open_Device (bool isInput, int index, juce::MidiInputCallback* inputCallback)
{
    if (isInput)
    {
        inIndex = -1;
        inOpen = false;
        closeAllInputs(); // the input opened before must not keep calling back while inOpen is false
        inDeviceNames = getAvailableDeviceNames (true);

        if (! juce::isPositiveAndBelow (index, inDevices.size()))
            return;

        MidiDeviceListEntry::Ptr entry = inDevices[index];
        entry->inDevice = backend.openInput (entry->deviceInfo.identifier, inputCallback);

        if (entry->inDevice != nullptr)
        {
            inIndex = index;
            inOpen = true;
            entry->inDevice->start();
        }

        return;
    }

    std::vector<OutputPtr> replaced;
    const juce::ScopedLock pl (pieceLock);

    {
        const juce::ScopedLock sl (sendLock);
        outIndex = -1;
        outOpen = false;
        replaced = takeOutputsLocked();
    }

    closeOutputs (replaced);
    outDeviceNames = getAvailableDeviceNames (false);

    if (! juce::isPositiveAndBelow (index, outDevices.size()))
        return;

    MidiDeviceListEntry::Ptr entry = outDevices[index];
    auto output = backend.openOutput (entry->deviceInfo.identifier, clock);

    if (output == nullptr)
        return;

    output->startBackgroundThread();

    const juce::ScopedLock sl (sendLock);
    entry->outDevice = std::move (output);
    outIndex = index;
    outOpen = true;
}

void MIDI_PORTS_Control::closeDevice (bool isInput, int index)
{
    if (index < 0)
        return;

    if (isInput)
    {
        if (auto* entry = inDevices.getObjectPointer (index))
        {
            if (entry->inDevice != nullptr)
            {
                entry->inDevice->stop();
                entry->inDevice.reset();
                inOpen = false;
            }
        }

        return;
    }

    std::vector<OutputPtr> closed;
    const juce::ScopedLock pl (pieceLock);

    {
        const juce::ScopedLock sl (sendLock);
        auto* entry = outDevices.getObjectPointer (index);

        if (entry == nullptr)
            return;

        if (entry->outDevice != nullptr)
            closed.push_back (std::move (entry->outDevice));

        outOpen = false;
    }

    closeOutputs (closed);
}

void MIDI_PORTS_Control::closeAllInputs()
{
    for (auto* entry : inDevices)
    {
        if (entry->inDevice != nullptr)
        {
            entry->inDevice->stop();
            entry->inDevice.reset();
        }
    }

    inOpen = false;
}

std::vector<MIDI_PORTS_Control::OutputPtr> MIDI_PORTS_Control::takeOutputsLocked()
{
    std::vector<OutputPtr> taken;

    for (auto* entry : outDevices)
        if (entry->outDevice != nullptr)
            taken.push_back (std::move (entry->outDevice));

    return taken;
}

void MIDI_PORTS_Control::closeOutputs (std::vector<OutputPtr>& outputs)
{
    // What is already due still leaves; what was timed for later never does.
    for (auto& output : outputs)
    {
        output->stopBackgroundThread();
        output->clearAllPendingMessages();
        output.reset();
    }

    outputs.clear();
}

MidiBackend::OutputPort* MIDI_PORTS_Control::openOutputLocked() const
{
    if (! outOpen)
        return nullptr;

    // An entry at outIndex without an open output (the list moved under it) is skipped.
    if (auto* entry = outDevices.getObjectPointer (outIndex))
        return entry->outDevice.get();

    return nullptr;
}

//==============================================================================
void MIDI_PORTS_Control::SEND_MIDI (const juce::MidiBuffer& buffer)
{
    if (! outOpen)
        return;

    const juce::ScopedLock sl (sendLock);

    if (auto* output = openOutputLocked())
        output->sendBlockOfMessages (buffer, clock(), 1000.0);
}

void MIDI_PORTS_Control::Send_CC (int channel, int controller, int value)
{
    sendChannelMessage (channel, juce::MidiMessage (0xb0 + channelNibble (channel), controller & 0x7f, value & 0x7f));
}

void MIDI_PORTS_Control::Send_PitchBend (int channel, int value)
{
    sendChannelMessage (channel, juce::MidiMessage (0xe0 + channelNibble (channel), value & 0x7f, (value >> 7) & 0x7f));
}

void MIDI_PORTS_Control::Send_ChannelPressure (int channel, int value)
{
    sendChannelMessage (channel, juce::MidiMessage (0xd0 + channelNibble (channel), value & 0x7f));
}

void MIDI_PORTS_Control::Send_PolyPressure (int channel, int note, int value)
{
    sendChannelMessage (channel, juce::MidiMessage (0xa0 + channelNibble (channel), note & 0x7f, value & 0x7f));
}

void MIDI_PORTS_Control::sendChannelMessage (int channel, const juce::MidiMessage& message)
{
    if (channel < 0 || channel > 16 || ! outOpen)
        return;

    const juce::ScopedLock sl (sendLock);
    scratch.clear();
    scratch.addEvent (message, 0);

    if (auto* output = openOutputLocked())
        output->sendBlockOfMessages (scratch, clock(), 1000.0);
}

void MIDI_PORTS_Control::Send_BUFFER_AFTER (const juce::MidiBuffer& buffer, int delayMs, double samplesPerSecond)
{
    if (! outOpen)
        return;

    const juce::ScopedLock sl (sendLock);

    if (auto* output = openOutputLocked())
        output->sendBlockOfMessages (buffer, clock() + delayMs, samplesPerSecond);
}

void MIDI_PORTS_Control::Send_SYSEX (juce::MemoryBlock message)
{
    if (! outOpen)
        return;

    const auto* data = static_cast<const juce::uint8*> (message.getData());
    const auto size = (int) message.getSize();

    if (! isWholeSysex (data, size))
        return;

    // Made before the send lock is taken: under it the message is only handed over.
    juce::MidiBuffer buffer;
    buffer.addEvent (data, size, 0);

    const auto chunk = getSysexChunkSize();

    {
        const juce::ScopedLock sl (sendLock);
        auto* output = openOutputLocked();

        if (output == nullptr)
            return;

        if (size <= chunk || output->sendsLongSysexWhole())
        {
            // Timed like every other send, so it queues behind what is already waiting.
            output->sendBlockOfMessages (buffer, clock(), 1000.0);
            return;
        }
    }

    // The pieces go straight to the device with nothing in between: the background thread first
    // sends what is already due, then waits, keeping later messages (the audio block's among them)
    // for when it starts again. Open and close wait for pieceLock; the entry is held so that a
    // refresh dropping it from the list leaves its output alive until the last piece is out.
    const juce::ScopedLock pl (pieceLock);
    MidiDeviceListEntry::Ptr entry;

    {
        const juce::ScopedLock sl (sendLock);
        if (openOutputLocked() != nullptr)
            entry = outDevices[outIndex];
    }

    auto* output = entry != nullptr ? entry->outDevice.get() : nullptr;

    if (output == nullptr)
        return;

    output->stopBackgroundThread();

    for (int pos = 0; pos < size; pos += chunk)
        output->sendMessageNow (data + pos, juce::jmin (chunk, size - pos));

    output->startBackgroundThread();
}
