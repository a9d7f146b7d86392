/*
 * Routes the main window's commands (app-bar buttons, their popup menus, Ctrl/Command shortcuts
 * and function keys) to engine calls and to the overlay panels: the write window, bank browser,
 * MIDI setup and library. Engine fields are read or written under engineLock, and the lock is
 * released before anything is sent or shown. Popup choices arrive later through showPopup, which
 * drops them when the menu was dismissed or MainComp is gone. The write window is opened by
 * show_Write and closed by hide_Write, which keep writeWindowShown, the key context and the
 * window's lifetime in step; the key context then decides what overlayCommand does with each key.
 */
#include "main/MainComp.h"
#include "main/AppBar.h"
#include "main/BankComp.h"
#include "main/EditorPanel.h"
#include "main/WriteSnd.h"

#include "engine/Bank_Program.h"
#include "engine/CategoryNames.h"
#include "engine/DUV_Program.h"
#include "engine/MidiCntrState.h"
#include "engine/UiSeam.h"
#include "engine/paramClass.h"
#include "kit/HdsBut.h"
#include "kit/HdsGrid.h"
#include "kit/KeyBrd.h"
#include "kit/KeyNames.h"
#include "kit/LCD_Comp.h"
#include "kit/ProgBar.h"
#include "library/LibClass.h"
#include "library/Lib_Manager_Comp.h"
#include "library/Lib_Manager_Win.h"

namespace
{
// App-bar command ids.
constexpr int idRecv = 71, idEdit = 73, idFile = 75, idMidi = 77, idBanks = 99, idSend = 701, idKeys = 967, idWrite = 969;

// Key contexts of the main window's key catcher.
constexpr int contextMain = 0, contextBanks = 103, contextWrite = 105, contextMidi = 107, contextAbout = 108,
              contextLibrary = 110;

// Key codes.
constexpr int keyF1 = 200, keyF4 = 203, keyF5 = 204, keyF6 = 205, keyF7 = 206, keyF8 = 207;
constexpr int keyReturn = 13, keyEscape = 27, keyLeft = 28, keyRight = 29, keyUp = 30, keyDown = 31;

// Copies the name while the lock is held, so the caller keeps a string it can use after release;
// empty when there is no preset bank.
juce::String editBufferName (MidiCntrState& eng)
{
    const juce::ScopedLock sl (eng.engineLock);
    return eng.presetBank != nullptr ? eng.presetBank->PatchGetName() : juce::String();
}

// A copy of the edit buffer's programSize bytes taken under the lock; an empty array when there is
// no preset bank.
juce::Array<unsigned char> editBufferImage (MidiCntrState& eng)
{
    const juce::ScopedLock sl (eng.engineLock);
    if (eng.presetBank == nullptr)
        return {};
    return { eng.presetBank->editBuffer, Bank_Program::programSize };
}

// The long name of a user bank; empty for any other bank.
juce::String userBankName (int bank)
{
    // Bank numbers from 0 to programsPerBank - 1 get a name; -1 or programsPerBank give an empty
    // string.
    return juce::isPositiveAndBelow (bank, MidiCntrState::programsPerBank) ? MidiCntrState::BankName (bank, true, false)
                                                                            : juce::String();
}
} // namespace

juce::String MainComp::searchItemText()
{
    return "Select Program by Name  (" + KeyNames::shortcut ("F") + ")";
}

// Default options place the menu without a target component when target is null.
void MainComp::showPopup (juce::PopupMenu menu, juce::Component* target, std::function<void (int)> onChosen)
{
    auto options = juce::PopupMenu::Options();
    if (target != nullptr)
        options = options.withTargetComponent (target);

    UiSeam::showMenu (std::move (menu), options, paramClass::setLAF(),
                      [safe = juce::Component::SafePointer<MainComp> (this), onChosen = std::move (onChosen)] (int result)
                      {
                          // Result 0 means the menu was dismissed, and the SafePointer drops the
                          // choice if MainComp was deleted while the menu was open.
                          if (safe != nullptr && result > 0)
                              onChosen (result);
                      });
}

