/*
 * Drives the main component's top-bar commands through a CommandRig and checks their effects on
 * the edit buffer, the engine's bank and preset positions, the stored slots and the messages sent
 * out. Commands are fired with Action_HdsButton, ComAction_BANK, KeyPlayCommand or show_Write. Any
 * menu they open is answered through rig.ui, and results that arrive later, such as file dialogs
 * and change notifications, are awaited by pumping. Menus are compared as the text rig.lastMenu()
 * renders: each item's id before its label, with " | " between entries. The write-window tests
 * also check the window's layout and how a typed name and a chosen category reach the slot's 20
 * name bytes and its category byte.
 */
#include "engine/CategoryNames.h"
#include "engine/MidiCntrState.h"
#include "kit/KeyNames.h"
#include "kit/ProgBar.h"
#include "library/FileMan.h"
#include "library/LibClass.h"
#include "library/Lib_Manager_Comp.h"
#include "library/Lib_Manager_Win.h"
#include "library/Plugin_Bank.h"
#include "library/TextSetCurCont.h"
#include "tests/support/CommandRig.h"
#include "tests/support/SimulatedRide5.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XErrors.h"

using namespace vemora::test;

namespace
{
using Bytes = PluginRig::Bytes;
using Messages = std::vector<Bytes>;
// The exact message expected from command 71 and from both R shortcuts. It is compared whole, so
// any change to its bytes must be mirrored here.
const Bytes editRequest { 0xF0, 0x01, 0x35, 0x06, 0xF7 };

// Google Test builds a fresh fixture for each test, so every test starts with its own CommandRig;
// engine() is shorthand for the rig's MidiCntrState.
struct TopBar : ::testing::Test
{
    MidiCntrState& engine() { return rig.engine(); }
    CommandRig rig;
};

// Pads to the 20 characters a program name fills in menus and slots. For example, "Top Edit" (8
// characters) gains 12 trailing spaces, while longer strings come back unchanged from paddedRight.
juce::String name20 (const juce::String& s) { return s.paddedRight (' ', 20); }

// Copies a MemoryBlock's bytes into a Bytes vector so slot contents can be compared with images by
// EXPECT_EQ.
Bytes bytesOfBlock (const juce::MemoryBlock& block)
{
    const auto* p = static_cast<const juce::uint8*> (block.getData());
    return { p, p + block.getSize() };
}
} // namespace

//==============================================================================
TEST (KeyNamesText, CommandsNameTheControlKeyOnThisPlatform)
{
    // These are the names expected on a Ctrl-based platform. The shortcut form keeps a space after
    // the plus, and the search menu item embeds that shortcut text.
    EXPECT_EQ (KeyNames::command(), "Ctrl");
    EXPECT_EQ (KeyNames::option(), "Alt");
    EXPECT_EQ (KeyNames::shortcut ("F"), "Ctrl+ F");
    EXPECT_EQ (MainComp::searchItemText(), "Select Program by Name  (Ctrl+ F)");
}

//==============================================================================
TEST_F (TopBar, EachCommandButtonActsByItsId)
{
    struct Case { int id; juce::String menu; };
    // The edit buffer's name as the menus show it, padded to 20 characters.
    const juce::String name = name20 ("Top Edit");
    rig.setEditBuffer (CommandRig::image (3, "Top Edit"));
    {
        // Slot 0 is written under engineLock so that menu 701 has a named preset to list.
        const juce::ScopedLock sl (engine().engineLock);
        rig.engine().presetBank->WriteSlot (0, CommandRig::image (9, "Slot Zero").data(), 4096);
    }

    // Ids 73, 75 and 701 each open a menu. The expected text lists each entry as its id and label,
    // with "---" for a separator.
    const Case cases[] = {
        { 73, "1 Copy Program: " + name + " | 2 Paste  | --- | 1059 Select Program by Name  (Ctrl+ F)" },
        { 75, "1 Load Single Program | 2 Save " + name + " | --- | 3 About" },
        { 701, "1 Current Preset: " + name + " | 2 FX Bank Preset: Slot Zero" },
    };

    for (const auto& c : cases)
    {
        auto& button = rig.appButton (c.id);
        // Counting menus before and after the press proves that each press opens exactly one new
        // menu.
        const auto before = rig.ui.menus().size();
        rig.main->Action_HdsButton (&button, c.id);
        ASSERT_EQ (rig.ui.menus().size(), before + 1) << c.id;
        EXPECT_EQ (rig.lastMenu(), c.menu) << c.id;
        EXPECT_EQ (rig.ui.menus().back().target.getComponent(), &button) << "opens under its button: " << c.id;
        // The menu is dismissed without a choice; the check after the loop confirms that this sent
        // nothing.
        rig.ui.dismissMenu();
    }
    EXPECT_TRUE (rig.sent().empty()) << "a dismissed menu does nothing";

    // Command 71 opens no menu and acts at once, sending the single edit request.
    rig.main->Action_HdsButton (&rig.appButton (71), 71);
    EXPECT_EQ (rig.sent(), (Messages { editRequest }));

    // Command 969 opens the write window and moves key handling into that window's context, 105.
    rig.main->Action_HdsButton (&rig.appButton (969), 969);
    EXPECT_TRUE (rig.main->writeWindowShown);
    EXPECT_EQ (rig.keyContext(), 105);

    // The same id on a button outside the app bar is not a command.
    HdsBut stray ("RECV", 71);
    // Clearing first means only the stray button's effect is measured.
    rig.clearSent();
    rig.main->Action_HdsButton (&stray, 71);
    EXPECT_TRUE (rig.sent().empty());
}

