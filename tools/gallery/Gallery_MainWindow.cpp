#include "engine/MidiCntrState.h"
#include "engine/ProcessorAccess.h"
#include "main/EditorPanel.h"
#include "main/MainComp.h"
#include "tools/gallery/GallerySheet.h"

namespace
{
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
            main.Constuct();
            engine.editorBuilt = true;
            main.hide_About();
            main.setSize (1200, 712);
            main.CornerActH (322, scale.corner);
            main.frontPanel->scrollBar.dispatchPendingMessages(); // the sections follow the bar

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
} // namespace
