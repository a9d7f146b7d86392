// The preset slot list: its geometry on the page, selection by click and from outside, the
// silent move to the host's program, the rows' texts and copying banks into the preset slots.

#include "engine/Bank_Program.h"
#include "engine/DUV_Program.h"
#include "library/Plugin_File.h"
#include "tests/support/GuiRig.h"
#include "tests/support/PresetBankRig.h"
#include "tests/support/ProgramImages.h"

#include <gtest/gtest.h>

using namespace vemora::test;

namespace
{
using Zone = ScrollRowList::PressZone;

// The report every selection is expected to send: a click carrying 65. The tests compare the
// recorder's whole list against it, so a second report or a different value fails them.
const PlugReport selected { PlugReport::click, 65 };

// Sends only a mouse-down, with no mouse-up. Each case therefore sees what the press alone does.
// The default modifiers make it a plain left click.
void press (Plugin_File& list, float x, float y, juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
{
    list.mouseDown (mouseEvent (list, { x, y }, mods));
}
} // namespace

//==============================================================================
TEST (PresetSlotList, FifteenRowsOfTheHundredAndTwentyEight)
{
    PresetBankRig rig;
    auto& list = rig.list();
    // A 510-pixel-high list holds 510 / 34 = 15 rows of 34 pixels, which is where fit() gets 15.
    EXPECT_EQ (list.getBounds(), juce::Rectangle<int> (20, 10, 334, 510));
    EXPECT_EQ (list.numRows(), 128);
    EXPECT_EQ (list.fit(), 15);
    // 128 rows minus the 15 that fit gives 113, so the last page shows rows 113 to 127, numbered
    // 114 to 128.
    EXPECT_EQ (ScrollRowList::largestFirstRow (list.numRows(), list.fit()), 113);
    EXPECT_EQ (list.trackBounds(), juce::Rectangle<float> (305, 0, 24, 510));

    // Dragging the thumb to the bottom shows the rows numbered 114-128.
    list.mouseDown (mouseEvent (list, { 320.0f, 10.0f }));
    // The drag ends far below the list, with the press point at y 10. The thumb clamps at the
    // largest first row instead of running past it.
    list.mouseDrag (mouseEvent (list, { 320.0f, 2000.0f }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), { 320.0f, 10.0f }));
    EXPECT_EQ (list.scrollValue, 113);
    EXPECT_EQ (list.firstVisibleRow, 113);
}

TEST (PresetSlotList, PressesAtTheEdgesOfTheRows)
{
    // pressZone splits a row 302 wide: x 0 and below is nothing, 1 to 271 is the rows, 272 is a
    // one-pixel gap, and 273 on is the track.
    const struct { int x; Zone zone; } cases[] = { { -3, Zone::none }, { 0, Zone::none }, { 1, Zone::rows },
                                                   { 271, Zone::rows }, { 272, Zone::none }, { 273, Zone::track } };
    for (const auto& c : cases)
        EXPECT_EQ (ScrollRowList::pressZone (c.x, 302), c.zone) << c.x;

    PresetBankRig rig;
    // Presses in the gap, on the edge and to the left must not report, select or scroll, all three
    // checked for each x.
    for (float x : { 272.0f, 0.0f, -5.0f })
    {
        press (rig.list(), x, 100.0f);
        EXPECT_TRUE (rig.recorder.reports.empty()) << x;
        EXPECT_EQ (rig.list().selectedRow, -1) << x;
        EXPECT_EQ (rig.list().scrollValue, 0) << x;
    }
    // y 100 falls in visible row 100 / 34 = 2. With the view at the top, that is slot 2.
    press (rig.list(), 271.0f, 100.0f);
    EXPECT_EQ (rig.list().selectedRow, 2);
}

