/*
 * Holds the sequencer editor's listener lists and reads and writes the bank's edit buffer, under
 * the engine's lock when one is set. Every notification goes through callEach, which snapshots a
 * list under the lock and calls the entries outside it. Edits arrive as SeqEdit values and are
 * applied by applyEdit, which writes first and then reports.
 */
#include "sequencer/SeqPolyClass.h"

#include "engine/Bank_Program.h"
#include "engine/paramClass.h"

SeqPolyClass::SeqPolyClass() = default;

SeqPolyClass::~SeqPolyClass() = default;

template <typename Listener, typename Fn>
void SeqPolyClass::callEach (const juce::Array<Listener*>& list, Fn&& fn)
{
    // The list is copied under the lock and then called without it, so a listener may add or
    // remove entries from inside its callback without deadlocking.
    juce::Array<Listener*> entries;
    {
        const juce::ScopedLock sl (lock);
        entries = list;
    }

    for (int i = entries.size(); --i >= 0;)
    {
        auto* listener = entries.getUnchecked (i);
        bool stillListed = false;
        {
            const juce::ScopedLock sl (lock);
            // Checked again for each entry, because an earlier callback may have removed this one.
            // Entries added during the loop are not called in this pass.
            stillListed = list.contains (listener);
        }

        if (stillListed && listener != nullptr)
            fn (*listener);
    }
}

void SeqPolyClass::Play_Note_ON (int note, int velocity)
{
    // Adds 128 false entries while the list holds 99 or fewer, so an empty list gets a slot for
    // each note 0-127 on first use.
    if (soundingNotes.size() <= 99)
        soundingNotes.insertMultiple (-1, false, 128);

    if (note >= 0)
        soundingNotes.set (note, true); // a note past the end is appended

    callEach (engineListeners, [&] (SeqPolyClass_Listener& l) { l.Play_Note_ON (note, velocity); });
}

void SeqPolyClass::Play_Notes_OFF()
{
    // Only entries below 128 are scanned. Each sounding note gets one Play_Note_OFF per engine
    // listener and is then marked silent.
    for (int note = 0; note < 128 && note < soundingNotes.size(); ++note)
    {
        if (! soundingNotes.getUnchecked (note))
            continue;

        callEach (engineListeners, [note] (SeqPolyClass_Listener& l) { l.Play_Note_OFF (note); });
        soundingNotes.setUnchecked (note, false);
    }
}

juce::String SeqPolyClass::KeyListCol (int note)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

    // For example, 61 gives "C#5". The double modulo keeps the index within 0-11 for the negative
    // multiples of 12 that pass this test.
    if (note < 0 && note % 12 != 0)
        return {};

    return juce::String (names[((note % 12) + 12) % 12]) + juce::String (note / 12);
}

std::unique_ptr<juce::LookAndFeel_V2> SeqPolyClass::setLAF()
{
    return paramClass::setLAF();
}

//==============================================================================
template <typename Listener>
void SeqPolyClass::addTo (juce::Array<Listener*>& list, Listener* l)
{
    const juce::ScopedLock sl (lock);
    if (l != nullptr)
        list.addIfNotAlreadyThere (l);
}

template <typename Listener>
void SeqPolyClass::removeFrom (juce::Array<Listener*>& list, Listener* l)
{
    const juce::ScopedLock sl (lock);
    list.removeAllInstancesOf (l);
}

void SeqPolyClass::addEngineListener (SeqPolyClass_Listener* l) { addTo (engineListeners, l); }
void SeqPolyClass::removeEngineListener (SeqPolyClass_Listener* l) { removeFrom (engineListeners, l); }
void SeqPolyClass::addTrackListener (SeqTrack_Listener* l) { addTo (trackListeners, l); }
void SeqPolyClass::removeTrackListener (SeqTrack_Listener* l) { removeFrom (trackListeners, l); }
void SeqPolyClass::addChangeListener (SeqPolyChange_Listener* l) { addTo (changeListeners, l); }
void SeqPolyClass::removeChangeListener (SeqPolyChange_Listener* l) { removeFrom (changeListeners, l); }

//==============================================================================
SeqSteps SeqPolyClass::readSteps() const
{
    if (bank == nullptr)
        return {};

    if (bufferLock == nullptr)
        return SeqSteps (bank->editBuffer);

    // The copy is made while the lock is held, so another thread cannot replace the buffer halfway
    // through it.
    const juce::ScopedLock sl (*bufferLock);
    return SeqSteps (bank->editBuffer);
}

juce::uint32 SeqPolyClass::programLoads() const noexcept
{
    // Returns 0 without a bank, so a drag started then sees no load.
    return bank != nullptr ? bank->editBufferLoads() : 0;
}

void SeqPolyClass::writeByte (int index, int value)
{
    if (bank == nullptr || index < SeqSteps::firstByte || index > SeqSteps::lastByte)
        return;

    if (bufferLock == nullptr)
    {
        // Only the low eight bits are kept: 300 is stored as 44.
        bank->editBuffer[index] = (juce::uint8) (value & 0xFF);
        return;
    }

    const juce::ScopedLock sl (*bufferLock);
    bank->editBuffer[index] = (juce::uint8) (value & 0xFF);
}

void SeqPolyClass::report (int parIndex, int value)
{
    callEach (changeListeners, [=] (SeqPolyChange_Listener& l) { l.SEQUENCER_CHANGE (parIndex, value, true, false); });
}

void SeqPolyClass::applyEdit (const SeqEdit& edit)
{
    // The write comes first, so a change listener that reads the edit buffer during a report
    // already finds the new byte.
    if (edit.writeIndex >= 0)
        writeByte (edit.writeIndex, edit.writeValue);

    for (int i = 0; i < edit.numReports; ++i)
        report (edit.reports[(size_t) i].parIndex, edit.reports[(size_t) i].value);
}

void SeqPolyClass::callTrackChanged (int mode, int track)
{
    callEach (trackListeners, [=] (SeqTrack_Listener& l) { l.Track_Changed (mode, track); });
}

void SeqPolyClass::callReceiveBuffer()
{
    callEach (engineListeners, [] (SeqPolyClass_Listener& l) { l.ReceiveBuffer(); });
}
