/*
 * Builds the bank file popup menu and carries out what is chosen from it: loading a program-bank
 * file into one of the synthesizer banks, or saving a bank or a single program to a file. Each
 * menu id holds both the action and the bank, since load ids start at 100, save ids start at 200,
 * and the bank index is the offset. A load goes through the file object's asynchronous loader. The
 * dumps are decoded into a scratch copy of the bank outside the engine lock, swapped in under the
 * lock, and then the browser grid is refilled. A save copies program images under the lock and
 * hands the built bytes to saveThroughDialog, which writes the file once the dialog answers and
 * reports a failure through the engine's file status text.
 */
#include "main/MainComp.h"
#include "main/BankComp.h"

#include "engine/Bank_Program.h"
#include "engine/DUV_Program.h"
#include "engine/GuiEvent.h"
#include "engine/MidiCntrState.h"
#include "engine/ParDes.h"
#include "engine/UiSeam.h"
#include "kit/HdsBut.h"
#include "kit/HdsGrid.h"

#include <cstring>
#include <vector>

namespace
{
// Kinds passed to the file dialog: one for a whole bank file, one for a single program.
constexpr int programBankSaveKind = 103;
constexpr int programSaveKind = 101;
// Menu id bases: a load item is firstLoadId plus the bank index and a save item is firstSaveId
// plus it, so bank 20 loads as id 120 and saves as 220. The two ranges stay apart only while there
// are fewer than 100 banks.
constexpr int firstLoadId = 100;
constexpr int firstSaveId = 200;
constexpr int numUserBanks = 16;

// Lists numUserBanks consecutive banks starting at firstBank, each item id being firstId plus the
// absolute bank index; firstId 100 with firstBank 16 gives ids 116 to 131.
juce::PopupMenu bankSubMenu (int firstId, int firstBank)
{
    juce::PopupMenu sub;
    for (int k = firstBank; k < firstBank + numUserBanks; ++k)
        sub.addItem (firstId + k, MidiCntrState::BankName (k, true, false));
    return sub;
}
} // namespace

//==============================================================================
juce::PopupMenu MainComp::bankFileMenu()
{
    juce::PopupMenu menu;
    // The user submenus cover banks 0 to 15 and the factory ones start at 16; load and save list
    // the same banks and differ only in their id base.
    menu.addSubMenu ("Load Program Bank to User Bank", bankSubMenu (firstLoadId, 0));
    menu.addSubMenu ("Load Program Bank to Factory Bank", bankSubMenu (firstLoadId, numUserBanks));
    menu.addSeparator();
    menu.addSubMenu ("Save User Program Bank", bankSubMenu (firstSaveId, 0));
    menu.addSubMenu ("Save Factory Program Bank", bankSubMenu (firstSaveId, numUserBanks));
    return menu;
}

// The menu opens asynchronously, anchored on the browser's file button when there is one, and the
// choice arrives later in the callback.
void MainComp::BankPopupFILE (int)
{
    auto options = juce::PopupMenu::Options();
    if (bankBrowser != nullptr && bankBrowser->fileButton != nullptr)
        options = options.withTargetComponent (bankBrowser->fileButton.get());

    // The menu answers after this method has returned; the SafePointer becomes null if this
    // component is deleted meanwhile, and the callback then does nothing.
    juce::Component::SafePointer<MainComp> self (this);
    UiSeam::showMenu (bankFileMenu(), options, ParDes::setLAF(), [self] (int chosen)
    {
        if (self != nullptr)
            self->bankFileChoice (chosen);
    });
}

// Turns a menu id back into an action and a bank, for example 205 saves bank 5; ids outside both
// ranges, including 0 from a dismissed menu, do nothing.
void MainComp::bankFileChoice (int chosen)
{
    const int numBanks = MidiCntrState::numSynthBanks;

    if (chosen >= firstLoadId && chosen < firstLoadId + numBanks)
        loadBankFile (chosen - firstLoadId);
    else if (chosen >= firstSaveId && chosen < firstSaveId + numBanks)
        saveBankFile (chosen - firstSaveId);
}

