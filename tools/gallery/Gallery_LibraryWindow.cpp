#include "engine/ProcessorAccess.h"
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
});
} // namespace
