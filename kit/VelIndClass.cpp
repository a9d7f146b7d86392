/*
 * Shows and edits the fixed note velocity as a vertical bar. setValue and drags both go through
 * store, which keeps the value, writes it to the engine's settings byte and repaints the bar area,
 * while paint only reads the kept value. A drag edits only when its press began left of x 40
 * (scaled).
 */
#include "kit/VelIndClass.h"

#include "engine/MidiCntrState.h"
#include "engine/HdsResor.h"
#include "kit/SkinFonts.h"

VelIndClass::VelIndClass (MidiCntrState& e) : engine (e)
{
    labelImage = HdsResor::loadResource ("resource_VelIndClass_lab_png", 27, 13);
    setSize (70, 118);
}

VelIndClass::~VelIndClass() = default;

juce::Rectangle<int> VelIndClass::barArea() const noexcept
{
    return { 0, (int) (16 * scale), (int) (60 * scale), (int) (102 * scale) };
}

void VelIndClass::setValue (int v)
{
    store (juce::jmax (0, v));
}

void VelIndClass::store (int v)
{
    // The value starts at -1, so the first setValue, even of 0, is always stored and written.
    if (v == value)
        return;
    value = v;
    engine.setSettingsByte (MidiCntrState::settingsKeyVelocityByte, (juce::uint8) v);
    repaint (barArea());
}

void VelIndClass::mouseDown (const juce::MouseEvent& e)
{
    // Decided once per press: at scale 1 a press at x 30 drags, while one at x 50 makes every
    // later drag of that press do nothing.
    dragging = (float) e.x < 40.0f * scale;
}

void VelIndClass::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging)
        store (valueAtY (e.y));
}

void VelIndClass::paint (juce::Graphics& g)
{
    const float s = scale;
    g.setColour (juce::Colours::black);
    g.drawImage (labelImage, (int) (26 * s), (int) (16 * s), (int) (27 * s), (int) (13 * s),
                 0, 0, labelImage.getWidth(), labelImage.getHeight());

    const juce::Rectangle<float> bar (0.0f, 16.0f * s, 15.0f * s, 103.0f * s);
    const int v = juce::jlimit (0, 127, value);
    g.setColour (juce::Colour (0x66374C53u));
    g.fillRoundedRectangle (bar, 3.0f * s);
    g.setColour (juce::Colour (0xFF101010u));
    // The dark cover grows from the top with the velocity still missing. At scale 1, v 64 covers
    // 63 x 103 / 127, about 51 of the 103 pixels, and v 127 covers none.
    g.fillRoundedRectangle (bar.withHeight ((float) (127 - v) * 103.0f * s / 127.0f), 3.0f * s);
    g.setColour (juce::Colour (0xFF4D5051u));
    g.drawRoundedRectangle (bar, 3.0f * s, 1.6f * s);

    g.setColour (juce::Colour (0xFF76BDD2u));
    g.setFont (SkinFonts::font ("Arial", 11.0f * s));
    g.drawText (juce::String (value), juce::Rectangle<float> (26.0f * s, 16.0f * s, 25.0f * s, 13.0f * s),
                juce::Justification::centred, false);

    g.setColour (juce::Colours::white);
    g.setFont (SkinFonts::font ("Arial", 10.0f * s));
    g.drawText ("Note Velocity", juce::Rectangle<float> (0.0f, 0.0f, 80.0f * s, 13.0f * s),
                juce::Justification::centredLeft, true);
}
