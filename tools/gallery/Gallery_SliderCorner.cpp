/*
 * Registers a sheet that, at each gallery scale, shows one row of rate sliders at three values and
 * one row of corner buttons at three zoom percents, followed by a narrow corner and a caption tab.
 */
#include "kit/Cap_Class.h"
#include "kit/CorButton.h"
#include "kit/RateSlider.h"
#include "tools/gallery/GalleryScale.h"

namespace
{
GalleryRegistration sliderCorner ("kit_SliderCornerCaption", [] (GallerySheet& sheet, GalleryContext&)
{
    for (float scale : galleryScales)
    {
        for (float value : { 0.0f, 500.0f, 1000.0f })
        {
            RateSlider slider;
            slider.value = value;
            // Only the slider at 1000 is marked as held on its right side, so exactly one of the
            // three shots shows the held look.
            slider.rightHeld = value == 1000.0f;
            addAtScale (sheet, scale, "delay " + RateSlider::valueText (value), slider);
        }
        sheet.newRow();
        for (int percent : { 100, 75, 150 })
        {
            CorButton corner;
            corner.setSize (50, 14);
            corner.zoomPercent = percent;
            addAtScale (sheet, scale, "corner " + CorButton::zoomText (percent), corner);
        }
        CorButton narrow;
        // A square 14 x 14 corner, against the 50-pixel width used for the zoom shots above.
        narrow.setSize (14, 14);
        addAtScale (sheet, scale, "corner, narrow", narrow);
        Cap_Class tab;
        tab.caption = "TRACK 1";
        tab.setSize (120, 24);
        addAtScale (sheet, scale, "caption tab", tab);
        sheet.newRow();
    }
});
} // namespace