TEST_F (TopBar, EditMenuCopiesAndPastesTheEditBuffer)
{
    const auto first = CommandRig::image (5, "First One");
    rig.setEditBuffer (first);

    auto& edit = rig.appButton (73);
    rig.main->Action_HdsButton (&edit, 73);
    // Item 1 copies the edit buffer into the clipboard program.
    rig.ui.chooseMenuItem (1);
    ASSERT_TRUE (rig.main->clipboardFull);
    EXPECT_EQ (Bytes (rig.main->clipboardProgram->programData.begin(), rig.main->clipboardProgram->programData.end()), first);

    rig.setEditBuffer (CommandRig::image (6, "Second"));
    rig.main->Action_HdsButton (&edit, 73);
    // Once a program is copied, the paste entry carries the clipboard's padded name, so the menu
    // is rebuilt on every press.
    EXPECT_TRUE (rig.lastMenu().contains ("2 Paste " + name20 ("First One") + " |")) << rig.lastMenu();
    rig.clearSent();
    // Item 2 writes the clipboard into the edit buffer and sends one edit dump of it.
    rig.ui.chooseMenuItem (2);
    EXPECT_EQ (rig.editBuffer(), first);
    EXPECT_EQ (rig.sent(), (Messages { CommandRig::editDump (first) }));

    // Results that name no item do nothing.
    rig.clearSent();
    // 0 is a dismissed menu and -1 is negative. 3 and 1058 fall between the menu's real ids (1, 2
    // and 1059). None of these may touch the edit buffer.
    for (int result : { 0, -1, 3, 1058 })
    {
        // The buffer is reset before each try so that a stray paste would show up as a change.
        rig.setEditBuffer (CommandRig::image (7));
        rig.main->Action_HdsButton (&edit, 73);
        rig.ui.chooseMenuItem (result);
        EXPECT_EQ (rig.editBuffer(), CommandRig::image (7)) << result;
    }
    EXPECT_TRUE (rig.sent().empty());
}

TEST_F (TopBar, PasteWithAnEmptyClipboardIsOfferedAndDoesNothing)
{
    const auto before = rig.editBuffer();
    rig.main->Action_HdsButton (&rig.appButton (73), 73);
    // With nothing copied, the paste entry has an empty name yet stays enabled; choosing it must
    // leave the buffer alone and send nothing.
    EXPECT_TRUE (rig.lastMenu().contains ("| 2 Paste  |")) << rig.lastMenu();
    EXPECT_TRUE (rig.ui.menus().back().entries[1].enabled);
    rig.ui.chooseMenuItem (2);
    EXPECT_EQ (rig.editBuffer(), before);
    EXPECT_TRUE (rig.sent().empty());
}

TEST_F (TopBar, FileMenuLoadsASingleProgramIntoTheEditBuffer)
{
    const auto loaded = CommandRig::image (11, "From File");
    // The file is written into ScopedTempHome's directory in the format FileMan::ProgramFileBytes
    // produces, so the loader reads back exactly the image.
    const auto file = ScopedTempHome::current().getChildFile ("one.ride5_prog");
    const auto bytes = FileMan::ProgramFileBytes (loaded.data(), (int) loaded.size());
    ASSERT_TRUE (file.replaceWithData (bytes.getRawDataPointer(), (size_t) bytes.size()));

    rig.main->Action_HdsButton (&rig.appButton (75), 75);
    rig.ui.chooseMenuItem (1);
    // The file dialog does not appear during the menu call itself, so the test pumps until it is
    // open.
    ASSERT_TRUE (pumpUntil ([&] { return rig.ui.openFileDialogs() == 1; }));
    rig.ui.chooseFile (file);
    // Loading also completes later; it succeeds when the edit buffer equals the image and one edit
    // dump has been sent.
    ASSERT_TRUE (pumpUntil ([&] { return rig.editBuffer() == loaded; }));
    EXPECT_EQ (rig.sent(), (Messages { CommandRig::editDump (loaded) }));

    // A cancelled dialog leaves everything alone.
    rig.clearSent();
    rig.main->Action_HdsButton (&rig.appButton (75), 75);
    rig.ui.chooseMenuItem (1);
    ASSERT_TRUE (pumpUntil ([&] { return rig.ui.openFileDialogs() == 1; }));
    rig.ui.cancelFileDialog();
    EXPECT_EQ (rig.editBuffer(), loaded);
    EXPECT_TRUE (rig.sent().empty());
}

