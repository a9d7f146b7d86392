/*
 * Tests how the main window handles actions from the bank browser's grid, using CommandRig to
 * capture the MIDI messages sent, the values reported to the host, the menus and the file dialogs.
 * A row selection loads a slot either by a bank and program change or, with useLoadedData on, as
 * an edit-buffer dump. Context menus set a slot's category, filter the grid by category, set the
 * write window's category, and copy, paste or load a program. The target slot and the menu texts
 * are fixed when the menu is built.
 */
#include "engine/CategoryNames.h"
#include "engine/MidiCntrState.h"
#include "library/FileMan.h"
#include "tests/support/CommandRig.h"
#include "tests/support/TestSupport.h"

using namespace vemora::test;

namespace
{
using Bytes = PluginRig::Bytes;
using Messages = std::vector<Bytes>;
using Pairs = std::vector<std::pair<int, int>>;

struct GridActions : ::testing::Test
{
    MidiCntrState& engine() { return rig.engine(); }

    // A click on a row of the bank browser's grid listing the bank: the selection first, then,
    // for a context click, the menu code.
    void click (int bank, int program, int code = HdsGrid::codeSelect)
    {
        // Here the grid row equals the program number because the grid lists a single bank.
        rig.grid().Populate (0, bank);
        rig.grid().Value_Changed (program);
        if (code != HdsGrid::codeSelect)
        {
            // The code is set after the selection, so Action_Grid acts on the row just selected.
            rig.grid().actionCode = code;
            rig.main->Action_Grid (&rig.grid());
        }
    }

    CommandRig rig;
};
} // namespace

//==============================================================================
TEST_F (GridActions, SelectionLoadsTheSlotWithOrWithoutTellingSynthAndHost)
{
    const auto stored = CommandRig::image (1, "Stored");
    rig.setSlot (9, 3, stored);

    // Off: the synthesizer selects its own program, and the host is told.
    click (9, 3);
    EXPECT_EQ (engine().currentBank, 9);
    EXPECT_EQ (engine().currentProgram, 3);
    EXPECT_EQ (rig.editBuffer(), stored);
    // Standard MIDI on channel 1: bank select (controller 32) to bank 9, then program change 3.
    EXPECT_EQ (rig.sent(), (Messages { { 0xB0, 32, 9 }, { 0xC0, 3 } }));
    // Ids 1000 and 1001 carry the bank and the program to the host.
    EXPECT_EQ (rig.takeParamPairs(), (Pairs { { 1000, 9 }, { 1001, 3 } }));

    // On: the plug-in's copy goes out as the edit buffer; no program change, the host not told.
    rig.clearSent();
    engine().useLoadedData = true;
    const auto other = CommandRig::image (2, "Other");
    rig.setSlot (21, 15, other);
    click (21, 15);
    EXPECT_EQ (engine().currentBank, 21);
    EXPECT_EQ (engine().currentProgram, 15);
    EXPECT_EQ (rig.editBuffer(), other);
    EXPECT_EQ (rig.sent(), (Messages { CommandRig::editDump (other) }));
    EXPECT_TRUE (rig.takeParamPairs().empty());
}

TEST_F (GridActions, LoadedDataFromAShortBankIsPaddedWithZeros)
{
    engine().useLoadedData = true;
    const auto stored = CommandRig::image (3);
    {
        const juce::ScopedLock sl (engine().engineLock);
        auto& data = engine().synthBanks[12]->programData;
        data.clearQuick();
        // Only 1000 bytes are stored. The loaded program is padded with zeros up to one full
        // 4096-byte slot before it is sent.
        data.addArray (stored.data(), 1000); // the bank ends 1000 bytes into slot 0
    }

    click (12, 0);
    Bytes expected (stored.begin(), stored.begin() + 1000);
    expected.resize (4096, 0);
    EXPECT_EQ (rig.editBuffer(), expected);
    EXPECT_EQ (rig.sent(), (Messages { CommandRig::editDump (expected) }));
}

