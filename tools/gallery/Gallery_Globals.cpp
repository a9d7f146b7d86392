/*
 * Fills the first 18 bytes of the engine's globals block with fixed non-zero values under the
 * engine lock. Then it builds the globals window with its controls at 760 x 400 and renders it
 * once.
 */
#include "engine/MidiCntrState.h"
#include "engine/ProcessorAccess.h"
#include "main/Global_Container.h"
#include "tools/gallery/GallerySheet.h"

namespace
{
GalleryRegistration globalsWindow ("main_GlobalsWindow", [] (GallerySheet& sheet, GalleryContext& context)
{
    auto& engine = context.processor.getEngine();
    {
        // Values away from zero, so knobs and value boxes show something.
        const juce::ScopedLock sl (engine.engineLock);
        const int values[] = { 14, 62, 3, 1, 1, 2, 2, 1, 0, 2, 1, 1, 2, 0, 3, 1, 0, 5 };
        for (int i = 0; i < (int) std::size (values); ++i)
            engine.globalsBlock[(size_t) i] = (char) values[i];
    }
    Global_Container window (engine);
    window.createControls();
    window.setSize (760, 400);
    sheet.add ("globals window", window);
});
} // namespace