TEST_F (TopBar, FxBankPresetWithANegativeIndexNamesSlotZero)
{
    const auto zero = CommandRig::image (12, "Preset Zero");
    {
        const juce::ScopedLock sl (engine().engineLock);
        engine().presetBank->WriteSlot (0, zero.data(), 4096);
        // A current preset of -1 points at no slot.
        engine().currentPreset = -1;
    }

    rig.main->Action_HdsButton (&rig.appButton (701), 701);
    // The menu names slot 0, and building it clamps currentPreset from -1 to 0.
    EXPECT_TRUE (rig.lastMenu().endsWith ("2 FX Bank Preset: Preset Zero")) << rig.lastMenu();
    EXPECT_EQ (engine().currentPreset, 0);

    // Item 2 puts the preset into the edit buffer for display only, so no message goes out.
    rig.ui.chooseMenuItem (2);
    EXPECT_EQ (rig.editBuffer(), zero);
    EXPECT_TRUE (rig.sent().empty()) << "the preset is shown, not sent";
}

//==============================================================================
TEST_F (TopBar, KeysTogglesTheKeyboardOnlyWithoutAnOverlay)
{
    auto& keys = rig.appButton (967);
    struct Listener : juce::ChangeListener
    {
        // Counts notifications; they arrive after the command returns, hence the pumpUntil at the
        // end.
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }
        int calls = 0;
    } listener;
    rig.main->addChangeListener (&listener);

    // Pointers to members let one loop try each overlay flag in turn.
    bool MainComp::*const overlays[] = { &MainComp::writeWindowShown, &MainComp::bankBrowserShown, &MainComp::midiSetupShown };
    for (auto flag : overlays)
    {
        // While any overlay is shown, the keys command changes neither keyboardShown nor the
        // component's height.
        rig.main.get()->*flag = true;
        const auto height = rig.main->getHeight();
        rig.main->Action_HdsButton (&keys, 967);
        EXPECT_FALSE (engine().keyboardShown);
        EXPECT_EQ (rig.main->getHeight(), height);
        // Each flag is cleared again so the next one is tested alone.
        rig.main.get()->*flag = false;
    }

    const int panelBottom = rig.main->getFrontPanel()->getBottom();
    // The keyboard panel is set to 172 pixels so the expected heights below are exact.
    rig.main->keyboardPanel->setSize (rig.main->getWidth(), 172);

    // Showing the keyboard makes the height panelBottom + 172; hiding it leaves 20 pixels below
    // the panel.
    rig.main->Action_HdsButton (&keys, 967);
    EXPECT_TRUE (engine().keyboardShown);
    EXPECT_EQ (rig.main->getHeight(), panelBottom + 172);

    rig.main->Action_HdsButton (&keys, 967);
    EXPECT_FALSE (engine().keyboardShown);
    EXPECT_EQ (rig.main->getHeight(), panelBottom + 20);

    ASSERT_TRUE (pumpUntil ([&] { return listener.calls > 0; }));
    rig.main->removeChangeListener (&listener);
}

//==============================================================================
namespace
{
// One write-window run: the slot reached through currentBank and currentProgram, the name typed
// (if any), the category chosen (if any), and the 20 name bytes the slot must end up holding.
struct WriteCase
{
    int bank, program;
    juce::String typed;      // empty: the name editor is never confirmed
    int category;            // -1: not chosen
    juce::String storedName; // the 20 bytes the slot gets
};
} // namespace

