/*
 * Covers the write window, which the main window opens over itself to choose the slot that WRITE
 * stores the edit buffer into. The fixture sets the current bank and program under the engine
 * lock, sizes the main window and opens the write window; pressRow turns a grid row into a
 * mouse-down at the row's centre. The tests check that the bank buttons and the slot grid match
 * the bank browser's, and the layout at two heights. They also check the initial scroll, that bank
 * buttons, grid clicks and Up/Down keys move only the destination, and that writing a factory slot
 * reaches a simulated synthesizer.
 */
#include "engine/MidiCntrState.h"
#include "tests/support/CommandRig.h"
#include "tests/support/GuiRig.h"
#include "tests/support/SimulatedRide5.h"
#include "tests/support/TestSupport.h"

using namespace vemora::test;

namespace
{
using Bytes = PluginRig::Bytes;

const juce::ModifierKeys leftButton (juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys rightButton (juce::ModifierKeys::rightButtonModifier);
const juce::ModifierKeys ctrlClick (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);

// Key codes passed to KeyPlayCommand for Up and Down.
constexpr int keyUp = 30, keyDown = 31;

// The write window opened over a main window of the given height on a current slot.
struct WriteWindow : ::testing::Test
{
    WriteSnd& open (int bank, int program, int height = 500)
    {
        {
            // The current slot is written under the engine lock, the same lock that current()
            // takes when it reads it back.
            const juce::ScopedLock sl (rig.engine().engineLock);
            rig.engine().currentBank = bank;
            rig.engine().currentProgram = program;
        }
        rig.main->setSize (1200, height);
        // show_Write creates the window from the current slot and the main window's size, which is
        // why both are set first.
        rig.main->show_Write();
        EXPECT_NE (rig.main->writeWindow, nullptr);
        return *rig.main->writeWindow;
    }

    // The destination on the display, as bank / program.
    static std::pair<int, int> destination (WriteSnd& w) { return { w.display->bank, w.display->program }; }

    static void pressRow (HdsGrid& grid, int row, float x, juce::ModifierKeys mods)
    {
        // y is the centre of the row measured from the first visible row. For example, with
        // firstRow 0 and rowHeight 46, row 4 gives 4 * 46 + 23 = 207.
        const float y = (float) ((row - grid.firstRow) * grid.rowHeight + grid.rowHeight / 2);
        grid.mouseDown (mouseEvent (grid, { x, y }, mods));
    }

    std::pair<int, int> current()
    {
        const juce::ScopedLock sl (rig.engine().engineLock);
        return { rig.engine().currentBank, rig.engine().currentProgram };
    }

    CommandRig rig;
};
} // namespace

//==============================================================================
TEST_F (WriteWindow, BankButtonsAndTheSlotGridAsTheBrowserHasThem)
{
    auto& w = open (0, 0);
    const auto& browserGrid = *rig.main->bankBrowser->grid;
    const auto& grid = *w.slotGrid;

    ASSERT_EQ (w.bankButtons.size(), 32);
    for (int b = 0; b < 32; ++b)
    {
        const auto& button = *w.bankButtons[b];
        EXPECT_EQ (button.caption, MidiCntrState::BankName (b, true, true)) << b;
        EXPECT_EQ (button.caption, rig.main->bankBrowser->bankButtons[b]->caption) << b;
        // Every bank button carries id 0.
        EXPECT_EQ (button.id, 0);
        EXPECT_EQ (button.getWidth(), 80);
        EXPECT_EQ (button.getHeight(), 18);
        EXPECT_TRUE (button.isVisible());
        EXPECT_EQ (button.getParentComponent(), &w);
    }
    // Banks 9 and 31 pin two captions literally, so a change made in MidiCntrState::BankName and
    // in the browser alike would still fail here.
    EXPECT_EQ (w.bankButtons[9]->caption, "USER A");
    EXPECT_EQ (w.bankButtons[31]->caption, "FACTORY G");

    EXPECT_EQ (grid.getParentComponent(), &w);
    EXPECT_TRUE (grid.isVisible());
    EXPECT_EQ (grid.columnWidths, (juce::Array<int> { 50, 140, 100, 0 }));
    EXPECT_EQ (grid.columnWidths, browserGrid.columnWidths);
    EXPECT_EQ (grid.columnCount, 2);
    EXPECT_EQ (grid.rowHeight, 46);
    EXPECT_EQ (grid.fontSize, 14);
    EXPECT_EQ (grid.stripWidth, 32);
    const juce::uint32 colours[] = { grid.rowFill, grid.selectedRowFill, grid.labelColour, grid.nameColour,
                                     grid.selectedLabelColour, grid.selectedNameColour, grid.selectedCategoryColour };
    const juce::uint32 browserColours[] = { browserGrid.rowFill, browserGrid.selectedRowFill, browserGrid.labelColour,
                                            browserGrid.nameColour, browserGrid.selectedLabelColour,
                                            browserGrid.selectedNameColour, browserGrid.selectedCategoryColour };
    for (size_t i = 0; i < std::size (colours); ++i)
        EXPECT_EQ (colours[i], browserColours[i]) << i;
    // These literal colours catch a change made to both grids alike, which the comparison above
    // would miss.
    EXPECT_EQ (grid.selectedRowFill, 0x22038FBEu);
    EXPECT_EQ (grid.selectedCategoryColour, 0xFF76D8F8u);
}

TEST_F (WriteWindow, LayoutAtTheLowestAndTallestWindow)
{
    // A window lower than 512 grows to 512, where the last bank buttons show whole.
    struct Case { int mainHeight, windowHeight, gridHeight; };
    // Each case is the main window's height, the write window's resulting height and the slot
    // grid's height.
    for (const auto& c : { Case { 500, 468, 414 }, Case { 712, 668, 644 } })
    {
        SCOPED_TRACE (c.mainHeight);
        auto& w = open (0, 0, c.mainHeight);

        EXPECT_EQ (w.getBounds(), juce::Rectangle<int> (0, 24, 1200, c.windowHeight));
        EXPECT_EQ (w.bankButtons[0]->getBounds(), juce::Rectangle<int> (12, 20, 80, 18));
        // Buttons in a column sit 28 apart, an 18-pixel button plus a 10-pixel gap: button 7 is at
        // 20 + 7 * 28 = 216, and button 15 at 440. The second column starts at 12 + 80 + 10 = 102.
        EXPECT_EQ (w.bankButtons[7]->getBounds(), juce::Rectangle<int> (12, 216, 80, 18));
        EXPECT_EQ (w.bankButtons[15]->getBounds(), juce::Rectangle<int> (12, 440, 80, 18));
        EXPECT_EQ (w.bankButtons[16]->getBounds(), juce::Rectangle<int> (102, 20, 80, 18));
        EXPECT_EQ (w.bankButtons[31]->getBounds(), juce::Rectangle<int> (102, 440, 80, 18));
        EXPECT_EQ (w.slotGrid->getBounds(), juce::Rectangle<int> (202, 14, 350, c.gridHeight));
        EXPECT_EQ (w.display->getBounds(), juce::Rectangle<int> (582, 14, 238, 64));
        // The Cancel and WRITE buttons are anchored to the grid's bottom edge, 44 and 16 pixels
        // above it, so they move with the window's height.
        EXPECT_EQ (w.cancelButton->getBounds(), juce::Rectangle<int> (582, 14 + c.gridHeight - 44, 70, 18));
        EXPECT_EQ (w.writeButton->getBounds(), juce::Rectangle<int> (582, 14 + c.gridHeight - 16, 70, 18));
        EXPECT_EQ (rig.main->keyboardPanel->getBounds(), juce::Rectangle<int> (0, 24 + c.windowHeight, 1200, 172));

        // The window is closed so that the next case opens it again at its own height.
        rig.main->hide_Write();
    }
}

TEST_F (WriteWindow, OpensOnTheCurrentSlotScrolledIntoView)
{
    // 9 rows fit at 500, 14 at 712: the first visible row is min(P, 15, 16 - visible).
    struct Case { int height, bank, program, firstRow; };
    // Worked through the formula above: at 500, program 15 gives min(15, 15, 16 - 9) = 7, and
    // program 4 gives 4. At 712, program 15 gives min(15, 15, 16 - 14) = 2.
    const Case cases[] = { { 500, 3, 15, 7 }, { 500, 20, 4, 4 }, { 500, 0, 0, 0 }, { 712, 31, 15, 2 }, { 712, 9, 1, 1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.height) + " " + juce::String (c.bank) + "/" + juce::String (c.program));
        auto& w = open (c.bank, c.program, c.height);
        const auto& grid = *w.slotGrid;

        EXPECT_EQ (grid.mode, 0);
        EXPECT_EQ (grid.modeArgument, c.bank);
        EXPECT_EQ (grid.rowCount, 16);
        EXPECT_EQ (grid.bankOfRow (0), c.bank);
        EXPECT_EQ (grid.selectedRow, c.program);
        EXPECT_EQ (grid.firstRow, c.firstRow);
        EXPECT_EQ (grid.scrollValue, c.firstRow);
        EXPECT_EQ (destination (w), std::make_pair (c.bank, c.program));

        rig.main->hide_Write();
    }
    // Opening the window and scrolling it sends nothing to the device.
    EXPECT_TRUE (rig.sent().empty());
}

