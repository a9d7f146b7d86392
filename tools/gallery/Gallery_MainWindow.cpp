#include "engine/MidiCntrState.h"
#include "engine/ProcessorAccess.h"
#include "main/EditorPanel.h"
#include "main/MIDI_Setup.h"
#include "main/MainComp.h"
#include "tools/gallery/GalleryScale.h"

namespace
{
// A main window built as the editor builds it, its panel sized by a release of the zoom grip.
void buildAt (MainComp& main, MidiCntrState& engine, int width, int corner)
{
    main.Constuct();
    engine.editorBuilt = true;
    main.hide_About();
    main.setSize (width, 712);
    main.CornerActH (322, corner);
    main.frontPanel->scrollBar.dispatchPendingMessages(); // the sections follow the bar
}

// The main window as the editor shows it: the front panel with the keyboard under it, the bank
// browser in its place, and the about panel over it; at panel scales 1 and 0.75.
GalleryRegistration mainWindow ("main_MainWindow", [] (GallerySheet& sheet, GalleryContext& context)
{
    auto& engine = context.processor.getEngine();
    const bool keyboardWas = engine.keyboardShown;
    engine.keyboardShown = true;

    struct View { const char* name; int corner; };
    for (const auto& scale : { View { "scale 1", 579 }, View { "scale 0.75", 415 } })
    {
        for (int view = 0; view < 3; ++view)
        {
            MainComp main (context.processor);
            buildAt (main, engine, 1200, scale.corner);

            const char* names[] = { "front panel and keyboard", "bank browser", "about panel" };
            if (view == 1)
                main.show_Banks();
            if (view == 2)
                main.show_About (0);

            sheet.add (juce::String (names[view]) + " @ " + scale.name, main);
            sheet.newRow();
        }
    }

    engine.keyboardShown = keyboardWas;
});

// The smallest panel (43 %, a 278-pixel window) and the overlays that grow it until they show
// whole: the bank browser, the write window, the globals window over the MIDI setup panel.
GalleryRegistration smallPanel ("main_SmallPanel", [] (GallerySheet& sheet, GalleryContext& context)
{
    auto& engine = context.processor.getEngine();
    const bool keyboardWas = engine.keyboardShown;
    engine.keyboardShown = false;

    const char* names[] = { "front panel", "bank browser", "write window", "globals window" };
    for (float scale : galleryScales)
    {
        for (int view = 0; view < 4; ++view)
        {
            MainComp main (context.processor);
            buildAt (main, engine, 1000, 200);

            if (view == 1)
                main.show_Banks();
            if (view == 2)
                main.show_Write();
            if (view == 3)
            {
                main.show_MIDI();
                if (main.midiSetup != nullptr)
                    main.midiSetup->show_Globals();
            }

            addAtScale (sheet, scale, juce::String (names[view]) + " @ 43 %, " + juce::String (main.getHeight()) + " px", main);
        }
        sheet.newRow();
    }

    engine.keyboardShown = keyboardWas;
});
} // namespace
