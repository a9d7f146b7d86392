/*
 * Registers a sheet of voice-parameter controls, each shown at its minimum, middle and maximum
 * value and at scales 1 and 0.75. For each value, writeValue first stores it in the preset bank's
 * edit buffer under the engine lock. A fresh HdsCont is then configured from the processor's
 * descriptor table for that parameter and placed on a dark Backdrop. Skin images are loaded once
 * before any control is built. The edit buffer keeps whatever was written last.
 */
#include "engine/Bank_Program.h"
#include "engine/MidiCntrState.h"
#include "engine/ProcessorAccess.h"
#include "kit/HdsCont.h"
#include "tools/gallery/GallerySheet.h"

namespace
{
// Writes a voice parameter into the edit buffer as the processor stores it.
void writeValue (MidiCntrState& engine, int p, int value)
{
    // The edit buffer is shared with the processor, so it is written only under engineLock.
    const juce::ScopedLock sl (engine.engineLock);
    auto* image = engine.presetBank->editBuffer;
    image[p] = (juce::uint8) (value & 0xFF);
    // The low byte always goes at p; for 2 and 3 the high byte sits two places on (p = 3 uses
    // bytes 3 and 5), and for 27 it goes at 28.
    if (p == 2 || p == 3)
        image[p + 2] = (juce::uint8) ((value >> 8) & 0xFF);
    else if (p == 27)
        image[28] = (juce::uint8) ((value >> 8) & 0xFF);
}

// A dark stand-in for the section artwork behind a control.
struct Backdrop : juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff1b1c1e)); }
};

void addControl (GallerySheet& sheet, ProcessorAccess& processor, int p, bool nameOnArtwork, const char* what)
{
    const auto& t = processor.getDescriptors();
    const int maximum = (int) processor.descriptorMax (p);
    const int minimum = t.minValue[p];
    // The middle uses integer division: a minimum of 0 and a maximum of 127 give 63.
    const int values[] = { minimum, (minimum + maximum) / 2, maximum };

    for (const float scale : { 1.0f, 0.75f })
    {
        for (const int value : values)
        {
            writeValue (processor.getEngine(), p, value);
            Backdrop backdrop;
            HdsCont control (&processor);
            control.parameterIndex = p;
            control.groupId = t.groupId[p];
            control.panelId = t.panelId[p];
            control.nominalWidth = t.width[p];
            control.nominalHeight = t.height[p];
            control.controlType = t.controlStyle[p];
            control.captionType = t.captionType[p];
            control.nameOnArtwork = nameOnArtwork;
            control.scale = scale;
            // Scaled sizes truncate; for example, a width of 45 at 0.75 gives 33.
            const int w = (int) ((float) t.width[p] * scale), h = (int) ((float) t.height[p] * scale);
            control.setBounds (4, 4, w, h);
            // The backdrop leaves a 4-pixel margin on each side of the control.
            backdrop.setSize (w + 8, h + 8);
            backdrop.addAndMakeVisible (control);
            sheet.add (juce::String (what) + " " + juce::String (p) + " = " + juce::String (value)
                           + (scale < 1.0f ? " @0.75" : ""),
                       backdrop);
        }
    }
    sheet.newRow();
}

GalleryRegistration voiceControls ("kit_HdsCont", [] (GallerySheet& sheet, GalleryContext& context)
{
    auto& processor = context.processor;
    // Editor images are loaded before any control that may paint with them is built.
    processor.getEngine().skinImages.loadEditorImages();

    struct Shown { int p; bool nameOnArtwork; const char* what; };
    const Shown shown[] = {
        { 23, true, "knob" },
        { 2, true, "pitch knob" },
        { 27, true, "cutoff" },
        { 47, false, "fx knob, own name" },
        { 0, true, "octave" },
        { 220, true, "arp octave" },
        { 221, true, "arp repeat" },
        { 67, true, "LFO shape" },
        { 107, true, "env routing" },
        { 10, true, "switch" },
        { 45, false, "fx on, own name" },
        { 19, true, "value box" },
        { 71, true, "value box" },
    };
    for (const auto& s : shown)
        addControl (sheet, processor, s.p, s.nameOnArtwork, s.what);
});
} // namespace
