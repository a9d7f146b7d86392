/*
 * Registers a sheet of the write window over the main window in three states, each shown at every
 * gallery scale. The engine is first set, under its lock, to bank 3, program 11, with a
 * 20-character name written into the edit buffer. Each shot then builds a fresh main component,
 * opens the write window, drives it into its state, captures it and closes it again.
 */
#include "engine/Bank_Program.h"
#include "engine/MidiCntrState.h"
#include "engine/ProcessorAccess.h"
#include "kit/HdsBut.h"
#include "kit/HdsGrid.h"
#include "kit/LCD_Comp.h"
#include "main/MainComp.h"
#include "main/WriteSnd.h"
#include "tools/gallery/GalleryScale.h"

namespace
{
enum class WriteState { opened, renaming, otherBank };

// The write window over the main window, as WRITE opens it; with its name editor open; and with
// a destination chosen in a factory bank while the slot grid shows a user bank.
GalleryRegistration writeWindow ("main_WriteWindow", [] (GallerySheet& sheet, GalleryContext& context)
{
    auto& engine = context.processor.getEngine();
    {
        const juce::ScopedLock sl (engine.engineLock);
        engine.currentBank = 3;
        engine.currentProgram = 11;
        const juce::String name ("Glass Pad Twenty Chr");
        // The name string is exactly 20 characters long, so name[i] stays in range while it fills
        // edit buffer bytes 195 to 214.
        for (int i = 0; i < 20; ++i)
            engine.presetBank->editBuffer[195 + i] = (juce::uint8) name[i];
        engine.presetBank->editBuffer[215] = 2;
    }

    const std::pair<WriteState, const char*> states[] = {
        { WriteState::opened, "write window" },
        { WriteState::renaming, "write window, renaming" },
        { WriteState::otherBank, "destination F-A05, grid on USER 5" },
    };

    for (const auto& [state, caption] : states)
    {
        for (float scale : galleryScales)
        {
            MainComp main (context.processor);
            main.Constuct();
            main.setSize (1000, 560);
            main.show_Write();
            // If show_Write leaves no window, the whole sheet stops at this point, skipping every
            // remaining state and scale.
            if (main.writeWindow == nullptr)
                return;
            auto& w = *main.writeWindow;
            // The window is placed from the main component's width and its height less 44.
            w.SetPosition (main.getWidth(), main.getHeight() - 44);

            if (state == WriteState::renaming)
            {
                w.ChangeName (w.display->nameText);
            }
            else if (state == WriteState::otherBank)
            {
                // The order matters: bank button 25 is pressed before slot 4 is picked, and bank
                // button 4 after it, so the grid ends up on a different bank from the one the
                // destination was chosen in.
                w.Action_HdsButton (w.bankButtons[25], 0);
                w.slotGrid->Value_Changed (4);
                w.Action_HdsButton (w.bankButtons[4], 0);
            }

            addAtScale (sheet, scale, caption, main);
            // The window is closed before the main component is destroyed at the end of the
            // iteration.
            main.hide_Write();
        }
        sheet.newRow();
    }
});
} // namespace
