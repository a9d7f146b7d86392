#include "engine/Bank_Program.h"
#include "engine/MidiCntrState.h"
#include "engine/ProcessorAccess.h"
#include "kit/LCD_Comp.h"
#include "main/MainComp.h"
#include "main/WriteSnd.h"
#include "tools/gallery/GalleryScale.h"

namespace
{
// The write window over the main window, as WRITE opens it, and with its name editor open.
GalleryRegistration writeWindow ("main_WriteWindow", [] (GallerySheet& sheet, GalleryContext& context)
{
    auto& engine = context.processor.getEngine();
    {
        const juce::ScopedLock sl (engine.engineLock);
        engine.currentBank = 3;
        engine.currentProgram = 11;
        const juce::String name ("Glass Pad Twenty Chr");
        for (int i = 0; i < 20; ++i)
            engine.presetBank->editBuffer[195 + i] = (juce::uint8) name[i];
        engine.presetBank->editBuffer[215] = 2;
    }

    for (bool renaming : { false, true })
    {
        for (float scale : galleryScales)
        {
            MainComp main (context.processor);
            main.Constuct();
            main.setSize (1000, 560);
            main.show_Write();
            if (main.writeWindow == nullptr)
                return;
            main.writeWindow->SetPosition (main.getWidth(), main.getHeight() - 44);
            if (renaming)
                main.writeWindow->ChangeName (main.writeWindow->display->nameText);

            addAtScale (sheet, scale, renaming ? "write window, renaming" : "write window", main);
            main.hide_Write();
        }
        sheet.newRow();
    }
});
} // namespace
