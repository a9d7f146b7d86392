/*
 * Registers a sheet of the text input dialog in four layouts at 1.0 and 0.75 scale, building a
 * fresh dialog for every snapshot.
 */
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
        bool message; // no text field, a single button
    };
    // Only the store layout passes a category, 13; the others pass -1. The message layout has an
    // empty text and uses its no label as the only button label.
    const Layout layouts[] = {
        { "name, OK and Cancel", "Rename Program", "Warm Brass", "", -1, false },
        { "question with NO", "Replace the program in the library?", "Warm Brass", "NO", -1, false },
        { "name with category", "Store Program", "Warm Brass", "", 13, false },
        { "long message", "default_Lib.ride5_lib cannot be read. It is left untouched; this session's library "
                          "will be saved as default_Lib-kept-20261214-093000.ride5_lib.", "", "OK", -1, true },
    };

    for (float scale : { 1.0f, 0.75f })
    {
        for (const auto& l : layouts)
        {
            TextInputCont dialog;
            // For the message layout the editor is hidden before showTextInp runs, and the text,
            // Cancel and OK arguments are passed empty, so only the no label ("OK") is given.
            dialog.editor->setVisible (! l.message);
            if (l.message)
                dialog.showTextInp (l.title, {}, {}, {}, l.no, l.category, 1, 0);
            else
                dialog.showTextInp (l.title, l.text, "Cancel", "OK", l.no, l.category, 1, 0);
            const auto caption = juce::String (l.caption) + " at " + juce::String (scale, 2);
            // The snapshot is taken at the requested scale directly rather than through
            // addAtScale, in the same way as the search sheet.
            sheet.addImage (caption, dialog.createComponentSnapshot (dialog.getLocalBounds(), true, scale));
        }
        sheet.newRow();
    }
});
} // namespace
