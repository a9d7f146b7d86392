#include "engine/Bank_Program.h"
#include "engine/DUV_Program.h"
#include "engine/MidiCntrState.h"
#include "engine/ProcessorAccess.h"
#include "library/Plugin_Bank.h"
#include "library/Plugin_File.h"
#include "tools/gallery/GalleryScale.h"

namespace
{
// The PRESET BANK page as the library window shows it (1000 x 528): the slots scrolled, the
// host's program highlighted, then the rename and set-current dialogs over it. A few slots get
// names a user would give them, one a category byte out of range; the processor's state is put
// back afterwards, since the other sheets share it.
GalleryRegistration presetBank ("library_PresetBank", [] (GallerySheet& sheet, GalleryContext& context)
{
    auto& host = context.processor.getAudioProcessor();
    juce::MemoryBlock saved;
    host.getStateInformation (saved);

    auto& engine = context.processor.getEngine();
    {
        const struct { int slot; const char* name; int category; } named[] = {
            { 41, "Warm Strings", 4 }, { 42, "Glass Bells", 19 }, { 43, "Sub Rumble", 12 },
            { 44, "Odd One", 40 }, { 45, "Night Drive Lead", 6 }, { 46, "", 0 },
        };
        const juce::ScopedLock sl (engine.engineLock);
        for (const auto& n : named)
        {
            engine.presetBank->set_ProgramName (n.slot, n.name);
            engine.presetBank->WriteByte (n.slot * Bank_Program::programSize + DUV_Program::categoryOffset, (juce::uint8) n.category);
        }
    }
    host.setCurrentProgram (45);

    using Open = void (*) (Plugin_Bank&);
    const std::pair<const char*, Open> states[] = {
        { "slots 41-55, the host's program 46 highlighted", [] (Plugin_Bank&) {} },
        { "RENAME on slot 46", [] (Plugin_Bank& page) { page.Function_Rename(); } },
        { "SET CURRENT", [] (Plugin_Bank& page) { page.Function_SetCurrent(); } },
    };
    for (const auto& [caption, open] : states)
    {
        for (float scale : galleryScales)
        {
            Plugin_Bank page (context.processor);
            page.setBounds (0, 0, 1000, 528);
            page.list->followPreset (45);
            page.list->scrollTo (40);
            page.Keep_Status();
            open (page);
            addAtScale (sheet, scale, caption, page);
        }
        sheet.newRow();
    }

    host.setStateInformation (saved.getData(), (int) saved.getSize());
});
} // namespace