//==============================================================================
void MainComp::loadBankFile (int bank)
{
    // The file object belongs to this window, so its answer never outlives it.
    fileObject.Load_Program_Bank ([this, bank] (bool loaded)
    {
        // A failed load, or a file that held no dumps, leaves the bank untouched.
        if (! loaded || fileObject.program == nullptr || fileObject.program->dumpCount <= 0)
            return;

        const auto dumps = fileObject.fileBytes; // the kept dumps, back to back
        auto& eng = engine();

        // The dumps are decoded into a copy of the bank without the lock the audio thread takes;
        // under it the bank is only copied out and the result swapped in. Should the bank change
        // in between (a receive), the decoding is done again on the bank as it is then.
        Bank_Program scratch ("load", MidiCntrState::programsPerBank);
        // The buffer has room for one program more than a bank. A bank that is missing or larger
        // than that is not copied, so beforeSize stays -1 and the dumps are decoded straight into
        // the bank under the second lock.
        const int room = (MidiCntrState::programsPerBank + 1) * Bank_Program::programSize;
        std::vector<juce::uint8> before ((size_t) room); // written here, so no page is first touched under the lock
        int beforeSize = -1;
        {
            const juce::ScopedLock sl (eng.engineLock);
            const auto* target = eng.synthBanks[bank];
            if (target != nullptr && target->programData.size() <= room)
            {
                beforeSize = target->programData.size();
                std::memcpy (before.data(), target->programData.getRawDataPointer(), (size_t) beforeSize);
                // The scratch bank takes over the program count, so its decoding starts from the
                // same state as the real bank.
                scratch.numPrograms = target->numPrograms;
            }
        }
        // This is the costly decoding, and it runs with no lock held.
        if (beforeSize >= 0)
        {
            scratch.programData.addArray (before.data(), beforeSize);
            scratch.AddPBankPackedData (dumps);
        }
        {
            const juce::ScopedLock sl (eng.engineLock);
            if (auto* target = eng.synthBanks[bank])
            {
                const auto& now = target->programData;
                // swapWith exchanges the two arrays, so the bank gets the decoded data without a
                // copy, and the old data leaves with scratch at the end of the callback.
                if (beforeSize >= 0 && now.size() == beforeSize
                    && std::memcmp (now.getRawDataPointer(), before.data(), (size_t) beforeSize) == 0)
                    target->programData.swapWith (scratch.programData);
                else
                    target->AddPBankPackedData (dumps);
            }
        }

        // The grid is refilled in its current mode only while the browser is shown, so it shows
        // the new contents.
        if (bankBrowserShown && bankBrowser != nullptr && bankBrowser->grid != nullptr)
        {
            auto& grid = *bankBrowser->grid;
            grid.Populate (grid.mode, grid.modeArgument);
        }
    });
}

// All programsPerBank images are taken in one lock, so the file reflects one state of the bank;
// building the bytes and opening the dialog happen after the lock is released. A missing bank
// saves nothing.
void MainComp::saveBankFile (int bank)
{
    auto& eng = engine();
    juce::Array<juce::MemoryBlock> images;
    {
        const juce::ScopedLock sl (eng.engineLock);
        const auto* source = eng.synthBanks[bank];
        if (source == nullptr)
            return;
        for (int p = 0; p < MidiCntrState::programsPerBank; ++p)
            images.add (source->GetDataM (p));
    }

    const auto bytes = FileMan::BankFileBytes (bank, images);
    // The default file name is the bank's name followed by .syx.
    saveThroughDialog (programBankSaveKind, MidiCntrState::BankName (bank, true, false) + ".syx",
                       juce::MemoryBlock (bytes.getRawDataPointer(), (size_t) bytes.size()));
}

void MainComp::SAVE_DATA_PROGRAM_AS (const juce::MemoryBlock& packedProgram, const juce::String& name)
{
    // An empty dump opens no dialog.
    if (packedProgram.isEmpty())
        return;

    saveThroughDialog (programSaveKind, programFileName (name), packedProgram);
}

juce::String MainComp::programFileName (const juce::String& programName)
{
    return FileMan::LegalFileName (programName, "Program") + ".syx";
}

// The bytes are taken by value and moved into the callback, so they live until the dialog answers;
// an empty juce::File result saves nothing.
void MainComp::saveThroughDialog (int kind, const juce::String& defaultName, juce::MemoryBlock bytes)
{
    // The file object belongs to this window, so its answer never outlives it.
    fileObject.ShowMeOpen (FileMan::dirSave, kind, defaultName, [this, data = std::move (bytes)] (const juce::File& file) mutable
    {
        if (file == juce::File())
            return;

        auto& eng = engine();
        // When SaveFiles fails, the status text is set under the engine lock because it is engine
        // state, and the GUI is then told to show it.
        if (eng.SaveFiles (data, file))
            return;

        // The old file, if any, is still whole; the user hears that nothing was saved.
        {
            const juce::ScopedLock sl (eng.engineLock);
            eng.fileStatusText = "Could not save " + file.getFileName();
        }
        eng.Update_GUI (GuiEvent::fileStatus);
    });
}
