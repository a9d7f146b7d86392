/*
 * Exercises HdsGrid, the scrolling program list, against a real processor built over a virtual
 * MIDI backend. GridRig writes raw program bytes into the engine's banks and builds grids in one
 * fixed layout: rows are 46 pixels high, the strip is 32 wide, and the scroll range is 16 -
 * fitRows. Static helpers for hit testing, scrolling and text layout are checked with tables of
 * cases. Interaction tests drive mouse and wheel events and read the grid's fields, while
 * GridRecorder captures each listener report as it is made. Painting is checked pixel by pixel on
 * rendered images.
 */
#include "engine/Bank_Program.h"
#include "engine/CategoryNames.h"
#include "engine/MidiCntrState.h"
#include "tests/support/VirtualMidiBackend.h"
#include "kit/HdsGrid.h"
#include "plugin/PluginProcessor.h"
#include "tests/support/GuiRig.h"

#include "tests/support/KitRig.h"

#include <gtest/gtest.h>

using namespace vemora::test;

namespace
{
// Tests write this value into chosen programs' byte 215, so that Populate's category mode finds
// exactly those programs and no others.
constexpr int unusedCategory = 99; // no program of the factory data has it

struct GridRig
{
    GridRig()
    {
        processor = vemora::test::makeRealProcessor (backend);
    }

    MidiCntrState& engine() { return processor->engine; }

    void setByte (int bank, int program, int byte, int value)
    {
        // Programs lie back to back in a bank's data, programSize bytes each, and WriteByte takes
        // a flat offset. For example, program 3 byte 215 is at 3 * programSize + 215.
        engine().synthBanks[bank]->WriteByte (program * Bank_Program::programSize + byte, (juce::uint8) value);
    }

    // A grid in the configuration both program lists use, `rows` rows high.
    std::unique_ptr<HdsGrid> makeGrid (int fitRows = 5, int width = 400)
    {
        auto grid = std::make_unique<HdsGrid> (processor.get());
        grid->Initialize ({ 50, 140, 100, 0 });
        grid->rowCount = 16;
        grid->columnCount = 2;
        grid->rowHeight = 46;
        grid->fontSize = 14;
        grid->rowFill = 0x00000000;
        grid->selectedRowFill = 0x22038FBE;
        // Widens the strip from its default of 18, so with the default width of 400 the strip
        // starts past x 368, the edge the press and paint tests use.
        grid->stripWidth = 32;
        // Fills the rows with bank 0's 16 programs. The height below is fitRows times rowHeight,
        // so exactly fitRows rows fit and the first row can range over 0 to 16 - fitRows.
        grid->Populate (0, 0);
        grid->setBounds (0, 0, width, fitRows * 46);
        return grid;
    }