TEST_F (WriteWindow, BankButtonChangesTheGridAndNotTheDestination)
{
    rig.setEditBuffer (CommandRig::image (12));
    auto& w = open (3, 5);
    const auto slot20 = rig.slot (20, 5);

    // Clicking a bank button shows that bank in the grid. No row is selected there, because the
    // destination is still 3/5.
    clickAt (*w.bankButtons[20], { 10.0f, 9.0f });

    EXPECT_EQ (w.slotGrid->modeArgument, 20);
    EXPECT_EQ (w.slotGrid->bankOfRow (15), 20);
    EXPECT_EQ (w.slotGrid->selectedRow, -1) << "the destination is in another bank";
    EXPECT_EQ (destination (w), std::make_pair (3, 5));
    EXPECT_EQ (w.display->bankNumberText, LCD_Comp::numberText (3, 5));
    EXPECT_EQ (current(), std::make_pair (3, 5));
    EXPECT_TRUE (rig.ui.menus().empty());
    EXPECT_TRUE (rig.sent().empty());
    EXPECT_TRUE (rig.takeParamPairs().empty());

    // WRITE still goes where the display says.
    rig.main->Action_HdsButton (w.writeButton.get(), 999);
    // WRITE stores the edit buffer in the destination slot 3/5, and the slot with the same program
    // in the shown bank 20 keeps its content.
    EXPECT_EQ (rig.slot (3, 5), CommandRig::image (12));
    EXPECT_EQ (rig.slot (20, 5), slot20);
}

