#include "engine/ProcessorAccess.h"
#include "main/MIDI_Setup.h"
#include "main/MainComp.h"
#include "tools/gallery/GallerySheet.h"
#include "tools/gallery/GalleryScale.h"

namespace
{
// The MIDI setup panel over the main window, then with its globals window open.
GalleryRegistration midiSetupPanel ("main_MidiSetup", [] (GallerySheet& sheet, GalleryContext& context)
{
    for (bool globals : { false, true })
    {
        MainComp main (context.processor);
        main.Constuct();
        main.show_MIDI();
        if (main.midiSetup == nullptr)
            return;
        main.setSize (1000, MainComp::maxHeight); // the tallest window, so the globals window fits
        main.midiSetup->setBounds (main.getLocalBounds());
        if (globals)
            main.midiSetup->show_Globals();

        for (float scale : galleryScales)
            addAtScale (sheet, scale, globals ? "MIDI setup with the globals window" : "MIDI setup over the main window", main);
        sheet.newRow();

        main.midiSetup.reset(); // closing the gallery writes no ports file
    }
});
} // namespace