TEST (PresetSlotList, AClickSelectsTheSlotUnderIt)
{
    PresetBankRig rig;
    auto& list = rig.list();
    list.scrollTo (20);
    ASSERT_EQ (list.firstVisibleRow, 20);

    // With row 20 on top, a press at y 0 lands on visible row 0, which is slot 20.
    press (list, 100.0f, 0.0f);
    EXPECT_EQ (list.selectedRow, 20);
    EXPECT_EQ (list.selectedItem, 20);
    EXPECT_EQ (rig.recorder.reports, (std::vector<PlugReport> { selected }));

    // The page makes it the host's program, which loads it into the edit buffer.
    EXPECT_EQ (rig.processor->getCurrentProgram(), 20);
    // The page answers the click by setting the host's program, and that copies slot 20 into the
    // edit buffer.
    EXPECT_EQ (rig.editBuffer(), rig.slot (20));

    // Below the last row shown: the last one; a row past the end: the last slot.
    press (list, 100.0f, 509.0f);
    // y 509 is visible row 509 / 34 = 14, so slot 20 + 14 = 34.
    EXPECT_EQ (list.selectedRow, 34);
    list.scrollTo (113);
    press (list, 100.0f, 509.0f);
    // With the view at 113, the same visible row 14 is slot 113 + 14 = 127.
    EXPECT_EQ (list.selectedRow, 127);
    EXPECT_EQ (rig.processor->getCurrentProgram(), 127);
}

TEST (PresetSlotList, ContextClicksReportTheirSide)
{
    struct Case { float x; juce::ModifierKeys mods; std::vector<PlugReport> reports; };
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    const auto ctrlLeft = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    // The selection report always comes first. Right clicks and ctrl-left clicks add a second
    // click report, 90 left of x 180 and 88 from x 180 on. A plain left click adds nothing.
    const Case cases[] = {
        { 179.0f, right, { selected, { PlugReport::click, 90 } } },
        { 180.0f, right, { selected, { PlugReport::click, 88 } } },
        { 1.0f, ctrlLeft, { selected, { PlugReport::click, 90 } } },
        { 271.0f, ctrlLeft, { selected, { PlugReport::click, 88 } } },
        { 179.0f, left, { selected } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        PresetBankRig rig;
        // Each case builds a fresh rig so the recorder starts empty. y 40 falls in row 40 / 34 =
        // 1.
        press (rig.list(), c.x, 40.0f, c.mods);
        EXPECT_EQ (rig.recorder.reports, c.reports);
        EXPECT_EQ (rig.list().selectedRow, 1);
    }
}

TEST (PresetSlotList, ARowDragBelowJumpsToTheTopFromTheFirstRows)
{
    // The current row decides: within the first 14 rows the view goes to the top; from row 14
    // on it moves one row.
    struct Case { int currentRow, first, after; };
    // Worked cases: current row 13 with the view at 5 goes to 0, and row 14 goes to 6. At the
    // largest first row, 113, the view cannot move further, and row 0 from 30 goes to the top.
    for (const auto& c : { Case { 13, 5, 0 }, Case { 14, 5, 6 }, Case { 14, 113, 113 }, Case { 0, 30, 0 } })
    {
        SCOPED_TRACE (c.currentRow);
        PresetBankRig rig;
        auto& list = rig.list();
        list.mouseDown (mouseEvent (list, { 100.0f, 5.0f }));
        // These are set after the press so the drag sees each case's state rather than what the
        // press at y 5 selected.
        list.selectedRow = c.currentRow;
        list.firstVisibleRow = c.first;
        list.mouseDrag (mouseEvent (list, { 100.0f, 600.0f }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), { 100.0f, 5.0f }));
        EXPECT_EQ (list.firstVisibleRow, c.after);
        EXPECT_EQ (list.selectedRow, c.currentRow) << "the selection stays";
    }

    // Above the list: one row up.
    PresetBankRig rig;
    auto& list = rig.list();
    list.mouseDown (mouseEvent (list, { 100.0f, 5.0f }));
    list.firstVisibleRow = 40;
    // A drag above the list, y -10, moves the view one row up, from 40 to 39.
    list.mouseDrag (mouseEvent (list, { 100.0f, -10.0f }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), { 100.0f, 5.0f }));
    EXPECT_EQ (list.firstVisibleRow, 39);
}