//==============================================================================
TEST_F (GridActions, CategoryColumnWritesTheSlotsCategoryOnly)
{
    const auto stored = CommandRig::image (4);
    rig.setSlot (2, 6, stored);
    click (2, 6);
    const auto edit = rig.editBuffer();
    rig.main->bankBrowserShown = true;

    click (2, 6, HdsGrid::codeCategoryMenu);
    rig.clearSent();
    ASSERT_EQ (rig.ui.openMenus(), 1u);
    EXPECT_FALSE (rig.ui.menus().back().hasTarget) << "shown at the mouse";
    const auto& entries = rig.ui.menus().back().entries;
    ASSERT_EQ (entries.size(), 26u);
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ (juce::String (entries[(size_t) i].id) + " " + entries[(size_t) i].text,
                   juce::String (i + 1) + " " + CategoryNames::Name (i));

    rig.ui.chooseMenuItem (8);
    // Byte 215 of a slot holds the category. Menu id 8 writes category 7, because ids start at 1.
    EXPECT_EQ (rig.slot (2, 6)[215], 7);
    EXPECT_EQ (rig.editBuffer(), edit) << "the edit buffer keeps its own category";
    EXPECT_TRUE (rig.sent().empty());

    // A slot past the end of a short bank: the bank grows to hold it.
    {
        const juce::ScopedLock sl (engine().engineLock);
        // The bank is cut to one slot, so slot 5 lies past its end.
        engine().synthBanks[14]->programData.resize (4096);
    }
    // Code 88 sets the category of bank 14, slot 5. The bank must grow to at least six slots of
    // 4096 bytes to hold it.
    rig.main->CategoryPopup (88, 14, 5);
    rig.ui.chooseMenuItem (26);
    EXPECT_EQ (rig.slot (14, 5)[215], 25);
    EXPECT_GE (engine().synthBanks[14]->programData.size(), 6 * 4096);
}

TEST_F (GridActions, CategoryFilterListsTheChosenCategoryAndDismissChangesNothing)
{
    rig.grid().Populate (0, 3);

    // Code 86 filters the grid. Dismissing the menu leaves the grid listing bank 3 (mode 0,
    // argument 3).
    rig.main->CategoryPopup (86, 0, 0);
    rig.ui.dismissMenu();
    EXPECT_EQ (rig.grid().mode, 0);
    EXPECT_EQ (rig.grid().modeArgument, 3);

    rig.main->CategoryPopup (86, 0, 0);
    // Id 2 gives category 1. Every listed row then comes from a bank below 16 and carries that
    // category in byte 215.
    rig.ui.chooseMenuItem (2);
    EXPECT_EQ (rig.grid().mode, 1);
    EXPECT_EQ (rig.grid().modeArgument, 1);
    for (int row = 0; row < rig.grid().rowCount; ++row)
    {
        EXPECT_LT (rig.grid().bankOfRow (row), 16);
        EXPECT_EQ (rig.slot (rig.grid().bankOfRow (row), rig.grid().programOfRow (row))[215], 1);
    }
    EXPECT_TRUE (rig.sent().empty());
}

TEST_F (GridActions, CategoryForTheWriteWindowSetsItsDisplay)
{
    rig.main->show_Write();
    // Code 89 targets the write window. Id 1 sets category 0, whose text is "- Not Assigned -".
    rig.main->CategoryPopup (89, 0, 0);
    rig.ui.chooseMenuItem (1);
    EXPECT_EQ (rig.main->writeWindow->display->category, 0);
    EXPECT_EQ (rig.main->writeWindow->display->categoryText, "- Not Assigned -");
    EXPECT_EQ (rig.main->writeWindow->chosenCategory(), 0);

    // Closed before the answer: nothing to set, nothing breaks.
    rig.main->CategoryPopup (89, 0, 0);
    // The window is gone when the answer arrives. The choice must then be dropped without touching
    // it.
    rig.main->hide_Write();
    rig.ui.chooseMenuItem (5);
    EXPECT_EQ (rig.main->writeWindow, nullptr);
}

