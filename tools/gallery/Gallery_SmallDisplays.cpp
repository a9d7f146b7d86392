/*
 * Registers a sheet that, for each gallery scale, shows the seven-segment display for two bank and
 * program selections, then a label, a rename backdrop holding a button, and a progress overlay.
 * The bank and program are written into the engine under its lock before each display is built.
 * Once every scale has been shown, they are reset to bank 0, program 0.
 */
#include "engine/MidiCntrState.h"
#include "engine/ProcessorAccess.h"
#include "kit/HdsBut.h"
#include "kit/HdsLabel.h"
#include "kit/ProgBar.h"
#include "kit/RenameCnt.h"
#include "kit/SevenSeg.h"
#include "tools/gallery/GalleryScale.h"

namespace
{
GalleryRegistration smallDisplays ("kit_SmallDisplays", [] (GallerySheet& sheet, GalleryContext& context)
{
    auto& engine = context.processor.getEngine();
    struct Shown { int bank, program; const char* name; };
    for (float scale : galleryScales)
    {
        // The name of each pair is only the caption; the display is given the bank and program
        // numbers.
        for (const Shown& s : { Shown { 2, 4, "user 3, 05" }, Shown { 25, 11, "factory A, 12" } })
        {
            {
                // The lock is held only while the two fields are written and is released before
                // the display is constructed.
                const juce::ScopedLock sl (engine.engineLock);
                engine.currentBank = s.bank;
                engine.currentProgram = s.program;
            }
            SevenSeg display (&context.processor);
            display.scale = scale;
            // This display is sized by the scale itself and added unscaled, rather than through
            // addAtScale; for example, a scale of 0.75 gives 60 x 30.
            display.setSize ((int) (80 * scale), (int) (40 * scale));
            sheet.add (juce::String (scale, 2) + "  " + s.name, display);
        }
        HdsLabel channel;
        channel.fontName = "Arial";
        channel.fontHeight = 12.0f;
        channel.textColour = juce::Colour (0xffffffff);
        channel.justification = juce::Justification::centred;
        channel.background = 2;
        channel.fillColour = juce::Colour (0xff000000);
        channel.outlineColour = juce::Colour (0xff9f9f9f);
        channel.setText ("CH 1");
        channel.setSize (70, 16);
        addAtScale (sheet, scale, "label", channel);

        RenameCnt rename;
        rename.setSize (200, 40);
        // The button is created on the heap and placed inside the backdrop at 120, 11 with a size
        // of 70 x 18.
        auto* inner = new HdsBut ("RENAME", 5);
        inner->InitializeMe (120, 11, 70, 18);
        rename.addAndMakeVisible (inner);
        addAtScale (sheet, scale, "rename backdrop", rename);
        sheet.newRow();

        ProgBar overlay (640, 160);
        overlay.ValuePBChanged (18, 7);
        addAtScale (sheet, scale, "transfer half-way", overlay);
        sheet.newRow();
    }
    // Puts the engine back on bank 0, program 0, so the sheets that follow do not start from the
    // last selection shown here.
    const juce::ScopedLock sl (engine.engineLock);
    engine.currentBank = 0;
    engine.currentProgram = 0;
});
} // namespace