TEST (PresetSlotList, ValueChangedKeepsTheRowInView)
{
    PresetBankRig rig;
    auto& list = rig.list();
    // Rows below 0 or from 128 on are ignored: nothing is selected and nothing is reported.
    for (int row : { -1, 128, 500 })
        list.Value_Changed (row);
    EXPECT_TRUE (rig.recorder.reports.empty());
    EXPECT_EQ (list.selectedRow, -1);

    // Rows 0 to 14 are in view, so row 15 sits just below it.
    list.Value_Changed (15);
    EXPECT_EQ (list.firstVisibleRow, 1) << "one row below the view scrolls by one";
    EXPECT_EQ (list.scrollValue, 1) << "and the thumb follows";
    EXPECT_EQ (list.selectedItem, 15);
    EXPECT_EQ (rig.recorder.reports, (std::vector<PlugReport> { selected }));
}

TEST (PresetSlotList, TheSilentMoveCallsNoListener)
{
    PresetBankRig rig;
    auto& list = rig.list();
    rig.setCurrentPreset (3);
    const int before = rig.processor->getCurrentProgram();

    struct Case { int preset; bool moves; int row, first; };
    // The cases run in order on one list, so each starts where the last left off. Repeating 60
    // reports no move. 13 puts the view at the top, and 14 puts its row first. 127 clamps the view
    // at 113, and 128 and -1 are refused with the state unchanged.
    const Case cases[] = { { 60, true, 60, 60 }, { 60, false, 60, 60 }, { 13, true, 13, 0 },
                           { 14, true, 14, 14 }, { 127, true, 127, 113 }, { 128, false, 127, 113 }, { -1, false, 127, 113 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.preset);
        EXPECT_EQ (list.followPreset (c.preset), c.moves);
        EXPECT_EQ (list.selectedRow, c.row);
        EXPECT_EQ (list.selectedItem, c.row);
        EXPECT_EQ (list.firstVisibleRow, c.first);
        EXPECT_EQ (list.scrollValue, c.first);
    }
    EXPECT_TRUE (rig.recorder.reports.empty());
    EXPECT_EQ (rig.processor->getCurrentProgram(), before) << "the host's program stays";
}

TEST (PresetSlotList, ADoubleClickReportsOnce)
{
    PresetBankRig rig;
    rig.page->list->removeListener (rig.page.get()); // the page would close the window
    rig.list().mouseDoubleClick (mouseEvent (rig.list(), { 50.0f, 50.0f }));
    // Exactly one report, a double-click carrying 0, with no selection report before it.
    EXPECT_EQ (rig.recorder.reports, (std::vector<PlugReport> { { PlugReport::doubleClick, 0 } }));
}

//==============================================================================
TEST (PresetSlotList, RowsShowTheSlotsNamesAndCategories)
{
    PresetBankRig rig;
    rig.setSlot (0, namedImage (1, "Warm Pad", 2));
    rig.setSlot (1, namedImage (2, "Odd", 26));
    rig.setSlot (2, namedImage (3, "Odder", 255));
    rig.setSlot (3, namedImage (4, "", 25));

    const auto texts = rig.list().slotTexts (0, 4);
    ASSERT_EQ (texts.size(), 4u);
    EXPECT_EQ (texts[0].name, "Warm Pad");
    EXPECT_EQ (texts[0].category, "Pads");
    EXPECT_EQ (texts[1].category, "*/*");
    EXPECT_EQ (texts[2].category, "*/*");
    EXPECT_EQ (texts[3].name, "");
    EXPECT_EQ (texts[3].category, "Arpeggiator");

    // A row image: 298 x 34, the current row's box lighter.
    auto& list = rig.list();
    // Both images are drawn for slot 0. The boxes differ at x 290, while the strip at y 1 is
    // checked only in the plain one.
    const auto plain = list.ROW_box (0, false), current = list.ROW_box (0, true);
    EXPECT_EQ (plain.getWidth(), 298);
    EXPECT_EQ (plain.getHeight(), 34);
    EXPECT_EQ (pixelAt (plain, 290, 10), juce::Colour (0xFF3B3B43));
    EXPECT_EQ (pixelAt (current, 290, 10), juce::Colour (0xFF7B7F95));
    EXPECT_EQ (pixelAt (plain, 150, 1), juce::Colour (0xFF373535));
}

