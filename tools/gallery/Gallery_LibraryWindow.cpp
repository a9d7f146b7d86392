#include "engine/ProcessorAccess.h"
#include "library/Lib_Manager_Comp.h"
#include "tools/gallery/GalleryScale.h"

namespace
{
// The library window's content as it opens, on the PRESET BANK page, at its opening size and a
// smaller one.
GalleryRegistration managerWindow ("library_ManagerWindow", [] (GallerySheet& sheet, GalleryContext& context)
{
    for (auto size : { juce::Point<int> (Lib_Manager_Comp::defaultWidth, Lib_Manager_Comp::defaultHeight),
                       juce::Point<int> (700, 500) })
    {
        for (float scale : galleryScales)
        {
            Lib_Manager_Comp content (context.processor);
            content.setSize (size.x, size.y);
            addAtScale (sheet, scale, "PRESET BANK page, " + juce::String (size.x) + " x " + juce::String (size.y), content);
        }
        sheet.newRow();
    }
});
} // namespace