//==============================================================================
void MainComp::Action_HdsButton (HdsBut* button, int)
{
    // A null button is ignored.
    if (button == nullptr)
        return;

    // Matched by object: WRITE, CANCEL and the transfer's CANCEL share id 999.
    if (frontPanel != nullptr && frontPanel->appBar != nullptr && frontPanel->appBar->commandButtons.contains (button))
    {
        // Only buttons found in the app bar's list are switched on id, so ids shared with other
        // panels' buttons cannot reach this switch.
        switch (button->id)
        {
            // The same request that Ctrl+R sends from KeyPlayCommand.
            case idRecv:  engine().Dump_Request (6, 0, 0); break;
            case idEdit:  showEditMenu (*button); break;
            case idFile:  showFileMenu (*button); break;
            case idMidi:  show_MIDI(); break;
            case idBanks: show_Banks(); break;
            case idSend:  showSendMenu (*button); break;
            case idKeys:  toggleKeyboard(); break;
            case idWrite: show_Write(); break;
            default: break;
        }
        return;
    }

    // WRITE and CANCEL count only while the write window is both shown and alive.
    if (writeWindowShown && writeWindow != nullptr)
    {
        if (button == writeWindow->writeButton.get())
        {
            // The slot is read from the display before hide_Write, which moves writeWindow out and
            // leaves it null.
            writeProgram();

            auto& eng = engine();
            {
                const juce::ScopedLock sl (eng.engineLock);
                // The written slot becomes the current one, so the bank grid repainted next marks
                // it.
                eng.currentBank = writeWindow->display->bank;
                eng.currentProgram = writeWindow->display->program;
            }

            if (bankBrowserShown && bankBrowser != nullptr && bankBrowser->grid != nullptr)
                bankBrowser->grid->repaint();

            // Closed last, after every read of writeWindow above.
            hide_Write();
            return;
        }

        if (button == writeWindow->cancelButton.get())
        {
            hide_Write();
            return;
        }
    }

    // OK goes through show_Banks, the call F6 makes from overlayCommand.
    if (bankBrowserShown && bankBrowser != nullptr && button == bankBrowser->okButton.get())
    {
        show_Banks();
        return;
    }

    // CANCEL on the progress overlay ends the running transfer.
    if (progressOverlay != nullptr && button == progressOverlay->cancelButton.get())
        endTransfer();
}

//==============================================================================
void MainComp::showEditMenu (HdsBut& button)
{
    // The name is taken once, when the menu is built; a later change to the edit buffer does not
    // relabel the item.
    const auto name = editBufferName (engine());

    juce::PopupMenu menu;
    menu.addItem (1, "Copy Program: " + name);
    // The Paste item names the clipboard program only when the clipboard is full and holds a
    // program; otherwise it reads just "Paste ".
    menu.addItem (2, "Paste " + (clipboardFull && clipboardProgram != nullptr ? clipboardProgram->GetName() : juce::String()));
    menu.addSeparator();
    menu.addItem (1059, searchItemText());

    // Ids 1, 2 and 1059 match the items added above.
    showPopup (std::move (menu), &button, [this] (int result)
    {
        switch (result)
        {
            case 1: CopyProgram (false, 0, 0); break;
            case 2: PasteProgram (false, 0, 0); break;
            case 1059:
            case 1060: show_Search(); break;
            default: break;
        }
    });
}

void MainComp::showFileMenu (HdsBut& button)
{
    auto& eng = engine();
    const auto name = editBufferName (eng);
    const auto image = editBufferImage (eng); // what the menu names is what gets saved

    juce::PopupMenu menu;
    menu.addItem (1, "Load Single Program");
    menu.addItem (2, "Save " + name);
    menu.addSeparator();
    menu.addItem (3, "About");

    showPopup (std::move (menu), &button, [this, name, image] (int result)
    {
        if (result == 1)
        {
            // The load finishes asynchronously; the callback sends the loaded program only when it
            // succeeded, MainComp still exists and the file object holds a program.
            fileObject.Load_Program_Single ([safe = juce::Component::SafePointer<MainComp> (this)] (bool ok)
            {
                if (safe == nullptr || ! ok || safe->fileObject.program == nullptr)
                    return;
                safe->engine().SEND_PROGRAM (false, false, 0, 0, safe->fileObject.program->programData);
            });
        }
        else if (result == 2)
        {
            // Packs the bytes captured when the menu opened, not the edit buffer at the time of
            // the choice, and copies them into a MemoryBlock for the save dialog.
            const auto dump = DUV_Program::Pack_Data (image);
            SAVE_DATA_PROGRAM_AS (juce::MemoryBlock (dump.getRawDataPointer(), (size_t) dump.size()), name);
        }
        else if (result == 3)
        {
            show_About (0);
        }
    });
}