//==============================================================================
TEST_F (GridActions, CellMenuCopiesOneSlotAndPastesItIntoAnother)
{
    const auto source = CommandRig::image (5, "Copy Me");
    rig.setSlot (1, 4, source);

    click (1, 4, HdsGrid::codeCellMenu);
    // The copy entry and the save entry show the slot's name. The paste entry is blank while the
    // clipboard is empty.
    EXPECT_EQ (rig.lastMenu(), "1 Copy Program: Copy Me | 2 Paste  | --- | 3 Save Copy Me | 4 Load Program ");
    rig.ui.chooseMenuItem (1);
    ASSERT_TRUE (rig.main->clipboardFull);
    // The copied name is padded with spaces to 20 characters.
    EXPECT_EQ (rig.main->clipboardProgram->GetName(), "Copy Me             ");

    rig.clearSent();
    click (26, 11, HdsGrid::codeCellMenu);
    EXPECT_TRUE (rig.lastMenu().contains ("| 2 Paste Copy Me              |")) << rig.lastMenu();
    rig.clearSent();
    rig.ui.chooseMenuItem (2);

    EXPECT_EQ (rig.slot (26, 11), source);
    EXPECT_EQ (rig.slot (1, 4), source);
    // The paste writes both the plug-in's slot and the synthesizer's slot, through a program dump
    // for bank 26, slot 11.
    EXPECT_EQ (rig.sent(), (Messages { CommandRig::programDump (26, 11, source) }))
        << "the synthesizer's slot is overwritten too";
}

TEST_F (GridActions, PasteWithAnEmptyClipboardDoesNothing)
{
    const auto before = rig.slot (7, 7);
    click (7, 7, HdsGrid::codeCellMenu);
    EXPECT_TRUE (rig.lastMenu().contains ("| 2 Paste  |")) << rig.lastMenu();
    rig.clearSent();
    rig.ui.chooseMenuItem (2);
    EXPECT_EQ (rig.slot (7, 7), before);
    EXPECT_TRUE (rig.sent().empty());

    // Called directly with an empty clipboard, the paste also sends nothing.
    rig.main->PasteProgram (false, 0, 0);
    EXPECT_TRUE (rig.sent().empty());
}

TEST_F (GridActions, LoadProgramFillsTheSlotAndTheSynthesizersSlot)
{
    const auto loaded = CommandRig::image (6, "Loaded Here");
    // The file is written in the temporary home folder in the program file format, so the load
    // dialog can be answered with it.
    const auto file = ScopedTempHome::current().getChildFile ("slot.ride5_prog");
    const auto bytes = FileMan::ProgramFileBytes (loaded.data(), (int) loaded.size());
    ASSERT_TRUE (file.replaceWithData (bytes.getRawDataPointer(), (size_t) bytes.size()));

    click (30, 2, HdsGrid::codeCellMenu);
    rig.ui.chooseMenuItem (4);
    ASSERT_TRUE (pumpUntil ([&] { return rig.ui.openFileDialogs() == 1; }));
    rig.clearSent();
    // Another row is selected while the dialog is open. The load must still fill bank 30, slot 2,
    // the slot the menu was built for.
    rig.grid().Value_Changed (5);
    rig.ui.chooseFile (file);
    ASSERT_TRUE (pumpUntil ([&] { return rig.slot (30, 2) == loaded; }));

    // The grid is refilled after the load, so no row stays selected.
    EXPECT_EQ (rig.grid().selectedRow, -1) << "the grid was refilled";
    const auto out = rig.sent();
    ASSERT_FALSE (out.empty());
    EXPECT_EQ (out.back(), CommandRig::programDump (30, 2, loaded));

    // A cancelled dialog changes nothing.
    click (30, 3, HdsGrid::codeCellMenu);
    const auto before = rig.slot (30, 3);
    rig.ui.chooseMenuItem (4);
    ASSERT_TRUE (pumpUntil ([&] { return rig.ui.openFileDialogs() == 1; }));
    rig.clearSent();
    rig.ui.cancelFileDialog();
    EXPECT_EQ (rig.slot (30, 3), before);
    EXPECT_TRUE (rig.sent().empty());
}

TEST_F (GridActions, MenuTextsAreThoseOfTheSlotWhenTheMenuWasBuilt)
{
    rig.setSlot (8, 8, CommandRig::image (7, "Before"));
    click (8, 8, HdsGrid::codeCellMenu);
    // The slot changes after the menu is built, yet the menu keeps the old name.
    rig.setSlot (8, 8, CommandRig::image (8, "After"));
    EXPECT_TRUE (rig.lastMenu().startsWith ("1 Copy Program: Before |")) << rig.lastMenu();

    // Selecting another row before answering: the paste goes to the row the menu was built for.
    rig.main->CopyProgram (false, 0, 0);
    const auto clip = rig.editBuffer();
    // Moving the selection before the answer must not move the paste target away from bank 8, slot
    // 8.
    click (8, 9);
    rig.ui.chooseMenuItem (2);
    EXPECT_EQ (rig.slot (8, 8), clip);
}
