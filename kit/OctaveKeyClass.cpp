/*
 * Lets the user pick where the on-screen piano starts: a press or drag converts x to a note with
 * noteAt, snaps it to an octave's C within 0-72, repaints, and stores it in the engine's base-note
 * settings byte. paint draws the strip picture at the current scale and darkens the parts left of
 * baseNote and from baseNote plus keyCount onward, so scale and keyCount must be set by the owner
 * for the shading to match the piano.
 */
#include "kit/OctaveKeyClass.h"

#include "engine/MidiCntrState.h"
#include "engine/HdsResor.h"

#include <cmath>

OctaveKeyClass::OctaveKeyClass (MidiCntrState& e) : engine (e)
{
    setOpaque (true);
    stripImage = HdsResor::loadResource ("resource_OctaveKeyClass_uOct127_png", imageWidth, imageHeight);
    setSize (imageWidth, imageHeight);
    setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
}

OctaveKeyClass::~OctaveKeyClass() = default;

int OctaveKeyClass::snapBaseNote (int note) noexcept
{
    if (note <= 0)
        return 0;
    // 50 snaps to 48, 100 to 72, and any negative note to 0.
    return juce::jmin (highestBase, note - note % 12);
}

int OctaveKeyClass::noteAt (float x, float s) noexcept
{
    // A scale of zero or less would divide by zero, so it gives note 0.
    if (s <= 0.0f)
        return 0;

    // Position in white keys; the strip image's left margin is 25 units of the scale.
    float f = (x / s - 25.0f * s) / 3.573f;
    // The count is split into whole octaves of 7 white keys; the table's step and 5 per octave are
    // then added, so a full octave of 7 white keys comes to 12 notes.
    const int octave = (int) (f / 7.0f);
    const int white = (int) (f - 7.0f * (float) octave);
    static const int semitoneStep[7] = { 0, 1, 2, 2, 3, 4, 5 };
    f += (float) (white >= 0 && white < 7 ? semitoneStep[white] : 0);
    return (int) (5.0f * (float) octave + f);
}

int OctaveKeyClass::imageX (int note) noexcept
{
    static const int offsets[12] = { 0, 4, 6, 9, 10, 11, 14, 16, 20, 22, 23, 26 };
    if (note < 0)
        return 0;
    // Note 24 lies two octaves in, at x 50.
    return 25 * (note / 12) + offsets[note % 12];
}

juce::Rectangle<int> OctaveKeyClass::shadeLeft (int base, float s) noexcept
{
    return { 0, 0, (int) ((float) imageX (base) * s), (int) (imageHeight * s) };
}

juce::Rectangle<int> OctaveKeyClass::shadeRight (int base, int keys, float s) noexcept
{
    // With base 72 and 65 keys the top is note 137, at x 286, past the 269-pixel picture, so
    // nothing on the right is shaded.
    const int right = juce::jmax (0, (int) ((float) imageX (base + keys) * s));
    return { right, 0, juce::roundToInt (270.0f * s), (int) (imageHeight * s) };
}

void OctaveKeyClass::setBaseNote (int note)
{
    baseNote = snapBaseNote (note);
    repaint();
}

void OctaveKeyClass::mouseDown (const juce::MouseEvent& e) { pick (e); }
void OctaveKeyClass::mouseDrag (const juce::MouseEvent& e) { pick (e); }

void OctaveKeyClass::pick (const juce::MouseEvent& e)
{
    // Positions outside the strip are ignored, so dragging past an end keeps the last base note.
    if (e.x < 0 || e.x > getWidth())
        return;
    setBaseNote (noteAt ((float) e.x, scale));
    // Stored as the snapped value, so the byte always holds 0-72.
    engine.setSettingsByte (MidiCntrState::settingsKeyBaseNoteByte, (juce::uint8) baseNote);
}

void OctaveKeyClass::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::black);
    g.drawImage (stripImage, 0, 0, (int) (imageWidth * scale), (int) (imageHeight * scale),
                 0, 0, stripImage.getWidth(), stripImage.getHeight());
    g.setColour (juce::Colour (0x66000000u));
    g.fillRect (shadeRight (baseNote, keyCount, scale));
    g.fillRect (shadeLeft (baseNote, scale));
}
