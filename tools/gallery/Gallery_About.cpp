/*
 * Renders the about panel laid out for a large and a small size, one tile each, so both layouts
 * can be compared side by side.
 */
#include "main/AboutPanel.h"
#include "tools/gallery/GallerySheet.h"

namespace
{
GalleryRegistration aboutPanel ("main_AboutPanel", [] (GallerySheet& sheet, GalleryContext&)
{
    for (auto size : { juce::Point<int> (1000, 700), juce::Point<int> (520, 400) })
    {
        AboutPanel panel;
        panel.placeIn (size.x, size.y);
        sheet.add ("about panel in " + juce::String (size.x) + " x " + juce::String (size.y), panel);
    }
});
} // namespace