TEST_F (WriteWindow, EveryGridEventMovesOnlyTheDestination)
{
    // Clicks in the grid of bank 17 while the destination starts at 2/9.
    struct Case { int row; float x; juce::ModifierKeys mods; };
    const Case cases[] = {
        { 4, 60.0f, leftButton },   // a selection
        { 6, 60.0f, rightButton },  // a context click on the name (90)
        { 1, 230.0f, rightButton }, // a context click on the category column (88)
        { 8, 230.0f, ctrlClick },   // Ctrl makes any click a context click
    };

    rig.setEditBuffer (CommandRig::image (3));
    auto& w = open (2, 9);
    // The grid is switched to bank 17 first, so every press lands in a bank other than the
    // starting destination's.
    clickAt (*w.bankButtons[17], { 10.0f, 9.0f });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.row);
        pressRow (*w.slotGrid, c.row, c.x, c.mods);
        // Right and Ctrl clicks select the row just as a left click does.
        EXPECT_EQ (w.slotGrid->selectedRow, c.row);
        EXPECT_EQ (destination (w), std::make_pair (17, c.row));
        EXPECT_EQ (w.display->bankNumberText, LCD_Comp::numberText (17, c.row));
    }

    EXPECT_TRUE (rig.ui.menus().empty()) << "no menu opens";
    EXPECT_TRUE (rig.sent().empty()) << "nothing is sent";
    EXPECT_TRUE (rig.takeParamPairs().empty());
    EXPECT_EQ (current(), std::make_pair (2, 9)) << "the current program stays";
    EXPECT_EQ (rig.editBuffer(), CommandRig::image (3));
    EXPECT_TRUE (rig.main->writeWindowShown);
}

