#include "engine/Bank_Program.h"
#include "engine/MidiCntrState.h"
#include "engine/ProcessorAccess.h"
#include "library/LibClass.h"
#include "library/Lib_Manager_Comp.h"
#include "library/Plugin_Bank.h"
#include "tools/gallery/GalleryScale.h"

namespace
{
// The library window's content as it opens, on the PRESET BANK page with the set-current
// dialog over it, at its opening size; and the page itself at a smaller size.
GalleryRegistration managerWindow ("library_ManagerWindow", [] (GallerySheet& sheet, GalleryContext& context)
{
    for (auto size : { juce::Point<int> (Lib_Manager_Comp::defaultWidth, Lib_Manager_Comp::defaultHeight),
                       juce::Point<int> (700, 500) })
    {
        const bool opening = size.x == Lib_Manager_Comp::defaultWidth;
        for (float scale : galleryScales)
        {
            Lib_Manager_Comp content (context.processor);
            content.setSize (size.x, size.y);
            if (opening)
                content.presetPage->Function_SetCurrent();
            addAtScale (sheet, scale, "PRESET BANK page" + juce::String (opening ? " as it opens, " : ", ")
                                          + juce::String (size.x) + " x " + juce::String (size.y), content);
        }
        sheet.newRow();
    }

    // The LIBRARY page with 30 factory programs, one category chosen and a row selected, at the
    // window's one size: its layout is fixed.
    auto& engine = context.processor.getEngine();
    juce::MemoryBlock records;
    {
        const juce::ScopedLock sl (engine.engineLock);
        for (int i = 0; i < 30; ++i)
            records.append (engine.synthBanks[16 + i / 16]->GetDataM (i % 16).getData(), 4096);
    }
    for (float scale : galleryScales)
    {
        Lib_Manager_Comp content (context.processor);
        content.setSize (Lib_Manager_Comp::defaultWidth, Lib_Manager_Comp::defaultHeight);
        content.Show_LIB();
        auto& page = *content.libraryPage;
        page.list->libraryRecords.clear();
        page.list->libraryRecords.append (records.getData(), records.getSize());
        page.Action_CatCon (page.list->libraryRecords.categoryOf (0));
        page.list->Value_Changed (1);
        addAtScale (sheet, scale, "LIBRARY page, a category chosen", content);
    }
});
} // namespace