TEST_F (TopBar, WriteStoresAndSendsTheEditBufferUnderTheWindowsNameAndCategory)
{
    const juce::String longName = "Twenty Chars Name 20"; // 20 characters, kept whole
    // Typed names are cut to 16 characters and padded to 20, so "A Name Longer Than Sixteen" keeps
    // "A Name Longer Th" plus four spaces. An unconfirmed name keeps the edit buffer's full 20
    // characters.
    const WriteCase cases[] = {
        { 3, 7, "Warm Pad", 4, "Warm Pad            " },
        { 20, 15, "", -1, longName },
        { 31, 0, "A Name Longer Than Sixteen", 25, "A Name Longer Th    " },
        { 0, 0, "", 1, longName },
    };

    for (const auto& c : cases)
    {
        // Every case starts from the 20-character name and category 9, so an untouched name or
        // category can be told apart from a written default.
        auto edit = CommandRig::image (c.bank + c.program, longName);
        edit[DUV_Program::categoryOffset] = 9;
        rig.setEditBuffer (edit);
        {
            const juce::ScopedLock sl (engine().engineLock);
            engine().currentBank = c.bank;
            engine().currentProgram = c.program;
        }

        // When it opens, the window takes its slot from the engine and its name and category from
        // the edit buffer.
        rig.main->show_Write();
        ASSERT_NE (rig.main->writeWindow, nullptr);
        auto& win = *rig.main->writeWindow;
        EXPECT_EQ (win.display->bank, c.bank);
        EXPECT_EQ (win.display->program, c.program);
        EXPECT_EQ (win.display->nameText, longName);
        EXPECT_EQ (win.display->categoryText, CategoryNames::Name (9));

        if (c.typed.isNotEmpty())
        {
            // ChangeName opens the name editor; the text is then replaced and confirmed with the
            // rename OK button.
            win.ChangeName (win.display->nameText);
            win.nameField->setText (c.typed, false);
            win.Action_HdsButton (win.renameOk, WriteSnd::renameOkId);
        }
        if (c.category >= 0)
        {
            // Category menu items are numbered from 1, so item c.category + 1 chooses category
            // c.category.
            rig.main->CategoryPopup (89, 0, 0);
            rig.ui.chooseMenuItem (c.category + 1);
            EXPECT_EQ (win.display->categoryText, CategoryNames::Name (c.category));
        }

        rig.clearSent();
        // Id 999 is shared by several buttons; the write happens because this object is the
        // window's own write button.
        rig.main->Action_HdsButton (win.writeButton.get(), 999);

        // The expected image is the edit buffer with only the name bytes and the category byte
        // replaced; a category of -1 keeps 9.
        auto expected = edit;
        for (int i = 0; i < 20; ++i)
            expected[(size_t) (DUV_Program::nameOffset + i)] = (juce::uint8) c.storedName[i];
        expected[DUV_Program::categoryOffset] = (juce::uint8) (c.category >= 0 ? c.category : 9);

        const auto where = juce::String (c.bank) + "/" + juce::String (c.program);
        EXPECT_EQ (rig.slot (c.bank, c.program), expected) << where;
        EXPECT_EQ (rig.editBuffer(), expected) << where;
        const auto out = rig.sent();
        ASSERT_EQ (out.size(), 1u) << where;
        // The dump's first six bytes carry the bank and the program, for example 31 and 0 in the
        // third case.
        EXPECT_EQ (Bytes (out[0].begin(), out[0].begin() + 6), (Bytes { 0xF0, 0x01, 0x35, 0x02, (juce::uint8) c.bank, (juce::uint8) c.program }));
        EXPECT_EQ (out[0], CommandRig::programDump (c.bank, c.program, expected)) << where;
        EXPECT_EQ (engine().currentBank, c.bank);
        EXPECT_EQ (engine().currentProgram, c.program);
        // After writing, the window is destroyed and key handling returns to context 0.
        EXPECT_FALSE (rig.main->writeWindowShown);
        EXPECT_EQ (rig.main->writeWindow, nullptr);
        EXPECT_EQ (rig.keyContext(), 0);
    }

}

TEST_F (TopBar, WriteToAChosenSlotWithoutAnOutputStoresAndSendsNothing)
{
    // The output device is closed first, so the write has nowhere to send.
    engine().portControl->closeDevice (false, 0);
    const auto edit = CommandRig::image (40);
    rig.setEditBuffer (edit);

    rig.main->show_Write();
    rig.main->writeWindow->display->Set_Num (18, 4); // a factory slot, as the slot grid would choose it
    rig.main->Action_HdsButton (rig.main->writeWindow->writeButton.get(), 999);

    // The slot and the engine's position are still updated even though nothing can be sent.
    EXPECT_EQ (rig.slot (18, 4), edit);
    EXPECT_EQ (engine().currentBank, 18);
    EXPECT_EQ (engine().currentProgram, 4);
    EXPECT_TRUE (rig.sent().empty());
}

TEST_F (TopBar, WrittenProgramReachesTheSynthesizersSlot)
{
    // The simulated synthesizer attaches to rig.backend. It must appear by name in the refreshed
    // device list before it can be opened.
    SimulatedRide5 synth (rig.backend);
    engine().portControl->updateDeviceList (false);
    const int index = engine().portControl->getAvailableDeviceNames (false).indexOf ("Ride 5");
    ASSERT_GE (index, 0);
    engine().open_Device (false, index);

    const auto edit = CommandRig::image (41, "Synth Bound");
    rig.setEditBuffer (edit);
    rig.main->show_Write();
    auto& win = *rig.main->writeWindow;
    win.display->Set_Num (5, 9);
    win.ChangeName ("Synth Bound");
    win.nameField->setText ("Stored Here", false);
    win.Action_HdsButton (win.renameOk, WriteSnd::renameOkId);
    rig.main->Action_HdsButton (win.writeButton.get(), 999);

    const auto stored = rig.slot (5, 9);
    EXPECT_EQ (CommandRig::nameOf (stored), name20 ("Stored Here"));
    // The dump reaches the synthesizer some time after the write, so the test waits until its slot
    // 5/9 holds the stored bytes.
    EXPECT_TRUE (waitUntil ([&] { return synth.getProgram (5, 9) == stored; }));
}

