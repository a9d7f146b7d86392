/*
 * Handles actions on the bank browser's grid of program slots and the menus those actions open.
 * Action_Grid checks the selected slot and stores it as the engine's current bank and program.
 * Depending on the grid's action code, it then opens the category menu, opens the cell menu, or
 * selects the program by sending either the stored image or a program message. The cell menu
 * copies, pastes, saves, or loads a program file into the slot. The category menu filters the
 * grid, writes a slot's category byte or sets the write window's display, depending on the code it
 * was opened with. Engine banks are read and written only under engineLock, including in the
 * slotImage and slotName helpers.
 */
#include "main/MainComp.h"
#include "main/BankComp.h"
#include "main/WriteSnd.h"

#include "engine/Bank_Program.h"
#include "engine/CategoryNames.h"
#include "engine/DUV_Program.h"
#include "engine/MidiCntrState.h"
#include "kit/HdsGrid.h"
#include "kit/LCD_Comp.h"

namespace
{
// True only for a bank inside the engine's bank table and a program inside one bank; callers check
// it before indexing synthBanks.
bool isSlot (int bank, int program)
{
    return juce::isPositiveAndBelow (bank, MidiCntrState::numSynthBanks)
        && juce::isPositiveAndBelow (program, MidiCntrState::programsPerBank);
}

// A whole 4096-byte image of the slot, zeros past the bank's data.
juce::Array<unsigned char> slotImage (MidiCntrState& eng, int bank, int program)
{
    // The lock is held until the array has been built from the block, so the image reflects one
    // state of the bank; a missing bank yields an empty array.
    const juce::ScopedLock sl (eng.engineLock);
    auto* source = eng.synthBanks[bank];
    if (source == nullptr)
        return {};
    const auto block = source->GetDataM (program);
    return { static_cast<const unsigned char*> (block.getData()), (int) block.getSize() };
}

// Reads the name under the lock and returns an empty string when the bank is missing.
juce::String slotName (MidiCntrState& eng, int bank, int program)
{
    const juce::ScopedLock sl (eng.engineLock);
    auto* source = eng.synthBanks[bank];
    return source != nullptr ? source->get_ProgramName (program) : juce::String();
}
} // namespace

//==============================================================================
void MainComp::Action_Grid (HdsGrid* grid)
{
    if (grid == nullptr)
        return;

    auto& eng = engine();
    // The grid must set its selected slot and action code before it calls here; an invalid slot
    // ends the action without touching the current bank and program.
    const int bank = grid->selectedBank;
    const int program = grid->selectedProgram;
    if (! isSlot (bank, program))
        return;

    {
        // The selection becomes the current bank and program for every action code, even when the
        // menu that follows is dismissed.
        const juce::ScopedLock sl (eng.engineLock);
        eng.currentBank = bank;
        eng.currentProgram = program;
    }

    switch (grid->actionCode)
    {
        case HdsGrid::codeCategoryMenu:
            // Code 88 makes CategoryPopup write the chosen category into this slot.
            CategoryPopup (88, bank, program);
            break;

        case HdsGrid::codeCellMenu:
            showCellMenu (bank, program);
            break;

        case HdsGrid::codeSelect:
            // With useLoadedData set, the slot's stored image is sent; otherwise the engine sends
            // a program message for the bank and program.
            if (eng.useLoadedData)
                eng.SEND_PROGRAM (false, false, 0, 0, slotImage (eng, bank, program));
            else
                eng.PROGRAM_MESSAGE (bank, program, true);
            break;

        default:
            break;
    }
}

void MainComp::showCellMenu (int bank, int program)
{
    const auto name = slotName (engine(), bank, program);

    juce::PopupMenu menu;
    menu.addItem (1, "Copy Program: " + name);
    // The Paste item names the clipboard program only once something has been copied.
    menu.addItem (2, "Paste " + (clipboardFull && clipboardProgram != nullptr ? clipboardProgram->GetName() : juce::String()));
    menu.addSeparator();
    menu.addItem (3, "Save " + name);
    menu.addItem (4, "Load Program ");

    // name is captured as it was when the menu opened, so a save later uses that name.
    showPopup (std::move (menu), nullptr, [this, bank, program, name] (int result)
    {
        switch (result)
        {
            // The copy takes the engine's edit buffer rather than this slot, since CopyProgram
            // ignores its arguments.
            case 1: CopyProgram (false, 0, 0); break;
            case 2: PasteProgram (true, bank, program); break;
            case 3:
            {
                // The slot image is read again when the item is chosen and packed into a dump
                // before it is saved.
                const auto dump = DUV_Program::Pack_Data (slotImage (engine(), bank, program));
                SAVE_DATA_PROGRAM_AS (juce::MemoryBlock (dump.getRawDataPointer(), (size_t) dump.size()), name);
                break;
            }
            case 4: loadProgramInto (bank, program); break;
            default: break;
        }
    });
}

