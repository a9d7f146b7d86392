/*
 * Registers a gallery sheet that snapshots the search container at 1.0 and 0.75 scale, once just
 * opened and once after typing Alt+b, Alt+r and Down, with one row per scale.
 */
#include "engine/Bank_Program.h"
#include "engine/MidiCntrState.h"
#include "engine/ProcessorAccess.h"
#include "main/ContainerClass.h"
#include "tools/gallery/GallerySheet.h"

namespace
{
GalleryRegistration programSearch ("main_ProgramSearch", [] (GallerySheet& sheet, GalleryContext& context)
{
    for (float scale : { 1.0f, 0.75f })
    {
        for (const char* typed : { "", "br" })
        {
            // A new container for each shot, so keys typed for one snapshot never carry into the
            // next.
            ContainerClass search (context.processor);
            search.setBounds (0, 0, 1000, 640);
            // Each character is sent as a keypress with the Alt modifier held; the empty string
            // sends none, so the first shot shows the container untouched.
            for (auto* c = typed; *c != 0; ++c)
                search.keyPressed (juce::KeyPress (*c, juce::ModifierKeys::altModifier, 0));
            if (juce::String (typed).isNotEmpty())
                search.keyPressed (juce::KeyPress (juce::KeyPress::downKey));

            const auto caption = (juce::String (typed).isEmpty() ? juce::String ("just opened") : "Alt + b, r, Down")
                               + " at " + juce::String (scale, 2);
            sheet.addImage (caption, search.createComponentSnapshot (search.getLocalBounds(), true, scale));
        }
        sheet.newRow();
    }
});
} // namespace
