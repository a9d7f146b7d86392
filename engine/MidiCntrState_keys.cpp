/*
 * Lets the computer keyboard play the synthesizer: twelve letters strike one octave above a stored
 * base note, and other keys step velocity and octave or silence everything. Set_Note_On records
 * each note twice: keyNoteHeld marks every sounding MIDI note, and keyStruckNote remembers which
 * note each letter struck. KeyStateChanged polls the letters and sends the note off for one that
 * was let go, so a note ends with the letter that started it even after an octave change.
 */
#include "engine/MidiCntrState.h"

#include "engine/GuiEvent.h"
#include "engine/paramClass.h"

namespace
{
constexpr int noteNameCaption = 13;
constexpr int allNotesOffKey = 64; // Space, as the callers pass it

// The letters of one chromatic octave, by semitone offset above the base note.
constexpr char noteLetters[12] = { 'z', 's', 'x', 'd', 'c', 'v', 'g', 'b', 'h', 'n', 'j', 'm' };

int offsetOfKey (int key) noexcept
{
    for (int i = 0; i < 12; ++i)
        if (key == noteLetters[i])
            return i;
    return -1;
}
} // namespace

bool MidiCntrState::PlayNoteON (int key)
{
    const int offset = offsetOfKey (key);
    if (offset >= 0)
    {
        Set_Note_On (offset);
        return true;
    }

    switch (key)
    {
        case allNotesOffKey:
            // Unlike releaseKeyboardNotes, this sends a note off for all 128 notes, held or not.
            for (auto& struck : keyStruckNote)
                struck = -1;
            keyNoteHeld.fillWith (0);
            for (int note = 0; note < 128; ++note)
                Send_NoteOff_Message (midiChannel, note);
            return true;

        case 'i':
        case 'u':
        {
            // Read as signed; steps of 5 keep a velocity inside 0-126: 121 goes up to 126, and 126
            // does not move up.
            const int v = (juce::int8) settingsByte (settingsKeyVelocityByte);
            if (key == 'i' && v < 122)
                setSettingsByte (settingsKeyVelocityByte, (juce::uint8) (v + 5));
            else if (key == 'u' && v >= 5)
                setSettingsByte (settingsKeyVelocityByte, (juce::uint8) (v - 5));

            keyStatusText = "Note Velocity: " + juce::String ((int) (juce::int8) settingsByte (settingsKeyVelocityByte));
            Update_GUI (GuiEvent::keyVelocity);
            return true;
        }

        case 'o':
        case 'p':
        {
            const int b = (juce::int8) settingsByte (settingsKeyBaseNoteByte);
            // Octave steps of 12: from 24, 'o' gives 12; the label is base/12 - 2, so 36 shows
            // Octave 1.
            if (key == 'o' && b > 0)
                setSettingsByte (settingsKeyBaseNoteByte, (juce::uint8) (b - 12));
            else if (key == 'p' && b < 115)
                setSettingsByte (settingsKeyBaseNoteByte, (juce::uint8) (b + 12));

            keyStatusText = "Octave " + juce::String ((int) (juce::int8) settingsByte (settingsKeyBaseNoteByte) / 12 - 2);
            Update_GUI (GuiEvent::keyOctave);
            return true;
        }

        default:
            return false;
    }
}

void MidiCntrState::Set_Note_On (int offset)
{
    // The base is signed, so a negative base still gives valid notes for the higher offsets and
    // skips the lower ones.
    const int note = offset + (juce::int8) settingsByte (settingsKeyBaseNoteByte);
    if (note < 0 || note > 127 || keyNoteHeld.getSize() < 128)
        return;

    auto* held = static_cast<juce::uint8*> (keyNoteHeld.getData());

    // A held note is not struck again by key repeat, and a key that still holds the note it
    // struck before an octave change does not strike a second one.
    const bool isKey = offset >= 0 && offset < 12;
    if (held[note] != 0 || (isKey && keyStruckNote[offset] >= 0))
        return;

    // Both records are set before the note on leaves, so KeyStateChanged can always find the note
    // to release.
    held[note] = 1;
    if (isKey)
        keyStruckNote[offset] = note;

    // The raw byte is passed; Send_NoteOn_Message caps it at 127.
    const int velocity = settingsByte (settingsKeyVelocityByte);
    Send_NoteOn_Message (midiChannel, note, velocity);

    keyStatusText = "Play Chn: " + juce::String (midiChannel.load()) + " Key: " + paramClass::ParamCaption (noteNameCaption, note)
                  + " Vel: " + juce::String (velocity);
}

bool MidiCntrState::KeyStateChanged (bool)
{
    if (settingsByte (settingsKeyPlayByte) != 1)
    {
        // Play was switched off behind our back: nothing may keep sounding.
        releaseKeyboardNotes();
        return false;
    }

    keyStatusText.clear();

    if (keyNoteHeld.getSize() < 128)
        return false;

    auto* held = static_cast<juce::uint8*> (keyNoteHeld.getData());

    for (int offset = 0; offset < 12; ++offset)
    {
        const int note = keyStruckNote[offset];
        if (note < 0)
            continue;

        const int letter = noteLetters[offset];
        // A letter counts as down in either case; an injected isKeyDown replaces JUCE's polling
        // when set.
        const bool down = isKeyDown ? (isKeyDown (letter - 32) || isKeyDown (letter))
                                    : (juce::KeyPress::isKeyCurrentlyDown (letter - 32) || juce::KeyPress::isKeyCurrentlyDown (letter));
        if (down)
            continue;

        // A let-go letter forgets its note even when that note is no longer held, so it can strike
        // again.
        keyStruckNote[offset] = -1;

        if (held[note] == 0)
            continue;

        held[note] = 0;
        Send_NoteOff_Message (midiChannel, note);
        // At most one note off per call: any further released letters wait for a later call.
        return true;
    }

    return false;
}

void MidiCntrState::setKeyboardPlay (bool on)
{
    setSettingsByte (settingsKeyPlayByte, on ? 1 : 0);
    if (! on)
        releaseKeyboardNotes();
}

void MidiCntrState::releaseKeyboardNotes()
{
    for (auto& note : keyStruckNote)
        note = -1;

    if (keyNoteHeld.getSize() < 128)
        return;

    auto* held = static_cast<juce::uint8*> (keyNoteHeld.getData());
    for (int note = 0; note < 128; ++note)
    {
        if (held[note] != 0)
        {
            held[note] = 0;
            Send_NoteOff_Message (midiChannel, note);
        }
    }
}
