/*
 * Registers a sheet of the program display, showing three programs at scales 1 and 0.75; the last
 * one has a name and category longer than the others. Each tile is captioned with the bank number
 * text the display produces from Set_LCD.
 */
#include "engine/ProcessorAccess.h"
#include "kit/LCD_Comp.h"
#include "tools/gallery/GallerySheet.h"

namespace
{
GalleryRegistration programDisplay ("kit_ProgramDisplay", [] (GallerySheet& sheet, GalleryContext& context)
{
    struct Shown { int bank, program; const char* name; const char* category; };
    const Shown programs[] = {
        { 0, 0, "Basic Program", "BASS" },
        { 20, 11, "Factory Strings Ensemble", "STRINGS" },
        { 31, 15, "A Name Much Longer Than Fits", "SOUND EFFECTS" },
    };
    for (float scale : { 1.0f, 0.75f })
    {
        for (const auto& p : programs)
        {
            LCD_Comp display (&context.processor, true);
            display.scale = scale;
            // The size is the display's fixed constants times the scale, truncated to int.
            display.setSize ((int) (LCD_Comp::displayWidth * scale), (int) (LCD_Comp::displayHeight * scale));
            // The last two arguments are passed as default-constructed values.
            display.Set_LCD (p.bank, p.program, 0, p.name, p.category, {}, {});
            sheet.add (juce::String (scale, 2) + "  " + display.bankNumberText, display);
        }
        sheet.newRow();
    }
});
} // namespace