TEST_F (TopBar, CancelAndTheWriteCommandCloseWithoutStoring)
{
    rig.setEditBuffer (CommandRig::image (50));
    const auto slotBefore = rig.slot (0, 0);

    rig.main->show_Write();
    // The window's cancel button also uses id 999; it closes the window without writing.
    rig.main->Action_HdsButton (rig.main->writeWindow->cancelButton.get(), 999);
    EXPECT_FALSE (rig.main->writeWindowShown);
    EXPECT_EQ (rig.main->writeWindow, nullptr);
    EXPECT_EQ (rig.keyContext(), 0);

    // Opening twice in a row closes the window again.
    rig.main->show_Write();
    rig.main->show_Write(); // toggles
    EXPECT_FALSE (rig.main->writeWindowShown);

    EXPECT_EQ (rig.slot (0, 0), slotBefore);
    EXPECT_TRUE (rig.sent().empty());

    // While a transfer is running, show_Write opens nothing.
    engine().transferRunning = true;
    rig.main->show_Write();
    EXPECT_FALSE (rig.main->writeWindowShown) << "nothing opens during a transfer";
}

TEST_F (TopBar, NameEditorTakesSixteenCharactersAndCancelKeepsTheName)
{
    rig.main->show_Write();
    auto& win = *rig.main->writeWindow;
    const auto shown = win.display->nameText;

    // The editor shows the name with its surrounding spaces trimmed.
    win.ChangeName ("  Eight Ch  ");
    ASSERT_TRUE (win.nameEditorOpen);
    EXPECT_EQ (win.nameField->getText(), "Eight Ch");
    // Cancelling closes the editor, keeps the shown name and leaves no confirmed name.
    win.Action_HdsButton (win.renameCancel, WriteSnd::renameCancelId);
    EXPECT_FALSE (win.nameEditorOpen);
    EXPECT_EQ (win.display->nameText, shown);
    EXPECT_FALSE (win.isNameConfirmed());

    win.ChangeName ("x");
    win.nameField->setText ({}, false);
    // The field holds 16 characters, so the seventeenth typed one is dropped.
    win.nameField->insertTextAtCaret ("Seventeen chars!!");
    EXPECT_EQ (win.nameField->getText(), "Seventeen chars!");
    win.nameField->setText ("Eight Ch", false);
    win.Action_HdsButton (win.renameOk, WriteSnd::renameOkId);
    EXPECT_EQ (win.display->nameText, "Eight Ch");
    // The confirmed name is padded to 16 characters.
    EXPECT_EQ (win.confirmedName(), "Eight Ch        ");
    EXPECT_TRUE (win.isNameConfirmed());
}

//==============================================================================
TEST_F (TopBar, BankButtonSelectsTheSameProgramInTheNewBank)
{
    rig.setSlot (6, 2, CommandRig::image (60));
    {
        const juce::ScopedLock sl (engine().engineLock);
        engine().currentBank = 1;
        engine().currentProgram = 2;
    }

    // The grid is put in mode 0 on bank 6; the bank button then moves to bank 6 while keeping
    // program 2 from the current position.
    rig.grid().Populate (0, 6);
    rig.main->ComAction_BANK (200);
    EXPECT_EQ (engine().currentBank, 6);
    EXPECT_EQ (engine().currentProgram, 2);
    EXPECT_EQ (rig.editBuffer(), CommandRig::image (60));
    // Two messages, carrying bank 6 and program 2, are expected, along with two parameter pairs
    // holding the same values; the grid then shows 16 rows.
    EXPECT_EQ (rig.sent(), (Messages { { 0xB0, 32, 6 }, { 0xC0, 2 } }));
    EXPECT_EQ (rig.takeParamPairs(), (std::vector<std::pair<int, int>> { { 1000, 6 }, { 1001, 2 } }));
    EXPECT_EQ (rig.grid().rowCount, 16);

    // In category mode the category menu refills the grid instead.
    rig.clearSent();
    // In mode 1 the button opens a 26-entry category menu instead of changing bank.
    rig.grid().Populate (1, 0);
    rig.main->ComAction_BANK (200);
    EXPECT_EQ (rig.ui.menus().back().entries.size(), 26u);
    // Item 3 sets the grid's argument to 2 because menu items count from 1; the bank and the
    // output stay untouched.
    rig.ui.chooseMenuItem (3);
    EXPECT_EQ (rig.grid().mode, 1);
    EXPECT_EQ (rig.grid().modeArgument, 2);
    EXPECT_EQ (engine().currentBank, 6);
    EXPECT_TRUE (rig.sent().empty());
}

TEST_F (TopBar, UseLoadedDataSwitchInverts)
{
    // Code 206 flips useLoadedData on each press; 205 does not turn it on from false.
    rig.main->ComAction_BANK (206);
    EXPECT_TRUE (engine().useLoadedData);
    rig.main->ComAction_BANK (206);
    EXPECT_FALSE (engine().useLoadedData);
    rig.main->ComAction_BANK (205);
    EXPECT_FALSE (engine().useLoadedData);
}