void MainComp::showSendMenu (HdsBut& button)
{
    auto& eng = engine();
    const auto name = editBufferName (eng);
    juce::String presetName;
    {
        const juce::ScopedLock sl (eng.engineLock);
        // A negative preset index is clamped to 0 under the lock before it is used to fetch the
        // preset's name, so opening this menu can change currentPreset.
        if (eng.currentPreset < 0)
            eng.currentPreset = 0;
        if (eng.presetBank != nullptr)
            presetName = eng.presetBank->get_ProgramName (eng.currentPreset);
    }

    juce::PopupMenu menu;
    menu.addItem (1, "Current Preset: " + name);
    menu.addItem (2, "FX Bank Preset: " + presetName);

    showPopup (std::move (menu), &button, [this] (int result)
    {
        // Item 1 sends the edit buffer, item 2 the host display.
        if (result == 1)
            TransmitBuffer();
        else if (result == 2)
            engine().SEND_HOST_DISPLAY();
    });
}

//==============================================================================
void MainComp::toggleKeyboard()
{
    // Does nothing while the write window, bank browser or MIDI setup is shown, so the window
    // height is never changed under an overlay.
    if (writeWindowShown || bankBrowserShown || midiSetupShown)
        return;

    auto& eng = engine();
    eng.keyboardShown = ! eng.keyboardShown;

    // Falls back to defaultKeyboardHeight when there is no keyboard panel to measure.
    const int keyboardHeight = keyboardPanel != nullptr ? keyboardPanel->getHeight() : defaultKeyboardHeight;
    const int panelBottom = frontPanel != nullptr ? frontPanel->getBottom() : 0;
    // For a panel bottom of 400 and a 120-pixel keyboard, showing gives 520 and hiding gives 400 +
    // hiddenKeyboardHeight.
    const int newHeight = panelBottom + (eng.keyboardShown ? keyboardHeight : hiddenKeyboardHeight);

    setBounds (getX(), getY(), getWidth(), newHeight);
    // Tells change listeners that the window's size changed.
    sendChangeMessage();
}

//==============================================================================
// Stores the edit buffer under the window's name and category into the chosen slot, and sends
// it there. The edit buffer takes the same name and category, so the display shows what was
// stored; a 20-character name stays whole unless a new one was typed.
void MainComp::writeProgram()
{
    // Without a window or display there is no slot to write to.
    if (writeWindow == nullptr || writeWindow->display == nullptr)
        return;

    auto& eng = engine();
    const int bank = writeWindow->display->bank;
    const int program = writeWindow->display->program;
    const int category = writeWindow->chosenCategory();

    // A bank outside 0 to numSynthBanks - 1 or a program outside 0 to programsPerBank - 1 writes
    // and sends nothing.
    if (! juce::isPositiveAndBelow (bank, MidiCntrState::numSynthBanks)
        || ! juce::isPositiveAndBelow (program, MidiCntrState::programsPerBank))
        return;

    juce::Array<unsigned char> image;
    {
        const juce::ScopedLock sl (eng.engineLock);
        // The ScopedLock is released on this return as well.
        if (eng.presetBank == nullptr)
            return;

        auto* edit = eng.presetBank->editBuffer;
        if (writeWindow->isNameConfirmed())
            DUV_Program::WriteNameBytes (writeWindow->confirmedName(), edit + DUV_Program::nameOffset);
        // A category outside the known range leaves the edit buffer's category byte as it was.
        if (juce::isPositiveAndBelow (category, CategoryNames::numCategories))
            edit[DUV_Program::categoryOffset] = (juce::uint8) category;

        // The image is copied under the lock and sent at the end after release, so SEND_PROGRAM
        // runs without engineLock held.
        image.addArray (edit, Bank_Program::programSize);
    }

    eng.SEND_PROGRAM (true, false, bank, program, image);
}