// A program file goes into the slot and on to the synthesizer's slot.
void MainComp::loadProgramInto (int bank, int program)
{
    // The loader answers later, and the SafePointer drops the answer if this window has gone by
    // then. At most programSize bytes of the loaded program are written into the slot under the
    // lock; a shorter program writes only its own length.
    fileObject.Load_Program_Single ([safe = juce::Component::SafePointer<MainComp> (this), bank, program] (bool ok)
    {
        if (safe == nullptr || ! ok || safe->fileObject.program == nullptr)
            return;

        auto& eng = safe->engine();
        {
            const auto& bytes = safe->fileObject.program->programData;
            const juce::ScopedLock sl (eng.engineLock);
            if (auto* target = eng.synthBanks[bank])
                target->WriteSlot (program, bytes.getRawDataPointer(), juce::jmin (bytes.size(), Bank_Program::programSize));
        }

        safe->refillBankGrid();
        // The image is read back from the bank rather than taken from the file, so what is sent is
        // what the slot now holds.
        eng.SEND_PROGRAM (true, false, bank, program, slotImage (eng, bank, program));
    });
}

void MainComp::refillBankGrid()
{
    if (bankBrowser != nullptr && bankBrowser->grid != nullptr)
        bankBrowser->grid->Populate (bankBrowser->grid->mode, bankBrowser->grid->modeArgument);
}

//==============================================================================
void MainComp::CategoryPopup (int code, int bank, int program)
{
    // Item ids run from 1 to numCategories, one more than the category index, so id 1 means
    // category 0.
    juce::PopupMenu menu;
    for (int i = 1; i <= CategoryNames::numCategories; ++i)
        menu.addItem (i, CategoryNames::Name (i - 1));

    showPopup (std::move (menu), nullptr, [this, code, bank, program] (int result)
    {
        if (result > CategoryNames::numCategories)
            return;

        const int category = result - 1;
        auto& eng = engine();

        // code decides what the chosen category does: 86 fills the grid in mode 1 for that
        // category, 88 stores it in the slot, and 89 sets the write window's display.
        if (code == 86)
        {
            if (bankBrowser != nullptr && bankBrowser->grid != nullptr)
                bankBrowser->grid->Populate (1, category);
        }
        else if (code == 88)
        {
            if (! isSlot (bank, program))
                return;
            {
                const juce::ScopedLock sl (eng.engineLock);
                // The byte sits at the slot's start, which is program times programSize, plus the
                // category offset inside a program; program 3 writes at 3 * programSize +
                // categoryOffset.
                if (auto* target = eng.synthBanks[bank])
                    target->WriteByte (program * Bank_Program::programSize + DUV_Program::categoryOffset, (juce::uint8) category);
            }
            if (bankBrowserShown && bankBrowser != nullptr && bankBrowser->grid != nullptr)
                bankBrowser->grid->repaint();
        }
        else if (code == 89)
        {
            if (writeWindow != nullptr && writeWindow->display != nullptr)
            {
                writeWindow->display->category = category;
                writeWindow->display->categoryText = CategoryNames::Name (category);
                writeWindow->display->repaint();
            }
        }
    });
}

//==============================================================================
void MainComp::CopyProgram (bool, int, int)
{
    auto& eng = engine();
    // The copy is filled under the lock. Without a preset bank, the clipboard keeps its old
    // contents and nothing is sent. After a successful copy, the edit buffer is also sent out
    // through TransmitBuffer.
    auto copy = std::make_unique<DUV_Program>();
    {
        const juce::ScopedLock sl (eng.engineLock);
        if (eng.presetBank == nullptr)
            return;
        copy->programData = juce::Array<juce::uint8> (eng.presetBank->editBuffer, Bank_Program::programSize);
    }

    clipboardProgram = std::move (copy);
    clipboardFull = true;
    TransmitBuffer();
}

void MainComp::PasteProgram (bool toBankSlot, int bank, int program)
{
    if (! clipboardFull || clipboardProgram == nullptr)
        return;

    // The clipboard data is passed as it is; from the cell menu toBankSlot is true and the clicked
    // slot is named.
    engine().SEND_PROGRAM (toBankSlot, false, bank, program, clipboardProgram->programData);
}