TEST_F (TopBar, PresetsMenuChangesOnlyThePluginsCopyOfTheCurrentBank)
{
    juce::String factoryItems;
    // Builds the factory submenu text: ids 100 to 115, each naming factory bank k.
    for (int k = 0; k < 16; ++k)
        factoryItems << (k > 0 ? " | " : "") << (100 + k) << " Factory Preset Bank " << MidiCntrState::BankName (k, true, false);

    rig.grid().Populate (0, 2);
    {
        const juce::ScopedLock sl (engine().engineLock);
        // Bank 2 appears in the menu title as "User 3".
        engine().currentBank = 2;
    }
    // Slot 2/5 is filled first so that initialising the bank visibly overwrites it.
    rig.setSlot (2, 5, CommandRig::image (70));

    rig.main->ComAction_BANK (201);
    EXPECT_EQ (rig.lastMenu(), "> Load Factory Presets to User 3 { " + factoryItems + " } | --- | 99 Initialize User Program Bank User 3");
    EXPECT_EQ (rig.ui.menus().back().target.getComponent(), rig.main->bankBrowser->presetsButton.get());
    // Item 99 resets the current bank to the programs a freshly initialised Bank_Program holds,
    // compared slot by slot in 4096-byte steps.
    rig.ui.chooseMenuItem (99);

    Bank_Program basic ("basic", 16);
    basic.InitializeBank (false);
    for (int p = 0; p < 16; ++p)
        EXPECT_EQ (rig.slot (2, p), Bytes (basic.programData.begin() + p * 4096, basic.programData.begin() + (p + 1) * 4096)) << p;

    Bank_Program factory ("factory", 16);
    factory.PreloadFactoryData_ToBank (4);
    rig.main->ComAction_BANK (201);
    // Item 104 loads factory bank 4 (104 - 100) into the current bank; slot 7 is checked.
    rig.ui.chooseMenuItem (104);
    EXPECT_EQ (rig.slot (2, 7), Bytes (factory.programData.begin() + 7 * 4096, factory.programData.begin() + 8 * 4096));

    // A factory bank current: only the submenu, without a bank name; loading still replaces it.
    {
        const juce::ScopedLock sl (engine().engineLock);
        // Bank 17 is a factory bank: only the submenu is offered, and its title has no bank name.
        engine().currentBank = 17;
    }
    rig.main->ComAction_BANK (201);
    EXPECT_EQ (rig.lastMenu(), "> Load Factory Presets to  { " + factoryItems + " }");
    rig.ui.chooseMenuItem (104);
    EXPECT_EQ (rig.slot (17, 7), Bytes (factory.programData.begin() + 7 * 4096, factory.programData.begin() + 8 * 4096));

    // Category mode: no menu.
    const auto shown = rig.ui.menus().size();
    // In category mode, command 201 opens no menu at all.
    rig.grid().Populate (1, 3);
    rig.main->ComAction_BANK (201);
    EXPECT_EQ (rig.ui.menus().size(), shown);

    EXPECT_TRUE (rig.sent().empty()) << "nothing goes to the synthesizer";
}

