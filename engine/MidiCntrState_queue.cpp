#include "engine/MidiCntrState.h"

#include "engine/GuiEvent.h"
#include "engine/MidiBufferAppender.h"

#include <cmath>

// The three hand-off stores. engineLock guards both queues, the host note buffer and the
// listener list; listeners are called under it, so one that has been removed is never called.

void MidiCntrState::Update_GUI (unsigned int word)
{
    const juce::ScopedLock sl (engineLock);

    if (stateListeners.isEmpty())
    {
        // No editor: only the latest copy of each code word waits for the next one, and echoes,
        // which only move an open editor's wheels, are not kept. That keeps the queue bounded.
        if (GuiEvent::isEcho (word))
            return;

        guiEventQueue.removeFirstMatchingValue (word);

        if (guiEventQueue.size() >= maxGuiWordsWhileClosed)
            guiEventQueue.remove (0);
    }

    guiEventQueue.add (word);
    guiWordsPushed.fetch_add (1, std::memory_order_relaxed);

    for (int i = stateListeners.size(); --i >= 0;)
        stateListeners.getUnchecked (i)->Update_GUI_asyn();
}

void MidiCntrState::Internal_NoteOff (int channel, int note)
{
    if (note >= 0 && note < 128)
        Update_GUI (GuiEvent::noteOffEcho (channel, note));
}

void MidiCntrState::Internal_ControlChange (int channel, int controller, int value)
{
    if (controller == 1)
        Update_GUI (GuiEvent::modWheelEcho (channel, value));
}

void MidiCntrState::Receive_MIDI_PITCHWHEEL (unsigned char channel, int value)
{
    Update_GUI (GuiEvent::pitchBendEcho (channel, value));
}

void MidiCntrState::Internal_CHANNEL_Change()
{
    Update_GUI (GuiEvent::channelChanged);
}

bool MidiCntrState::setMidiChannel (int n)
{
    if (n < 1 || n > 16 || n == midiChannel)
        return false;

    releaseKeyboardNotes();
    midiChannel = n;
    setSettingsByte (settingsChannelByte, (juce::uint8) n);
    Internal_CHANNEL_Change();
    return true;
}

void MidiCntrState::Send_ParamInt (int id, int value)
{
    {
        const juce::ScopedLock sl (engineLock);
        paramQueueIds.add (id);
        paramQueueValues.add (value);
    }

    sendChangeMessage();
}

void MidiCntrState::Send_ParamVST3 (int id, int value, int)
{
    Send_ParamInt (id, value);
}

void MidiCntrState::addStateListener (stateListener* listener)
{
    const juce::ScopedLock sl (engineLock);
    stateListeners.addIfNotAlreadyThere (listener);
}

void MidiCntrState::removeStateListener (stateListener* listener)
{
    const juce::ScopedLock sl (engineLock);
    stateListeners.removeAllInstancesOf (listener);
}

juce::Array<juce::uint32> MidiCntrState::takeGuiEvents()
{
    // The queue gets fresh room in exchange, allocated here before the lock, so that the audio
    // thread's pushes after a drain need none.
    juce::Array<juce::uint32> words;
    words.ensureStorageAllocated (guiQueueRoom);
    const juce::ScopedLock sl (engineLock);
    words.swapWith (guiEventQueue);
    return words;
}

void MidiCntrState::takeParamChanges (juce::Array<int>& ids, juce::Array<int>& values)
{
    ids.clearQuick();
    values.clearQuick();
    const juce::ScopedLock sl (engineLock);
    ids.swapWith (paramQueueIds);
    values.swapWith (paramQueueValues);
}

void MidiCntrState::addHostNote (const juce::MidiMessage& message)
{
    const juce::ScopedLock sl (engineLock);

    // Whole milliseconds, modulo 2^32 like the system's 32-bit counter.
    const auto now = (juce::uint32) (juce::int64) std::floor (millisecondClock());
    constexpr juce::uint32 maxAgeMs = 500;

    // Ages are taken modulo 2^32 so that the counter's wrap-around never keeps a note for ever.
    auto isStale = [now] (int time) { return now - (juce::uint32) time > maxAgeMs; };

    bool anyStale = false;
    for (const auto meta : hostNoteBuffer)
        anyStale = anyStale || isStale (meta.samplePosition);

    if (anyStale)
    {
        // Into room reserved at construction, in one pass: nothing is allocated under the lock.
        hostNoteScratch.clear();
        MidiBufferAppender kept (hostNoteScratch);
        for (const auto meta : hostNoteBuffer)
            if (! isStale (meta.samplePosition))
                kept.add (meta.data, meta.numBytes, meta.samplePosition);
        hostNoteBuffer.swapWith (hostNoteScratch);
    }

    hostNoteBuffer.addEvent (message, (int) now);
}