TEST (PresetSlotList, PaintsTheRowsShownAndTheTrack)
{
    PresetBankRig rig;
    auto& list = rig.list();
    list.followPreset (40);
    // A thumb filled with a colour found nowhere else, so its pixel can be picked out of the
    // rendered list.
    list.thumbImage = juce::Image (juce::Image::ARGB, 25, 43, true);
    juce::Graphics (list.thumbImage).fillAll (juce::Colour (0xFF10E020));

    const auto image = renderComponent (list);
    ASSERT_EQ (list.firstVisibleRow, 40);
    EXPECT_EQ (pixelAt (image, 290, 10), juce::Colour (0xFF7B7F95)) << "row 40 on top, highlighted";
    // y 14 * 34 + 10 = 486 lies in the fifteenth visible row, slot 54, which is not current and so
    // is drawn plain.
    EXPECT_EQ (pixelAt (image, 290, 14 * 34 + 10), juce::Colour (0xFF3B3B43));
    // x 310 is inside the track, which runs from 305 to 328, and 20 pixels below the thumb's top
    // lies inside the 43-pixel thumb.
    EXPECT_EQ (pixelAt (image, 310, list.thumbTop() + 20), juce::Colour (0xFF10E020));
}

//==============================================================================
TEST (PresetSlotList, AddFromBankWritesTheFirstSlotsOnly)
{
    PresetBankRig rig;
    const auto before = rig.allSlots();
    const auto edit = rig.editBuffer();
    // The current preset is set after the edit buffer is captured, so the test checks that the
    // copy touches neither.
    rig.setCurrentPreset (40);

    Bank_Program source ({}, 16);
    for (int p = 0; p < 16; ++p)
    {
        // Seeds 700 to 715 let the same images be rebuilt below for comparison.
        const auto image = randomImage ((std::uint32_t) (700 + p));
        source.WriteSlot (p, image.getRawDataPointer(), image.size());
    }
    EXPECT_EQ (rig.list().Add_From_Bank (&source, 16), 16);
    for (int s = 0; s < 16; ++s)
        EXPECT_EQ (rig.slot (s), randomImage ((std::uint32_t) (700 + s))) << s;

    const auto after = rig.allSlots();
    ASSERT_EQ (after.size(), before.size());
    // The byte offset where slot 16 starts. Everything from there to the end must match the
    // snapshot.
    const int rest = 16 * Bank_Program::programSize;
    EXPECT_EQ (std::memcmp (after.getRawDataPointer() + rest, before.getRawDataPointer() + rest, (size_t) (after.size() - rest)), 0)
        << "slots 16-127 stay";
    EXPECT_EQ (rig.editBuffer(), edit);
    EXPECT_EQ (rig.currentPreset(), 40);
    EXPECT_TRUE (rig.recorder.reports.empty());
}

TEST (PresetSlotList, AddFromBankStopsAtTheHundredAndTwentyEighthSlot)
{
    PresetBankRig rig;
    Bank_Program source ({}, 200);
    for (int p = 0; p < 200; ++p)
    {
        const auto image = randomImage ((std::uint32_t) (900 + p));
        source.WriteSlot (p, image.getRawDataPointer(), image.size());
    }
    // 200 slots are offered, but only 128 are written and counted.
    EXPECT_EQ (rig.list().Add_From_Bank (&source, 200), 128);
    EXPECT_EQ (rig.allSlots().size(), 128 * 4096) << "the storage never grows past the slots";
    EXPECT_EQ (rig.slot (127), randomImage (900 + 127));

    // Past a shorter bank's data the slots get zeros.
    Bank_Program shortBank ({}, 16);
    // The short bank's slots were never written, so slot 1 comes back as 4096 zero bytes.
    EXPECT_EQ (rig.list().Add_From_Bank (&shortBank, 2), 2);
    EXPECT_EQ (rig.slot (1), juce::Array<juce::uint8> (std::vector<juce::uint8> (4096, 0).data(), 4096));
    // A null bank and a count of zero both write nothing and return 0.
    EXPECT_EQ (rig.list().Add_From_Bank (nullptr, 5), 0);
    EXPECT_EQ (rig.list().Add_From_Bank (&source, 0), 0);
}