    VirtualMidiBackend backend;
    std::unique_ptr<VemoraAudioProcessor> processor;
};

struct Report
{
    // These are the four values a listener sees at one Action_Grid. They are compared as a whole
    // so a test can state the exact sequence of reports.
    int code, row, program, bank;
    bool operator== (const Report& o) const { return code == o.code && row == o.row && program == o.program && bank == o.bank; }
};

// Lets gtest print a mismatched Report readably.
std::ostream& operator<< (std::ostream& os, const Report& r)
{
    return os << "{" << r.code << " row " << r.row << " p " << r.program << " b " << r.bank << "}";
}

struct GridRecorder : GridListener
{
    void Action_Grid (HdsGrid* grid) override
    {
        // Reads the grid's fields during the call and copies them into a Report. A context click
        // reports twice, so each report keeps its own action code.
        reports.push_back ({ grid->actionCode, grid->selectedRow, grid->selectedProgram, grid->selectedBank });
    }
    std::vector<Report> reports;
};

const juce::ModifierKeys leftButton (juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys rightButton (juce::ModifierKeys::rightButtonModifier);
// The grid treats a left press with Ctrl as a context click, the same as the right button.
const juce::ModifierKeys ctrlClick (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);

void press (HdsGrid& grid, float x, float y, juce::ModifierKeys mods = leftButton)
{
    grid.mouseDown (mouseEvent (grid, { x, y }, mods));
}

void dragTo (HdsGrid& grid, juce::Point<float> from, float y)
{
    // Passes the press position as the drag's origin, so the event looks like a drag that started
    // there. Only y changes.
    grid.mouseDrag (mouseEvent (grid, { from.x, y }, leftButton, from));
}
} // namespace

//==============================================================================
TEST (HdsGrid, PopulateBankCategoryAndNone)
{
    GridRig rig;
    HdsGrid grid (rig.processor.get());
    // Construction already populates bank 0. The default thumb and strip sizes are checked here
    // before makeGrid overrides the strip width.
    EXPECT_EQ (grid.rowCount, 16) << "built with bank 0's programs";
    EXPECT_EQ (grid.thumbHeight, 31);
    EXPECT_EQ (grid.stripWidth, 18);

    // Moves the selection and scroll away from their reset values, so the checks after Populate
    // show that it clears them.
    grid.selectedRow = 4;
    grid.firstRow = grid.scrollValue = grid.lastRequestedScroll = 3;
    grid.Populate (0, 21);
    EXPECT_EQ (grid.rowCount, 16);
    for (int r = 0; r < 16; ++r)
    {
        EXPECT_EQ (grid.rowPrograms[r], r);
        EXPECT_EQ (grid.rowBanks[r], 21);
    }
    EXPECT_EQ (grid.selectedRow, -1);
    EXPECT_EQ (grid.firstRow + grid.scrollValue + grid.lastRequestedScroll, 0);
    EXPECT_EQ (grid.mode, 0);
    // Populate stores its two arguments as mode and modeArgument, even when it finds no rows.
    EXPECT_EQ (grid.modeArgument, 21);

    // A category nobody has: an empty grid.
    grid.Populate (1, unusedCategory);
    EXPECT_EQ (grid.rowCount, 0);
    EXPECT_EQ (grid.rowPrograms.size(), 0);

    // Across the user banks only, in bank then program order.
    rig.setByte (4, 0, 215, unusedCategory);
    rig.setByte (0, 3, 215, unusedCategory);
    rig.setByte (15, 15, 215, unusedCategory);
    rig.setByte (20, 1, 215, unusedCategory); // a factory bank
    // Category mode scans the banks in bank order, then program order, whatever order the bytes
    // were written in. Bank 20 is a factory bank, so its match is skipped and 3 rows result.
    grid.Populate (1, unusedCategory);
    ASSERT_EQ (grid.rowCount, 3);
    EXPECT_EQ (grid.rowBanks, juce::Array<int> ({ 0, 4, 15 }));
    EXPECT_EQ (grid.rowPrograms, juce::Array<int> ({ 3, 0, 15 }));
    EXPECT_EQ (grid.mode, 1);

    // A bank cut short: its missing programs count as category 0.
    rig.engine().synthBanks[3]->programData.resize (2 * Bank_Program::programSize);
    // Resizing bank 3 to 2 programs leaves programs 2 to 15 without bytes. Populate reads them as
    // category 0, so all 14 of them appear in the category 0 list.
    grid.Populate (1, 0);
    int shortBankRows = 0;
    for (int r = 0; r < grid.rowCount; ++r)
        if (grid.rowBanks[r] == 3 && grid.rowPrograms[r] >= 2)
            ++shortBankRows;
    EXPECT_EQ (shortBankRows, 14);

    // Any mode other than 0 or 1 gives no rows, but Populate still records that mode.
    for (int otherMode : { 2, -1, 7 })
    {
        grid.Populate (otherMode, 0);
        EXPECT_EQ (grid.rowCount, 0) << otherMode;
        EXPECT_EQ (grid.mode, otherMode);
    }
}

TEST (HdsGrid, InitializeResetsAndCountsColumns)
{
    GridRig rig;
    HdsGrid grid (rig.processor.get());
    grid.selectedRow = 3;
    grid.firstRow = grid.scrollValue = grid.lastRequestedScroll = 2;
    // Initialize sets columnCount from the number of widths, counting the zero-width one, and
    // clears selection and scroll the way Populate does.
    grid.Initialize ({ 50, 140, 100, 0 });
    EXPECT_EQ (grid.columnCount, 4);
    EXPECT_EQ (grid.columnWidths, juce::Array<int> ({ 50, 140, 100, 0 }));
    EXPECT_EQ (grid.selectedRow, -1);
    EXPECT_EQ (grid.firstRow + grid.scrollValue + grid.lastRequestedScroll, 0);
}

//==============================================================================
TEST (HdsGrid, PressZones)
{
    using Z = HdsGrid::PressZone;
    struct Case { int x; Z zone; };
    // With width 400 and strip 32, the strip begins past x 368. An x of 0 or below, or exactly
    // 368, is in no zone. x 1 to 367 is the list, and 369 onward is the strip, even beyond the
    // width.
    const Case cases[] = {
        { -3, Z::none }, { 0, Z::none }, { 1, Z::list }, { 367, Z::list },
        { 368, Z::none }, // the strip's left edge
        { 369, Z::strip }, { 399, Z::strip }, { 450, Z::strip },
    };
    for (const auto& c : cases)
        EXPECT_EQ (HdsGrid::pressZone (c.x, 400, 32), c.zone) << c.x;
}

TEST (HdsGrid, PressRows)
{
    struct Case { int y, rowHeight, first, count, row; };
    // The row is first + y / rowHeight, truncated, then clamped into 0 to count - 1. For example,
    // y 100 with first 3 gives 3 + 2 = 5, and y 1000 gives 21, clamped to 15. With no rows the
    // result is -1, and a row height of 0 yields first.
    const Case cases[] = {
        { 0, 46, 0, 16, 0 }, { 45, 46, 0, 16, 0 }, { 46, 46, 0, 16, 1 },
        { 100, 46, 3, 16, 5 },
        { 1000, 46, 0, 16, 15 },  // below the last row: the last row
        { 100, 46, 0, 3, 2 },
        { -30, 46, 0, 16, 0 },    // truncates toward zero, never below 0
        { 10, 46, 0, 0, -1 },     // no rows: nothing selected
        { 300, 0, 2, 16, 2 },     // a row height of 0 does not divide
    };
    for (const auto& c : cases)
        EXPECT_EQ (HdsGrid::pressRow (c.y, c.rowHeight, c.first, c.count), c.row)
            << c.y << " " << c.rowHeight << " " << c.first << " " << c.count;
}

TEST (HdsGrid, ContextCodesAtTheColumnBounds)
{
    const juce::Array<int> widths { 50, 140, 100, 0 };
    struct Case { int columns, x, code; };
    // Code 88 comes exactly where columnAt gives index 2. That is the third column's open span
    // from 190 to 290, or, with two columns, any x on a bound or past the last one. Every other
    // place gives 90.
    const Case cases[] = {
        // Two columns: the open bounds leave 50 and 190 on to no column, which counts as index 2.
        { 2, 1, 90 }, { 2, 49, 90 }, { 2, 50, 88 }, { 2, 51, 90 }, { 2, 189, 90 },
        { 2, 190, 88 }, { 2, 250, 88 }, { 2, 0, 88 }, // (a press at x 0 never gets here)
        // Three columns: the third column itself gives 88, its bounds and beyond 90.
        { 3, 50, 90 }, { 3, 190, 90 }, { 3, 191, 88 }, { 3, 289, 88 }, { 3, 290, 90 },
        // No columns.
        { 0, 60, 90 }, { -1, 60, 90 },
        // More columns than widths: the missing ones are 0 wide.
        { 6, 400, 90 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (HdsGrid::contextCode (widths, c.columns, c.x), c.code) << c.columns << " " << c.x;

    // columnAt returns the column count for an x that sits on a bound, here 2 at x 50. x 100 lies
    // inside the second column's span from 50 to 190.
    EXPECT_EQ (HdsGrid::columnAt (widths, 2, 50), 2);
    EXPECT_EQ (HdsGrid::columnAt (widths, 2, 100), 1);
}

TEST (HdsGrid, RevealRowSelectsWithoutReportingAndScrollsTheRowIntoView)
{
    GridRig rig;
    // Rows that fit, the row, and the first visible row after: min(row, 15, 16 - fit).
    struct Case { int fit, row, first; };
    // For example, fit 9 and row 15 give min(15, 15, 16 - 9) = 7. For fit 20 the last term is -4,
    // yet the result is 0, so the first row never goes below 0.
    const Case cases[] = { { 5, 0, 0 }, { 5, 3, 3 }, { 5, 11, 11 }, { 5, 15, 11 }, { 9, 15, 7 }, { 16, 15, 0 }, { 20, 15, 0 }, { 0, 15, 15 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.fit) + " " + juce::String (c.row));
        auto grid = rig.makeGrid (c.fit);
        // Bank 12's rows list programs 0 to 15 in order, so the selected program equals the row.
        grid->Populate (0, 12);
        GridRecorder recorder;
        grid->addListener (&recorder);

        grid->revealRow (c.row);
        EXPECT_EQ (grid->selectedRow, c.row);
        EXPECT_EQ (grid->selectedProgram, c.row);
        EXPECT_EQ (grid->selectedBank, 12);
        EXPECT_EQ (grid->firstRow, c.first);
        EXPECT_EQ (grid->scrollValue, c.first);
        EXPECT_EQ (grid->lastRequestedScroll, c.first);
        // revealRow changes the selection and scroll without calling Action_Grid.
        EXPECT_TRUE (recorder.reports.empty());
        grid->removeListener (&recorder);
    }

    // No row to show: selection and scroll stay.
    auto grid = rig.makeGrid (5);
    grid->revealRow (6);
    grid->revealRow (-1);
    EXPECT_EQ (grid->selectedRow, 6);
    EXPECT_EQ (grid->firstRow, 6);
}

TEST (HdsGrid, PressSelectsAndContextClicksReportTwice)
{
    GridRig rig;
    auto grid = rig.makeGrid();
    grid->Populate (0, 7);
    GridRecorder recorder;
    grid->addListener (&recorder);

    struct Case { float x, y; juce::ModifierKeys mods; std::vector<Report> reports; };
    // Each press first reports 91 with the new selection, and a context press adds a second report
    // carrying contextCode's value. With two columns, x 200 is past the bound at 190 and gets 88,
    // while x 189 gets 90. The row is y / 46, so y 200 is row 4.
    const std::vector<Case> cases = {
        { 60, 100, leftButton, { { 91, 2, 2, 7 } } },
        { 10, 10, rightButton, { { 91, 0, 0, 7 }, { 90, 0, 0, 7 } } },
        { 50, 50, ctrlClick, { { 91, 1, 1, 7 }, { 88, 1, 1, 7 } } }, // a Ctrl-click is a context click
        { 200, 200, rightButton, { { 91, 4, 4, 7 }, { 88, 4, 4, 7 } } },
        { 189, 0, ctrlClick, { { 91, 0, 0, 7 }, { 90, 0, 0, 7 } } },
        { 0, 100, rightButton, {} },      // the left edge
        { 368, 100, rightButton, {} },    // the strip's left edge
        { 380, 100, leftButton, {} },     // in the strip: arms the drag only
    };
    for (const auto& c : cases)
    {
        recorder.reports.clear();
        press (*grid, c.x, c.y, c.mods);
        EXPECT_EQ (recorder.reports, c.reports) << c.x << "," << c.y;
    }
    // The last press, in the strip, leaves stripPressed set and listPressed clear, the state later
    // drags depend on.
    EXPECT_TRUE (grid->stripPressed);
    EXPECT_FALSE (grid->listPressed);

    grid->removeListener (&recorder);
}

TEST (HdsGrid, PressBelowTheLastRowAndWithoutRows)
{
    GridRig rig;
    // Only bank 2 program 5 and bank 6 program 9 carry the category, giving two rows in bank
    // order.
    rig.setByte (2, 5, 215, unusedCategory);
    rig.setByte (6, 9, 215, unusedCategory);
    auto grid = rig.makeGrid();
    GridRecorder recorder;
    grid->addListener (&recorder);

    grid->Populate (1, unusedCategory);
    // y 200 asks for row 4, which clamps to the last of the two rows: bank 6, program 9.
    press (*grid, 60, 200);
    ASSERT_EQ (recorder.reports.size(), 1u);
    EXPECT_EQ (recorder.reports[0], (Report { 91, 1, 9, 6 })) << "the last row";

    // No rows: nothing is selected, but a context click still reports with the last selection.
    recorder.reports.clear();
    // No program has this category here, so the grid has no rows.
    grid->Populate (1, unusedCategory + 1);
    press (*grid, 60, 10);
    EXPECT_EQ (grid->selectedRow, -1);
    EXPECT_TRUE (recorder.reports.empty());
    press (*grid, 60, 10, rightButton);
    ASSERT_EQ (recorder.reports.size(), 1u);
    // The context report carries row -1 but keeps selectedProgram and selectedBank from the
    // earlier press.
    EXPECT_EQ (recorder.reports[0], (Report { 90, -1, 9, 6 }));

    grid->removeListener (&recorder);
}

TEST (HdsGrid, ValueChangedSelectsFromOutside)
{
    GridRig rig;
    auto grid = rig.makeGrid();
    grid->Populate (0, 12);
    GridRecorder recorder;
    grid->addListener (&recorder);

    // Rows outside 0 to 15 are ignored, with no report and no selection change.
    for (int row : { -1, 16, 40 })
        grid->Value_Changed (row, false);
    EXPECT_TRUE (recorder.reports.empty());
    EXPECT_EQ (grid->selectedRow, -1);

    // A true second argument makes the selection report 91 the same way a press does.
    grid->Value_Changed (9, true);
    ASSERT_EQ (recorder.reports.size(), 1u);
    EXPECT_EQ (recorder.reports[0], (Report { 91, 9, 9, 12 }));
    EXPECT_EQ (grid->firstRow, 0) << "does not scroll the row into view";

    grid->removeListener (&recorder);
}

//==============================================================================
TEST (HdsGrid, WheelStepsClampAndSkipRepeats)
{
    GridRig rig;
    // Each wheel event moves one row whatever its size; a negative delta moves down the list.
    auto grid = rig.makeGrid (5); // 16 rows, 5 fit: scroll 0..11

    for (int i = 0; i < 11; ++i)
        wheelAt (*grid, { 60, 20 }, -0.3f);
    EXPECT_EQ (grid->scrollValue, 11);
    EXPECT_EQ (grid->firstRow, 11);

    // The request is scrollValue + 1 = 12. It is clamped to 11, but 12 is remembered, so the next
    // request, again 12, equals lastRequestedScroll and is dropped.
    wheelAt (*grid, { 60, 20 }, -0.1f); // asks for 12
    EXPECT_EQ (grid->scrollValue, 11) << "stays at its maximum";
    EXPECT_EQ (grid->lastRequestedScroll, 12);
    wheelAt (*grid, { 60, 20 }, -5.0f); // asks for 12 again: ignored
    EXPECT_EQ (grid->lastRequestedScroll, 12);

    // The request of 10 differs from the remembered 12, so it is applied.
    wheelAt (*grid, { 60, 20 }, 0.1f);
    EXPECT_EQ (grid->scrollValue, 10);
    EXPECT_EQ (grid->firstRow, 10);

    wheelAt (*grid, { 60, -1 }, 0.1f);
    EXPECT_EQ (grid->scrollValue, 10) << "a wheel above the grid is ignored";

    // All rows fit: the first row stays 0.
    rig.setByte (1, 1, 215, unusedCategory);
    grid->Populate (1, unusedCategory);
    wheelAt (*grid, { 60, 20 }, -0.1f);
    wheelAt (*grid, { 60, 20 }, -0.1f);
    EXPECT_EQ (grid->firstRow, 0);
    EXPECT_EQ (grid->scrollValue, 0);
}

TEST (HdsGrid, StripDragValues)
{
    // 16 rows, 5 fit, height 230: the thumb travels 199 pixels for 11 rows.
    struct Case { int y, value; };
    // Value is (y - thumbHeight) * 11 / 199, truncated and clamped to 0 to 11. For example, y 131
    // gives 100 * 11 / 199 = 5.5, so 5. y 229 gives 10.9, so 10, and y 230 gives 11.
    const Case cases[] = {
        { -50, 0 }, { 31, 0 }, { 131, 5 }, { 230, 11 }, { 229, 10 }, { 600, 11 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (HdsGrid::stripDragValue (c.y, 230, 31, 16, 5), std::optional<int> (c.value)) << c.y;

    // No travel: nothing to drag, and no division by zero.
    EXPECT_FALSE (HdsGrid::stripDragValue (40, 31, 31, 16, 0).has_value());
    EXPECT_FALSE (HdsGrid::stripDragValue (40, 20, 31, 16, 0).has_value());
    // A height equal to the thumb's gives a top of 0, whatever the scroll.
    EXPECT_EQ (HdsGrid::thumbTop (3, 16, 0, 31, 31), 0);
    // thumbTop works the mapping the other way: 5 * 199 / 11 = 90.4, truncated to 90, while 11
    // gives the full 199.
    EXPECT_EQ (HdsGrid::thumbTop (5, 16, 5, 230, 31), 90);
    EXPECT_EQ (HdsGrid::thumbTop (11, 16, 5, 230, 31), 199);
    EXPECT_EQ (HdsGrid::rowsThatFit (230, 0), 0);
}

TEST (HdsGrid, StripDragMovesTheListAndThumb)
{
    GridRig rig;
    auto grid = rig.makeGrid (5);
    // x 390 lies past 368, so the press arms a strip drag rather than selecting a row.
    const juce::Point<float> down { 390, 5 };
    press (*grid, down.x, down.y);
    ASSERT_TRUE (grid->stripPressed);

    dragTo (*grid, down, 131);
    EXPECT_EQ (grid->scrollValue, 5);
    EXPECT_EQ (grid->firstRow, 5);
    dragTo (*grid, down, 131); // the same request again changes nothing
    EXPECT_EQ (grid->lastRequestedScroll, 5);
    dragTo (*grid, down, 900);
    EXPECT_EQ (grid->scrollValue, 11);
    EXPECT_EQ (grid->firstRow, 11);
    dragTo (*grid, down, -20);
    EXPECT_EQ (grid->scrollValue, 0);
    // ratio holds rows per pixel of thumb travel: 11 rows over 199 pixels.
    EXPECT_NEAR (grid->ratio, 11.0f / 199.0f, 1e-6f);
}

TEST (HdsGrid, ListDragKeepsTheThumbAndWheelInStep)
{
    GridRig rig;
    auto grid = rig.makeGrid (5);
    const juce::Point<float> down { 60, 20 };
    press (*grid, down.x, down.y);
    ASSERT_TRUE (grid->listPressed);

    // y 100 is inside the 230-pixel height, so the drag does not scroll.
    dragTo (*grid, down, 100); // inside: nothing moves
    EXPECT_EQ (grid->firstRow, 0);
    for (int i = 0; i < 3; ++i)
        dragTo (*grid, down, 400); // below: one row per event
    EXPECT_EQ (grid->firstRow, 3);
    EXPECT_EQ (grid->scrollValue, 3) << "the thumb follows the list";
    EXPECT_EQ (grid->lastRequestedScroll, 3);

    // The next wheel step goes on from there, neither jumping back nor being swallowed.
    wheelAt (*grid, { 60, 20 }, -0.1f);
    EXPECT_EQ (grid->firstRow, 4);
    EXPECT_EQ (grid->scrollValue, 4);
    wheelAt (*grid, { 60, 20 }, 0.1f);
    EXPECT_EQ (grid->firstRow, 3);

    // A new press starts another list drag. Twenty steps would pass 20, but the first row stops at
    // 16 - 5 = 11.
    press (*grid, down.x, down.y);
    for (int i = 0; i < 20; ++i)
        dragTo (*grid, down, 400);
    EXPECT_EQ (grid->firstRow, 11) << "clamped to the last full page";
    EXPECT_EQ (grid->scrollValue, 11);
    for (int i = 0; i < 20; ++i)
        dragTo (*grid, down, -10);
    EXPECT_EQ (grid->firstRow, 0);
    EXPECT_EQ (grid->scrollValue, 0);
    EXPECT_EQ (grid->lastRequestedScroll, 0);
}

TEST (HdsGrid, ListDragSteps)
{
    struct Case { int first; bool down; int count, fit, result; };
    // Each step moves one row within 0 to count - fit. A first row of 14 going up returns to 11
    // rather than 13, and with 3 rows in 5 the range is just 0.
    const Case cases[] = {
        { 0, true, 16, 5, 1 }, { 11, true, 16, 5, 11 }, { 3, false, 16, 5, 2 }, { 0, false, 16, 5, 0 },
        { 0, true, 3, 5, 0 },  // everything fits
        { 14, false, 16, 5, 11 }, // beyond the last page: back to it
        { 0, true, 0, 5, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (HdsGrid::listDragFirstRow (c.first, c.down, c.count, c.fit), c.result)
            << c.first << " " << c.down << " " << c.count;
}

TEST (HdsGrid, DegenerateSizesDoNotDivideByZero)
{
    GridRig rig;
    auto grid = rig.makeGrid (5);
    // With rowHeight 0, pressRow yields the first row instead of dividing, so the press at y 100
    // selects row 0.
    grid->rowHeight = 0;
    press (*grid, 60, 100);
    EXPECT_EQ (grid->selectedRow, 0);
    wheelAt (*grid, { 60, 20 }, -0.1f);
    dragTo (*grid, { 60, 20 }, 900);
    (void) renderComponent (*grid);

    grid->rowHeight = 46;
    // A height of 31 equals thumbHeight, so stripDragValue has no value and the drag leaves
    // scrollValue as it was.
    grid->setBounds (0, 0, 400, 31); // as high as the thumb: no travel
    const int before = grid->scrollValue;
    press (*grid, 390, 5);
    dragTo (*grid, { 390, 5 }, 20);
    EXPECT_EQ (grid->scrollValue, before);
    (void) renderComponent (*grid);
}

//==============================================================================
TEST (HdsGrid, RowTextsFollowTheBanks)
{
    GridRig rig;
    auto grid = rig.makeGrid();
    // With bank 2's rows, row 4 is bank 2, program 4.
    grid->Populate (0, 2);
    rig.engine().synthBanks[2]->set_ProgramName (4, "Glass Harp");
    // Category 19 goes in byte 215. The four other bytes are cleared, then 218 and 54 are set
    // nonzero, which the checks below read as arp and reverb.
    rig.setByte (2, 4, 215, 19);
    for (int byte : { 218, 35, 45, 54 })
        rig.setByte (2, 4, byte, 0);
    rig.setByte (2, 4, 218, 1);
    rig.setByte (2, 4, 54, 3);

    auto texts = grid->rowTexts (4);
    // The label is the bank's short name, then program + 1 in two digits.
    EXPECT_EQ (texts.label, MidiCntrState::FormatBankSmall (2) + ": 05");
    EXPECT_EQ (texts.name, "Glass Harp");
    EXPECT_EQ (texts.category, CategoryNames::Name (19));
    EXPECT_TRUE (texts.arp);
    EXPECT_FALSE (texts.unison);
    EXPECT_FALSE (texts.effects);
    EXPECT_TRUE (texts.reverb);

    rig.setByte (2, 4, 215, 26);
    EXPECT_EQ (grid->rowTexts (4).category, "*/*");

    EXPECT_EQ (HdsGrid::labelText (0, 0), MidiCntrState::FormatBankSmall (0) + ": 01");
    EXPECT_EQ (HdsGrid::labelText (17, 9), MidiCntrState::FormatBankSmall (17) + ": 10");
    EXPECT_EQ (HdsGrid::labelText (31, 15), MidiCntrState::FormatBankSmall (31) + ": 16");

    // A bank cut short reads its missing bytes as 0.
    rig.engine().synthBanks[2]->programData.resize (4 * Bank_Program::programSize);
    texts = grid->rowTexts (4);
    EXPECT_EQ (texts.category, CategoryNames::Name (0));
    EXPECT_FALSE (texts.arp || texts.reverb);
}

TEST (HdsGrid, TextPositionsAndColours)
{
    GridRig rig;
    auto grid = rig.makeGrid();
    HdsGrid::RowTexts texts;
    texts.label = "L";
    texts.name = "N";
    texts.category = "C";
    texts.arp = texts.unison = texts.effects = texts.reverb = true;

    struct Expected { const char* text; int x, baseline, size; bool bold; juce::uint32 colour; };
    const auto check = [] (const std::vector<HdsGrid::TextItem>& items, const std::vector<Expected>& expected)
    {
        ASSERT_EQ (items.size(), expected.size());
        for (size_t i = 0; i < items.size(); ++i)
        {
            const auto& a = items[i];
            const auto& e = expected[i];
            EXPECT_EQ (a.text, juce::String (e.text));
            EXPECT_EQ (juce::Point<int> (a.x, a.baseline), juce::Point<int> (e.x, e.baseline)) << e.text;
            EXPECT_EQ (a.fontSize, e.size) << e.text;
            EXPECT_EQ (a.bold, e.bold) << e.text;
            EXPECT_EQ (a.colour, e.colour) << e.text;
        }
    };

    // Slot 2 (top 92), not selected, font size 14.
    check (grid->textItems (2, texts, false), {
        { "L", 7, 110, 14, false, 0xFFD6D6D6 },
        { "N", 7, 128, 16, true, 0xFFD6D6D6 },
        { "C", 200, 128, 14, false, 0xFF94BEFE },
        { "Arp", 190, 110, 12, false, 0xFFE18324 },
        { "Uni", 210, 110, 12, false, 0xFF9B41ED },
        { "Fx", 230, 110, 12, false, 0xFFD7C068 },
        { "Rev", 250, 110, 12, false, 0xFF6F9AD0 },
    });

    // Slot 0, selected: bold label and the selected colours.
    texts.unison = texts.effects = false;
    // Slot 0's top is 0, so the baselines are 18 and 36, just as slot 2's were 92 + 18 and 92 +
    // 36. Unset flags are left out, so only Arp and Rev remain, at their fixed x positions of 190
    // and 250.
    check (grid->textItems (0, texts, true), {
        { "L", 7, 18, 14, true, 0xFFFFFFFF },
        { "N", 7, 36, 16, true, 0xFFFFFFFF },
        { "C", 200, 36, 14, false, 0xFF76D8F8 },
        { "Arp", 190, 18, 12, false, 0xFFE18324 },
        { "Rev", 250, 18, 12, false, 0xFF6F9AD0 },
    });
}

TEST (HdsGrid, PaintsSlotsFillsAndThumb)
{
    GridRig rig;
    auto grid = rig.makeGrid (5, 400);
    // Flat test pictures: the row image pale grey, the thumb pure red.
    grid->rowImage = juce::Image (juce::Image::ARGB, 240, 62, true);
    grid->rowImage.clear ({ 0, 0, 240, 62 }, juce::Colour (0xFFFFFFFF));
    grid->thumbImage = juce::Image (juce::Image::ARGB, 14, 31, true);
    grid->thumbImage.clear ({ 0, 0, 14, 31 }, juce::Colour (0xFFFF0000));
    grid->selectedRowFill = 0xFF00FF00;
    grid->rowFill = 0xFF0000FF;
    // Selects row 1, whose slot spans y 46 to 91.
    grid->Value_Changed (1);

    const auto image = renderComponent (*grid);
    // Row fill of an unselected row: 4 + 50 + 140 + 100 wide, one pixel short of the row.
    EXPECT_EQ (pixelAt (image, 293, 2), juce::Colour (0xFF0000FF));
    EXPECT_NEAR (pixelAt (image, 294, 2).getAlpha(), 0x40, 2) << "the faint row image beside it";
    EXPECT_NEAR (pixelAt (image, 293, 45).getAlpha(), 0x40, 2) << "the row fill stops a pixel short";
    // The selected row's fill runs to width - strip - 15 and three pixels into the next slot.
    EXPECT_EQ (pixelAt (image, 352, 47), juce::Colour (0xFF00FF00));
    EXPECT_EQ (pixelAt (image, 352, 94), juce::Colour (0xFF00FF00));
    EXPECT_EQ (pixelAt (image, 353, 60).getAlpha(), 0) << "nothing between the rows and the strip";

    // 16 rows in 5: the strip is drawn with the thumb at the top.
    const auto stripColour = pixelAt (image, 380, 100);
    EXPECT_EQ (stripColour, juce::Colour (0xFF1F2224));
    // x 374 lies inside the thumb, and both renders are sampled there.
    const auto thumb = pixelAt (image, 368 + 1 + 5, 10);
    EXPECT_GT (thumb.getRed(), 0xC0);
    EXPECT_LT (thumb.getGreen(), 0x30);

    // After scrolling to the end the thumb sits at the bottom.
    for (int i = 0; i < 11; ++i)
        wheelAt (*grid, { 60, 20 }, -0.1f);
    const auto scrolled = renderComponent (*grid);
    EXPECT_EQ (pixelAt (scrolled, 374, 10), stripColour);
    // At scroll 11, thumbTop is the full travel of 199, so the thumb has left y 10 and covers y
    // 214.
    EXPECT_GT (pixelAt (scrolled, 374, 199 + 15).getRed(), 0xC0);

    // Everything fits: no thumb and no strip background (the row fill colour fills the strip).
    rig.setByte (0, 0, 215, unusedCategory);
    // A single row fits, so neither the thumb nor the strip background is drawn.
    grid->Populate (1, unusedCategory);
    const auto fitting = renderComponent (*grid);
    EXPECT_EQ (pixelAt (fitting, 374, 10), juce::Colour (0xFF0000FF));
}