TEST_F (WriteWindow, UpAndDownStepTheSlotGridAndTheDestinationFollows)
{
    auto& w = open (6, 1);

    // Each key, and the row and destination after it.
    struct Step { int key, row, program; };
    // Starting at program 1, Up selects row 0, and a second Up stays at row 0. Each Down then
    // moves one row further.
    const Step steps[] = { { keyUp, 0, 0 }, { keyUp, 0, 0 }, { keyDown, 1, 1 }, { keyDown, 2, 2 } };
    for (const auto& s : steps)
    {
        EXPECT_TRUE (rig.main->KeyPlayCommand (105, (unsigned char) s.key, false, false, false, false));
        EXPECT_EQ (w.slotGrid->selectedRow, s.row);
        EXPECT_EQ (destination (w), std::make_pair (6, s.program));
    }

    // Selects row 15 directly; the destination follows to 6/15.
    w.slotGrid->Value_Changed (15);
    EXPECT_TRUE (rig.main->KeyPlayCommand (105, keyDown, false, false, false, false));
    EXPECT_EQ (w.slotGrid->selectedRow, 15) << "nothing below the last row";
    EXPECT_EQ (destination (w), std::make_pair (6, 15));

    // After a bank button nothing is selected: Down takes the new bank's first slot.
    clickAt (*w.bankButtons[26], { 10.0f, 9.0f });
    // With nothing selected in bank 26, Up leaves the destination at 6/15, and Down picks the
    // bank's first slot, 26/0.
    EXPECT_TRUE (rig.main->KeyPlayCommand (105, keyUp, false, false, false, false));
    EXPECT_EQ (destination (w), std::make_pair (6, 15));
    EXPECT_TRUE (rig.main->KeyPlayCommand (105, keyDown, false, false, false, false));
    EXPECT_EQ (destination (w), std::make_pair (26, 0));

    // Other contexts leave the slot grid alone.
    EXPECT_TRUE (rig.main->KeyPlayCommand (0, keyDown, false, false, false, false));
    EXPECT_TRUE (rig.main->KeyPlayCommand (107, keyDown, false, false, false, false));
    EXPECT_EQ (w.slotGrid->selectedRow, 0);

    EXPECT_TRUE (rig.ui.menus().empty());
    EXPECT_TRUE (rig.sent().empty());
    EXPECT_EQ (current(), std::make_pair (6, 1));
}

TEST_F (WriteWindow, FactorySlotChosenInTheGridIsWrittenIntoTheSynthesizer)
{
    // The simulated synthesizer is attached to the rig's backend, and its output is opened by the
    // name "Ride 5" from the refreshed device list.
    SimulatedRide5 synth (rig.backend);
    auto& eng = rig.engine();
    eng.portControl->updateDeviceList (false);
    const int index = eng.portControl->getAvailableDeviceNames (false).indexOf ("Ride 5");
    ASSERT_GE (index, 0);
    eng.open_Device (false, index);

    const auto edit = CommandRig::image (44, "Factory Bound");
    rig.setEditBuffer (edit);
    auto& w = open (1, 3);
    clickAt (*w.bankButtons[28], { 10.0f, 9.0f }); // FACTORY D
    pressRow (*w.slotGrid, 7, 60.0f, leftButton);
    ASSERT_EQ (destination (w), std::make_pair (28, 7));

    // WRITE stores the image in factory slot 28/7 and makes that slot current. The synthesizer
    // receives it asynchronously, hence the wait below, while slot 1/3 keeps its initial image.
    rig.main->Action_HdsButton (w.writeButton.get(), 999);

    EXPECT_EQ (rig.slot (28, 7), edit);
    EXPECT_EQ (current(), std::make_pair (28, 7));
    EXPECT_TRUE (waitUntil ([&] { return synth.getProgram (28, 7) == edit; }));
    EXPECT_EQ (synth.getProgram (1, 3), SimulatedRide5::initialImage (1, 3));
}
