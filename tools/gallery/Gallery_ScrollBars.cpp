/*
 * Registers a sheet of scroll bars at each gallery scale. It shows the panel's horizontal bar at
 * values 0, 575 and 1150, and iScrollClass bars, horizontal and vertical, at 0, 50 and 100. Only
 * the bars at 50 show an arrow held: the minus arrow on horizontal bars and the plus arrow on
 * vertical bars.
 */
#include "kit/HorScrollClass.h"
#include "kit/iScrollClass.h"
#include "tools/gallery/GalleryScale.h"

namespace
{
GalleryRegistration scrollBars ("kit_ScrollBars", [] (GallerySheet& sheet, GalleryContext&)
{
    for (float scale : galleryScales)
    {
        for (int value : { 0, 575, 1150 })
        {
            HorScrollClass bar;
            bar.setSize (600, 14);
            // The value is set directly; 575 is half of 1150.
            bar.value = value;
            addAtScale (sheet, scale, "panel bar at " + juce::String (value), bar);
        }
        sheet.newRow();
        for (int value : { 0, 50, 100 })
        {
            // The first argument is 1 for the bars captioned horizontal and 0 for those captioned
            // vertical; the second is 100, the top value shown.
            iScrollClass bar (1, 100);
            bar.setFloatBounds ({ 0, 0, 300, 16 });
            bar.SetPosition (value, false);
            bar.minusHeld = value == 50;
            addAtScale (sheet, scale, "horizontal at " + juce::String (value) + (value == 50 ? ", left held" : ""), bar);
        }
        for (int value : { 0, 50, 100 })
        {
            iScrollClass bar (0, 100);
            bar.setFloatBounds ({ 0, 0, 16, 200 });
            bar.SetPosition (value, false);
            bar.plusHeld = value == 50;
            addAtScale (sheet, scale, "vertical " + juce::String (value), bar);
        }
        sheet.newRow();
    }
});
} // namespace
