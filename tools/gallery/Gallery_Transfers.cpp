#include "engine/MidiCntrState.h"
#include "engine/ProcessorAccess.h"
#include "kit/ProgBar.h"
#include "library/Lib_Manager_Comp.h"
#include "main/EditorPanel.h"
#include "main/MainComp.h"
#include "sequencer/editor/SeqEditCon.h"
#include "tools/gallery/GalleryScale.h"

namespace
{
// The main window while bank 5 is being received: the overlay at program 7.
GalleryRegistration transferOverlay ("main_TransferOverlay", [] (GallerySheet& sheet, GalleryContext& context)
{
    auto& engine = context.processor.getEngine();
    engine.skinImages.loadEditorImages();

    MainComp main (context.processor);
    main.Constuct();
    main.setSize (1000, 560);
    // Until the main window lays out its own children, the front panel is placed here.
    if (auto* panel = main.getFrontPanel(); panel != nullptr && panel->getWidth() == 0)
        panel->setBounds (0, 0, main.getWidth(), MainComp::panelUnscaledHeight + MainComp::topBarHeight);
    main.startTransfer (0, 4, 0);

    if (main.progressOverlay != nullptr)
    {
        main.progressOverlay->ValuePBChanged (4, 6);
        for (float scale : galleryScales)
            addAtScale (sheet, scale, "receiving USER 5, program 7", main);
    }

    main.endTransfer();
});

// The sequencer window's frame (its content with the close strip) and the library window's content.
GalleryRegistration windowFrames ("main_WindowFrames", [] (GallerySheet& sheet, GalleryContext& context)
{
    auto& engine = context.processor.getEngine();

    for (float scale : galleryScales)
    {
        SeqEditCon editor (&context.processor, engine, 0);
        addAtScale (sheet, scale, "sequencer window content", editor);
    }
    sheet.newRow();

    for (float scale : galleryScales)
    {
        Lib_Manager_Comp library (context.processor);
        library.setSize (Lib_Manager_Comp::defaultWidth, Lib_Manager_Comp::defaultHeight);
        addAtScale (sheet, scale, "library window content", library);
    }
});
} // namespace
