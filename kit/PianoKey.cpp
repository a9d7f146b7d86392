/*
 * Plays one on-screen piano key: NoteON takes a velocity from the press height or a fixed setting,
 * adds the key's index to the base note from the settings record, sends a note-on and remembers
 * the note; NoteOFF sends the note-off for that remembered note. Both change pressed and start a
 * short timer whose callback repaints, and paint picks the pressed or released skin picture.
 */
#include "kit/PianoKey.h"

#include "engine/MidiCntrState.h"

PianoKey::PianoKey (MidiCntrState& e, int k, int i) : kind (k), index (i), engine (e)
{
    setOpaque (true);
}

PianoKey::~PianoKey() = default;

int PianoKey::velocityFor (int kind, int y, int setting) noexcept
{
    // A setting of 6 or more is a fixed velocity, capped at 127.
    if (setting >= 6)
        return juce::jmin (127, setting);
    if (y > 152)
        return -1;

    int h = 0;
    // A white key gives 5 down to y 57 and 60 at y 100; a black key gives 63 at y 50 and 127 from
    // y 101 on.
    if (kind == white)
        h = y < 53 ? 0 : y - 52;
    else
        h = y < 101 ? y : 127;

    int v = (int) (h * 1.27);
    if (v < 6)
        v = 5;
    return juce::jmin (127, v);
}

void PianoKey::NoteON (int y)
{
    // The pressed flag stops a second note-on from the same key before its release.
    if (pressed)
        return;

    // Read as a signed byte, so a setting of 128 or more becomes negative and falls back to the
    // press height.
    const int velocity = velocityFor (kind, y, (juce::int8) engine.settingsByte (MidiCntrState::settingsKeyVelocityByte));
    if (velocity < 0)
        return;

    const int note = (juce::int8) engine.settingsByte (MidiCntrState::settingsKeyBaseNoteByte) + index;
    if (note > 127 || note < 0)
        return;

    engine.Send_NoteOn_Message (engine.midiChannel, note, velocity);
    // Remembered so the release ends this note even if the base note changes while the key is
    // held.
    soundingNote = note;
    pressed = true;
    startTimer (20);
}

void PianoKey::NoteOFF()
{
    if (! pressed)
        return;

    if (soundingNote >= 0 && soundingNote <= 127)
        engine.Send_NoteOff_Message (engine.midiChannel, soundingNote);
    soundingNote = -1;
    pressed = false;
    startTimer (30);
}

void PianoKey::paint (juce::Graphics& g)
{
    const bool isWhite = kind == white;
    const int slot = isWhite ? (pressed ? 12 : 11) : (pressed ? 14 : 13);
    // Native sizes are 25 by 152 for white keys and 16 by 100 for black ones, stretched by scale.
    const int w = isWhite ? 25 : 16, h = isWhite ? 152 : 100;
    const auto& image = engine.skinImages.images[slot];

    g.setColour (juce::Colours::black);
    g.drawImage (image, 0, 0, (int) (w * scale), (int) (h * scale), 0, 0, image.getWidth(), image.getHeight());
}

void PianoKey::timerCallback()
{
    stopTimer();
    repaint();
}