//==============================================================================
TEST_F (TopBar, KeyCommandsByContext)
{
    auto& bar = rig.main->getFrontPanel()->scrollBar;
    // A scroll range of 1000 makes the scroll-key results exact: 330, 660, 1000, then back to 0.
    bar.maximum = 1000;

    struct Case { int context; int code; bool ctrl; bool used; };
    // Each case gives a context, a key code, the Ctrl flag and whether KeyPlayCommand reports the
    // key as used. None of these keys may send anything or scroll.
    const Case cases[] = {
        { 0, 'x', true, false }, { 0, 'h', true, true }, { 103, 'F', true, false }, { 105, 'R', true, false },
        { 0, 208, false, false }, { 0, 211, false, false }, { 0, 1, false, false }, { 0, 9, false, false },
        { 0, 32, false, false }, { 0, 127, false, false }, { 0, 20, false, false }, { 0, 'A', false, false },
        { 0, 28, false, true }, { 103, 29, false, true }, { 0, 13, false, true }, { 0, 27, false, true },
        { 0, 30, false, true }, { 103, 200, false, true }, { 105, 30, false, true }, { 105, 31, false, true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (rig.main->KeyPlayCommand (c.context, (unsigned char) c.code, false, false, c.ctrl, false), c.used)
            << c.context << "/" << c.code;
    EXPECT_TRUE (rig.sent().empty());
    EXPECT_EQ (bar.value, 0);

    // Codes 201 to 203 move the front panel's scroll bar to 330, 660 and the maximum; 200 returns
    // it to 0.
    const std::pair<int, int> scrolls[] = { { 201, 330 }, { 202, 660 }, { 203, 1000 }, { 200, 0 } };
    for (auto [code, value] : scrolls)
    {
        EXPECT_TRUE (rig.main->KeyPlayCommand (0, (unsigned char) code, false, false, false, false));
        EXPECT_EQ (bar.value, value) << code;
    }

    // Ctrl+r and R with the last modifier flag both send the edit request.
    EXPECT_TRUE (rig.main->KeyPlayCommand (0, 'r', false, false, true, false));
    EXPECT_TRUE (rig.main->KeyPlayCommand (0, 'R', false, false, false, true));
    EXPECT_EQ (rig.sent(), (Messages { editRequest, editRequest }));

    // Ctrl+w opens the write window; code 27 in its context, 105, closes it.
    EXPECT_TRUE (rig.main->KeyPlayCommand (0, 'w', false, false, true, false));
    EXPECT_TRUE (rig.main->writeWindowShown);
    EXPECT_TRUE (rig.main->KeyPlayCommand (105, 27, false, false, false, false));
    EXPECT_FALSE (rig.main->writeWindowShown);

    // The library window's context 110: F6 and F7 act, F5 and F8 do nothing; Up and Down step the
    // LIBRARY page's list, and apply its records, only while that page is shown.
    {
        IgnoreXErrors xErrors; // the library window is a desktop window
        const auto key = [&] (int code) { return rig.main->KeyPlayCommand (110, (unsigned char) code, false, false, false, false); };
        // Reads the preset slot the engine counts as current; a negative currentPreset reads slot
        // 0.
        const auto currentSlot = [&]
        {
            const juce::ScopedLock sl (engine().engineLock);
            return bytesOfBlock (engine().presetBank->GetDataM (juce::jmax (0, engine().currentPreset)));
        };

        rig.main->show_LIB_window();
        auto& content = *rig.main->libraryWindow->getContent();
        const auto buffer = rig.editBuffer();

        // Before the LIBRARY page exists, the keys are reported as used yet change nothing.
        EXPECT_TRUE (key (31)) << "the LIBRARY page never built";
        EXPECT_TRUE (key (30));
        EXPECT_EQ (content.libraryPage, nullptr);
        EXPECT_EQ (rig.editBuffer(), buffer);

        const auto asking = [&] { return content.presetPage->setCurrentDialog != nullptr && content.presetPage->setCurrentDialog->isVisible(); };
        // Opening the library window shows the preset page's set-current dialog. It is cancelled
        // so the check that F5 does not reopen it is meaningful.
        ASSERT_TRUE (asking()) << "the opening asked";
        content.presetPage->SetCur_Action_CANCEL();
        EXPECT_TRUE (key (204)) << "F5";
        EXPECT_TRUE (key (207)) << "F8";
        EXPECT_FALSE (asking()) << "F5 in the window opened nothing";
        EXPECT_FALSE (rig.main->sequencerShown);
        EXPECT_EQ (rig.main->sequencerWindow, nullptr);

        // F6 opens the bank browser and F7 the MIDI setup; each is closed again so the next check
        // starts from the same state.
        EXPECT_TRUE (key (205)) << "F6";
        EXPECT_TRUE (rig.main->bankBrowserShown);
        rig.main->hide_Banks();
        EXPECT_TRUE (key (206)) << "F7";
        EXPECT_TRUE (rig.main->midiSetupShown);
        rig.main->hide_MIDI();

        // Show_LIB builds the LIBRARY page, and three records are loaded straight into its list.
        content.Show_LIB();
        auto& list = *content.libraryPage->list;
        const Bytes records[] = { CommandRig::image (40, "Lib A"), CommandRig::image (41, "Lib B"), CommandRig::image (42, "Lib C") };
        list.libraryRecords.clear();
        for (const auto& r : records)
            list.libraryRecords.append (r.data(), r.size());
        list.Populate_Lib (0);

        struct Step { int code, row, record; };
        // Down steps through rows 0, 1 and 2 and stays on the last row; Up steps back and stays on
        // row 0. Each step applies the selected record to both the edit buffer and the current
        // preset slot.
        for (const auto& step : { Step { 31, 0, 0 }, Step { 31, 1, 1 }, Step { 31, 2, 2 }, Step { 31, 2, 2 },
                                  Step { 30, 1, 1 }, Step { 30, 0, 0 }, Step { 30, 0, 0 } })
        {
            EXPECT_TRUE (key (step.code));
            EXPECT_EQ (list.selectedRow, step.row) << step.code;
            EXPECT_EQ (rig.editBuffer(), records[step.record]) << "the record is applied";
            EXPECT_EQ (currentSlot(), records[step.record]);
        }

        // Row 1 is selected before switching to the PRESET BANK page.
        list.Value_Changed (1);
        content.Show_FXB();
        const int preset = engine().currentPreset;
        // With that page shown, the keys still count as used but move nothing and apply nothing.
        for (int code : { 31, 30 })
        {
            EXPECT_TRUE (key (code)) << "used all the same";
            EXPECT_EQ (list.selectedRow, 1) << "with PRESET BANK shown";
            EXPECT_EQ (rig.editBuffer(), records[1]);
            EXPECT_EQ (currentSlot(), records[1]);
            EXPECT_EQ (engine().currentPreset, preset);
        }

        // The window is destroyed inside the scope, so X errors are still being ignored while it
        // closes.
        rig.main->libraryWindow.reset();
    }
}

TEST_F (TopBar, UpAndDownMoveTheBankGridSelection)
{
    // The grid shows bank 4 with row 0 selected.
    rig.grid().Populate (0, 4);
    rig.grid().Value_Changed (0);

    // Context 103 belongs to the bank browser; Up on row 0 stays there.
    EXPECT_TRUE (rig.main->KeyPlayCommand (103, 30, false, false, false, false));
    EXPECT_EQ (rig.grid().selectedRow, 0) << "nothing above the first row";

    // Down selects row 1, and the grid's listener then makes bank 4, program 1 current.
    EXPECT_TRUE (rig.main->KeyPlayCommand (103, 31, false, false, false, false));
    EXPECT_EQ (rig.grid().selectedRow, 1);
    EXPECT_EQ (engine().currentBank, 4);
    EXPECT_EQ (engine().currentProgram, 1) << "the selection goes through the grid's listener";

    EXPECT_TRUE (rig.main->KeyPlayCommand (0, 31, false, false, false, false));
    EXPECT_EQ (rig.grid().selectedRow, 1) << "only in the bank browser's context";
}

TEST_F (TopBar, WriteWindowClosesTheAboutPanelAndOpensHighEnoughForItsBankButtons)
{
    // Starts with the about panel shown and the window only 420 pixels high; show_Write has to
    // change both.
    rig.main->aboutPanelShown = true;
    rig.main->setSize (rig.main->getWidth(), 420);

    // The last bank buttons end 458 pixels into the window (20 + 15 * 28 + 18); a row gap and
    // the app bar and the strip make 512.
    rig.main->show_Write();
    EXPECT_FALSE (rig.main->aboutPanelShown);
    EXPECT_TRUE (rig.main->writeWindowShown);
    // The window is raised to 512 pixels, and the previous height of 420 is kept in savedHeight.
    EXPECT_EQ (rig.main->getHeight(), 512);
    EXPECT_EQ (rig.main->savedHeight, 420);
    // The write window spans the full width from y = 24, with 512 - 44 = 468 pixels of height.
    EXPECT_EQ (rig.main->writeWindow->getBounds(), juce::Rectangle<int> (0, 24, rig.main->getWidth(), 512 - 44));
    EXPECT_EQ (rig.main->writeWindow->bankButtons[15]->getBounds().getBottom(), 458);
    EXPECT_EQ (rig.main->writeWindow->display->getBounds(), juce::Rectangle<int> (582, 14, 238, 64));
    // g rounds 468 + 10 - 30 = 448 down to a multiple of 46, giving 9 steps or 414. Cancel then
    // sits at 14 + 414 - 44 = 384 and write at 14 + 414 - 16 = 412.
    const int g = 46 * ((468 + 10 - 30) / 46);
    EXPECT_EQ (rig.main->writeWindow->cancelButton->getBounds(), juce::Rectangle<int> (582, 14 + g - 44, 70, 18));
    EXPECT_EQ (rig.main->writeWindow->writeButton->getBounds(), juce::Rectangle<int> (582, 14 + g - 16, 70, 18));

    rig.main->hide_Write();
    rig.main->hide_Write(); // a second close changes nothing
    EXPECT_FALSE (rig.main->writeWindowShown);
    // After closing, key handling is back in context 0.
    EXPECT_EQ (rig.keyContext(), 0);
}

TEST_F (TopBar, ButtonsSharingId999AreToldApartByObject)
{
    rig.setEditBuffer (CommandRig::image (80));
    const auto slotBefore = rig.slot (0, 0);
    rig.main->show_Write();
    // A progress overlay with its own cancel button is added alongside the write window.
    rig.main->progressOverlay = std::make_unique<ProgBar> (rig.main->getWidth(), rig.main->getHeight());

    // That cancel button also has id 999 but is not the write window's, so the window stays open
    // and nothing is stored.
    rig.main->Action_HdsButton (rig.main->progressOverlay->cancelButton.get(), 999);
    EXPECT_TRUE (rig.main->writeWindowShown) << "the transfer's CANCEL is not the write window's";
    EXPECT_EQ (rig.slot (0, 0), slotBefore);

    HdsBut lookalike ("WRITE", 999);
    // A new button named and numbered like the write button is told apart by object, so pressing
    // it writes nothing.
    rig.main->Action_HdsButton (&lookalike, 999);
    EXPECT_TRUE (rig.main->writeWindowShown);
    EXPECT_EQ (rig.slot (0, 0), slotBefore);
    EXPECT_TRUE (rig.sent().empty());

    rig.main->progressOverlay.reset();
}