void MainComp::show_Write()
{
    auto& eng = engine();
    // No write window opens while a transfer is running.
    if (eng.transferRunning)
        return;

    // Other overlays close first, so the write window is the only one shown.
    if (aboutPanelShown)
        hide_About();
    if (midiSetupShown)
        hide_MIDI();
    if (bankBrowserShown)
        hide_Banks();

    // A second WRITE press closes the window instead of opening another.
    if (writeWindowShown)
    {
        hide_Write();
        return;
    }

    // Slot, category and name are taken together under one lock so the display starts from one
    // consistent state.
    int bank, program, category;
    juce::String name;
    {
        const juce::ScopedLock sl (eng.engineLock);
        bank = eng.currentBank;
        program = eng.currentProgram;
        category = eng.presetBank != nullptr ? eng.presetBank->editBuffer[DUV_Program::categoryOffset] : 0;
        name = eng.presetBank != nullptr ? eng.presetBank->PatchGetName() : juce::String();
    }

    writeWindow = std::make_unique<WriteSnd> (*processor);
    // The buttons report to Action_HdsButton and the display to changeListenerCallback.
    writeWindow->writeButton->addListener (this);
    writeWindow->cancelButton->addListener (this);
    writeWindow->display->addChangeListener (this);
    writeWindow->display->Set_LCD (bank, program, category, name, CategoryNames::Name (category), {}, {});
    addAndMakeVisible (*writeWindow);

    writeWindowShown = true;
    // In this context Escape closes the window and Up/Down move its slot grid.
    setKeyContext (contextWrite);

    // A low window grows until every bank button shows whole. Placed now; the panel layout
    // places it again at every later size. The grid's height decides its first visible row.
    writeWindow->SetPosition (getWidth(), getHeight() - 44);
    growForOverlay (overlayMinHeight (writeWindow->bankButtons));
    writeWindow->SetPosition (getWidth(), getHeight() - 44);
    writeWindow->showSlot (bank, program);
    // Lays the panels out again for the height growForOverlay may have set.
    ResizePanels();
}

void MainComp::hide_Write()
{
    // Returns only when neither the flag nor the window is left, so a stale flag or a leftover
    // window is still cleaned up.
    if (! writeWindowShown && writeWindow == nullptr)
        return;

    writeWindowShown = false;
    // Function keys and shortcuts act on the main window again.
    setKeyContext (contextMain);

    if (writeWindow != nullptr)
    {
        // Detached before retiring so the display sends no more change messages to MainComp.
        writeWindow->display->removeChangeListener (this);
        writeWindow->setVisible (false);
        retire (std::move (writeWindow)); // WRITE and CANCEL are still inside their click
    }

    // The panel's redraw also gives the window back the height of the panel and the keyboard,
    // so the remembered height has nothing left to restore.
    savedHeight = 0;
    // Sizes the window to the front panel's bottom, or to its current height when there is no
    // front panel.
    CornerActH (322, frontPanel != nullptr ? frontPanel->getBottom() : getHeight());
}

//==============================================================================
void MainComp::ComAction_BANK (int code)
{
    auto& eng = engine();
    auto* grid = bankBrowser != nullptr ? bankBrowser->grid.get() : nullptr;

    switch (code)
    {
        // Code 200 in mode 0 selects the grid's bank, keeping the current program, and reloads the
        // grid; in mode 1 it opens the category menu instead.
        case 200:
            if (grid == nullptr)
                return;
            if (grid->mode == 0)
            {
                const int bank = grid->modeArgument;
                // A bank outside the synth banks leaves everything unchanged.
                if (! juce::isPositiveAndBelow (bank, MidiCntrState::numSynthBanks))
                    return;

                int program;
                {
                    const juce::ScopedLock sl (eng.engineLock);
                    eng.currentBank = bank;
                    program = eng.currentProgram;
                }
                // Sent after the lock is released, with the program read under it.
                eng.PROGRAM_MESSAGE (bank, program, true);
                grid->Populate (grid->mode, grid->modeArgument);
            }
            else if (grid->mode == 1)
            {
                CategoryPopup (86, 0, 0);
            }
            break;

        case 201:
            // The presets menu exists only in mode 0.
            if (grid != nullptr && grid->mode == 0)
                showPresetsMenu();
            break;

        case 206:
            // Flips the flag with no other effect here.
            eng.useLoadedData = ! eng.useLoadedData;
            break;

        case 890: BankPopupFILE (890); break;
        case 891: showTransferMenu(); break;
        default: break;
    }
}

// Changes only the plug-in's copy of the current bank; nothing is sent.
void MainComp::showPresetsMenu()
{
    auto& eng = engine();
    int bank;
    {
        const juce::ScopedLock sl (eng.engineLock);
        bank = eng.currentBank;
    }

    juce::PopupMenu factory;
    // Each factory bank k gets id 100 + k, so choosing id 103 loads factory bank 3.
    for (int k = 0; k < MidiCntrState::programsPerBank; ++k)
        factory.addItem (100 + k, "Factory Preset Bank " + userBankName (k));

    juce::PopupMenu menu;
    menu.addSubMenu ("Load Factory Presets to " + userBankName (bank), factory);
    // Only banks up to 15 get the initialize item.
    if (bank <= 15)
    {
        menu.addSeparator();
        menu.addItem (99, "Initialize User Program Bank " + userBankName (bank));
    }

    // bank is captured when the menu opens, so the choice applies to that bank even if the current
    // bank changes before it is made.
    showPopup (std::move (menu), bankBrowser != nullptr ? bankBrowser->presetsButton.get() : nullptr, [this, bank] (int result)
    {
        auto& e = engine();
        {
            const juce::ScopedLock sl (e.engineLock);
            auto* target = e.synthBanks[bank];
            // A bank with no object is left alone and the grid is not refilled.
            if (target == nullptr)
                return;

            if (result == 99)
                target->InitializeBank (false);
            else if (result >= 100 && result < 100 + MidiCntrState::programsPerBank)
                target->PreloadFactoryData_ToBank (result - 100);
            else
                return;
        }
        // Refilled after the lock is released, and only after one of the two changes was made.
        refillBankGrid();
    });
}

