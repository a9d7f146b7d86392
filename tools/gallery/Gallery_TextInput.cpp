#include "kit/TextInputCont.h"
#include "tools/gallery/GallerySheet.h"

namespace
{
GalleryRegistration textInput ("kit_TextInputDialog", [] (GallerySheet& sheet, GalleryContext&)
{
    struct Layout
    {
        const char* caption;
        const char* title;
        const char* text;
        const char* no;
        int category;
    };
    const Layout layouts[] = {
        { "name, OK and Cancel", "Rename Program", "Warm Brass", "", -1 },
        { "question with NO", "Replace the program in the library?", "Warm Brass", "NO", -1 },
        { "name with category", "Store Program", "Warm Brass", "", 13 },
    };

    for (float scale : { 1.0f, 0.75f })
    {
        for (const auto& l : layouts)
        {
            TextInputCont dialog;
            dialog.showTextInp (l.title, l.text, "Cancel", "OK", l.no, l.category, 1, 0);
            const auto caption = juce::String (l.caption) + " at " + juce::String (scale, 2);
            sheet.addImage (caption, dialog.createComponentSnapshot (dialog.getLocalBounds(), true, scale));
        }
        sheet.newRow();
    }
});
} // namespace