//==============================================================================
bool MainComp::KeyPlayCommand (int context, unsigned char code, bool, bool, bool command, bool ctrl)
{
    // Shortcuts act only in the main context; in any overlay they return false and the key is not
    // taken.
    if (command || ctrl)
    {
        if (context != contextMain)
            return false;

        // Clearing bit 0x20 folds lower case into upper case: 'f' (0x66) becomes 'F' (0x46).
        switch (code & ~0x20)
        {
            case 'F':
            case 'N': show_Search(); return true;
            // H is taken with no action.
            case 'H': return true;
            case 'R': engine().Dump_Request (6, 0, 0); return true;
            case 'T': TransmitBuffer(); return true;
            case 'W': show_Write(); return true;
            default: return false;
        }
    }

    // Keys without Command or Ctrl go to the overlay handling.
    return overlayCommand (context, code);
}

void MainComp::stepLibraryList (int step)
{
    // Only the list the user sees moves: each step applies a record to the edit buffer. Not
    // behind an open question, which the user is answering about the record selected now.
    auto* content = libraryWindow != nullptr ? libraryWindow->getContent() : nullptr;
    auto* page = content != nullptr ? content->libraryPage.get() : nullptr;
    if (page == nullptr || ! page->isVisible() || page->dialogShown())
        return;
    // Moves one row from the currently selected one; a step of -1 goes up.
    page->list->Value_Changed (page->list->selectedRow + step);
}

bool MainComp::overlayCommand (int context, int code)
{
    // F1 to F4 jump the front panel's scroll bar to 0, a third, two thirds and the end: for a
    // maximum of 100 they give 0, 33, 66 and 100.
    if (code >= keyF1 && code <= keyF4)
    {
        if (context == contextMain && frontPanel != nullptr)
        {
            auto& bar = frontPanel->scrollBar;
            const int step = code - keyF1;
            bar.value = step == 0 ? 0 : step == 1 ? (int) (bar.maximum * 0.33) : step == 2 ? (int) (bar.maximum * 0.66) : bar.maximum;
            bar.Changed();
        }
        // Taken in every context, even when it does nothing there.
        return true;
    }

    switch (code)
    {
        // F5 and F8 act only in the main context; F6 and F7 act from any context.
        case keyF5:
            if (context == contextMain)
                show_LIB_window();
            return true;
        case keyF6: show_Banks(); return true;
        case keyF7: show_MIDI(); return true;
        case keyF8:
            if (context == contextMain)
                show_Sequencer (true);
            return true;
        // Return closes only the bank browser.
        case keyReturn:
            if (context == contextBanks)
                hide_Banks();
            return true;
        case keyEscape:
            switch (context)
            {
                case contextBanks: hide_Banks(); break;
                case contextWrite: hide_Write(); break;
                case contextMidi: hide_MIDI(); break;
                case contextAbout: hide_About(); break;
                case contextLibrary:
                    if (libraryWindow != nullptr)
                        libraryWindow->setVisible (false);
                    break;
                default: break;
            }
            return true;
        // Up/Down move the grid of the overlay in front; without a grid, the library context steps
        // its list.
        case keyUp:
        case keyDown:
        {
            HdsGrid* grid = nullptr;
            if (context == contextBanks && bankBrowser != nullptr)
                grid = bankBrowser->grid.get();
            else if (context == contextWrite && writeWindow != nullptr)
                grid = writeWindow->slotGrid.get();
            if (grid != nullptr)
                grid->Value_Changed (grid->selectedRow + (code == keyUp ? -1 : 1));
            else if (context == contextLibrary)
                stepLibraryList (code == keyUp ? -1 : 1);
            return true;
        }
        // Left and Right are taken with no action.
        case keyLeft:
        case keyRight:
            return true;
        // Any other key is left for the caller.
        default:
            return false;
    }
}
