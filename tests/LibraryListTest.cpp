// The library list: geometry, scrolling by track, thumb, wheel and row drags, selection by
// click and from outside, and the rows as they are painted.

#include "kit/HdsGrid.h"
#include "tests/support/GuiRig.h"
#include "tests/support/LibraryRig.h"

#include <gtest/gtest.h>

using namespace vemora::test;

namespace
{
using Zone = ScrollRowList::PressZone;

// The report a rebuild of the list ends with, compared against recorded reports elsewhere.
const LibReport rebuilt { LibReport::click, 202, 100 };
// The report for a selection, carrying the record number.
LibReport selected (int record) { return { LibReport::click, 201, record }; }

// Helpers that deliver a press or release at a point in the list's own coordinates.
void press (HdsFile& list, float x, float y)
{
    list.mouseDown (mouseEvent (list, { x, y }));
}

void release (HdsFile& list, float x, float y)
{
    list.mouseUp (mouseEvent (list, { x, y }));
}

// A flat thumb, so that a pixel tells where it was drawn.
juce::Image flatThumb()
{
    // The image is 25 by 43, the size thumbBounds expects. It is filled with one colour so that
    // one pixel shows whether the thumb covers a spot.
    juce::Image image (juce::Image::ARGB, 25, 43, true);
    juce::Graphics (image).fillAll (juce::Colour (0xFF10E020));
    return image;
}
} // namespace

//==============================================================================
TEST (LibraryListGeometry, PageLayoutFitsFifteenRows)
{
    LibraryRig rig;
    // 15 rows of 34 pixels fill the 510-pixel height that the track bounds report.
    EXPECT_EQ (rig.list->fit(), 15);

    // The row layout used by the list, computed on its own for a 302-pixel width, 34-pixel rows
    // and the third argument of 14.
    const auto l = ScrollRowList::rowLayout (302, 34, 14);
    EXPECT_EQ (l.width, 298);
    EXPECT_EQ (l.height, 34);
    EXPECT_EQ (l.box, juce::Rectangle<float> (0, 4, 298, 26));
    EXPECT_EQ (l.numberAt, juce::Point<int> (7, 18));
    EXPECT_EQ (l.nameAt, juce::Point<int> (44, 22));
    EXPECT_EQ (l.categoryBox, juce::Rectangle<int> (0, 6, 282, 20));

    // The track and the thumb lie inside the list's 334 pixels.
    rig.load (numberedRecords (40));
    EXPECT_EQ (rig.list->trackBounds(), juce::Rectangle<float> (305, 0, 24, 510));
    EXPECT_EQ (rig.list->thumbBounds(), juce::Rectangle<int> (304, 0, 25, 43));
}

TEST (LibraryListGeometry, PressZones)
{
    // Boundaries for a 302-pixel width: 0 and below are none, 1 to 271 are rows, 272 is a dead
    // gap, and 273 onward is the track.
    const struct { int x; Zone zone; } cases[] = {
        { -3, Zone::none }, { 0, Zone::none }, { 1, Zone::rows }, { 271, Zone::rows },
        { 272, Zone::none }, { 273, Zone::track }, { 333, Zone::track },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ScrollRowList::pressZone (c.x, 302), c.zone) << c.x;

    LibraryRig rig;
    rig.load (numberedRecords (40));
    // A press in the gap neither selects, scrolls nor starts the repeat timer.
    press (*rig.list, 272, 100);
    release (*rig.list, 272, 100);
    EXPECT_TRUE (rig.recorder.reports.empty());
    EXPECT_EQ (rig.list->scrollValue, 0);
    EXPECT_FALSE (rig.list->isRepeating());

    // One pixel to the left lands on the rows. At y 100 that is row 2 (100 / 34), so record 2 is
    // selected.
    press (*rig.list, 271, 100);
    EXPECT_EQ (rig.recorder.reports, (std::vector<LibReport> { selected (2) }));
}

TEST (LibraryListGeometry, ScrollStepsHoldAtTheEnds)
{
    ScrollRowList::ScrollState s;
    const int rows = 40, fit = 15;
    // With 40 rows and 15 shown, the last first row is 40 − 15 = 25.
    EXPECT_EQ (ScrollRowList::largestFirstRow (rows, fit), 25);

    for (int n = 1; n <= 25; ++n)
        ASSERT_TRUE (ScrollRowList::scrollStep (s, s.scrollValue + 1, rows, fit));
    EXPECT_EQ (s.firstRow, 25);

    // One step past the end repaints and holds the value; a second does not even repaint.
    EXPECT_TRUE (ScrollRowList::scrollStep (s, s.scrollValue + 1, rows, fit));
    EXPECT_EQ (s.scrollValue, 25);
    EXPECT_EQ (s.firstRow, 25);
    EXPECT_FALSE (ScrollRowList::scrollStep (s, s.scrollValue + 1, rows, fit));
    EXPECT_EQ (s.scrollValue, 25);

    // The same rule at the top. A step to −1 from 0 repaints once and holds 0; the next one does
    // nothing.
    s = { 0, 0, 0 };
    EXPECT_TRUE (ScrollRowList::scrollStep (s, -1, rows, fit));
    EXPECT_EQ (s.scrollValue, 0);
    EXPECT_FALSE (ScrollRowList::scrollStep (s, -1, rows, fit));
}

TEST (LibraryListGeometry, KeepInView)
{
    // With 45 rows and 15 shown: a row below the view becomes the last row shown, so row 30 from
    // the top gives first row 30 − 15 + 1 = 16. A row above becomes the first row shown, but a row
    // within the first 14 scrolls to the very top.
    const struct { int first, row, expected; const char* what; } cases[] = {
        { 0, 14, 0, "last row shown stays" },
        { 0, 15, 1, "one below: one row on" },
        { 10, 25, 11, "one below further down" },
        { 25, 39, 25, "at the end" },
        { 25, 24, 24, "one above: to the top of the view" },
        { 5, 4, 0, "one above, within the first 14 rows: the top of the list" },
        { 5, 13, 5, "inside the view" },
        { 1, 0, 0, "row 0" },
        { 20, 13, 0, "within the first 14 rows: the top of the list" },
        { 0, 30, 16, "a jump far below shows the row last" },
        { 30, 20, 20, "a jump above shows the row first" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ScrollRowList::keepInView (c.first, c.row, 45, 15), c.expected) << c.what;
}

TEST (LibraryListGeometry, ListNoTallerThanItsThumbNeverDivides)
{
    // When the track is no taller than the 43-pixel thumb, the thumb stays at 0 and no drag value
    // exists, so there is no division by a zero or negative span.
    EXPECT_EQ (HdsGrid::thumbTop (12, 40, 1, 40, 43), 0);
    EXPECT_EQ (HdsGrid::thumbTop (12, 40, 1, 43, 43), 0);
    EXPECT_FALSE (ScrollRowList::thumbDragValue (30, 1, 34, 43, 40).has_value());

    LibraryRig rig;
    rig.load (numberedRecords (40));
    // The list is shrunk to 40 pixels, shorter than its thumb. The drag must then leave the scroll
    // at 0, and painting must still work.
    rig.list->setSize (334, 40);
    press (*rig.list, 320, 20); // on the thumb
    rig.list->mouseDrag (mouseEvent (*rig.list, { 320, 35 }, {}, { 320, 20 }));
    EXPECT_EQ (rig.list->scrollValue, 0);
    renderComponent (*rig.list);
}

//==============================================================================
TEST (LibraryListMouse, ClickSelectsTheRowUnderIt)
{
    LibraryRig rig;
    rig.load (numberedRecords (5));

    // y = 71 falls in row 71 / 34 = 2.
    press (*rig.list, 50, 34 * 2 + 3);
    EXPECT_EQ (rig.list->selectedRow, 2);
    EXPECT_EQ (rig.list->selectedRecord, 2);

    // Below the last row: the last row.
    press (*rig.list, 50, 400);
    EXPECT_EQ (rig.list->selectedRow, 4);
    EXPECT_EQ (rig.recorder.reports, (std::vector<LibReport> { selected (2), selected (4) }));

    // A double click: the press selects, then the double click reports.
    rig.recorder.reports.clear();
    press (*rig.list, 50, 10);
    // The double click's own press has already selected row 0, so the reports are that selection
    // and then the double click.
    rig.list->mouseDoubleClick (mouseEvent (*rig.list, { 50, 10 }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), { 50, 10 }, 2));
    EXPECT_EQ (rig.recorder.reports, (std::vector<LibReport> { selected (0), LibReport { LibReport::doubleClick, 0, 0 } }));
}

TEST (LibraryListMouse, EmptyListSelectsNothing)
{
    LibraryRig rig;
    rig.load ({});
    press (*rig.list, 50, 10);
    // With no rows, both a click and a key selection do nothing.
    rig.list->Value_Changed (0);
    EXPECT_EQ (rig.list->selectedRow, -1);
    EXPECT_TRUE (rig.recorder.reports.empty());

    const auto image = renderComponent (*rig.list);
    // Rows, track area and the far corner all paint the plain background.
    for (const auto& p : { juce::Point<int> (10, 10), juce::Point<int> (310, 100), juce::Point<int> (333, 509) })
        EXPECT_EQ (pixelAt (image, p.x, p.y), juce::Colour (0xFF373535)) << p.toString();
}

TEST (LibraryListMouse, ShortListNeverScrolls)
{
    LibraryRig rig;
    rig.load (numberedRecords (15));
    // 15 rows fit without scrolling. No input moves the view: a track press, the wheel or a row
    // drag far below the list.
    press (*rig.list, 320, 200);
    EXPECT_FALSE (rig.list->isRepeating());
    wheelAt (*rig.list, { 100, 100 }, -0.1f);
    press (*rig.list, 50, 100);
    rig.list->mouseDrag (mouseEvent (*rig.list, { 50, 600 }, {}, { 50, 100 }));
    EXPECT_EQ (rig.list->firstVisibleRow, 0);
    EXPECT_EQ (rig.list->scrollValue, 0);

    const auto image = renderComponent (*rig.list);
    // The track is not drawn, so the background shows at its place.
    EXPECT_EQ (pixelAt (image, 316, 200), juce::Colour (0xFF373535)) << "no track";
}

TEST (LibraryListMouse, TrackPressRepeatsUntilRelease)
{
    LibraryRig rig;
    rig.load (numberedRecords (40));
    auto& list = *rig.list;

    // The press below the thumb steps once at once and starts repeating. Each timer tick steps
    // once more, so two ticks bring the view to row 3.
    press (list, 320, 300); // below the thumb
    EXPECT_EQ (list.scrollValue, 1);
    EXPECT_TRUE (list.isRepeating());
    list.timerCallback();
    list.timerCallback();
    EXPECT_EQ (list.firstVisibleRow, 3);
    release (list, 320, 300);
    EXPECT_FALSE (list.isRepeating());

    // Above the thumb: up, and never past the top.
    const int top = list.thumbTop();
    ASSERT_GT (top, 0);
    // The press above the thumb steps 3 down to 2. Five ticks would go below 0 but hold at the
    // top.
    press (list, 320, 0);
    EXPECT_EQ (list.scrollValue, 2);
    for (int i = 0; i < 5; ++i)
        list.timerCallback();
    EXPECT_EQ (list.scrollValue, 0);
    EXPECT_EQ (list.firstVisibleRow, 0);
    release (list, 320, 0);

    // The thumb's edges do nothing.
    list.scrollTo (10);
    const int edge = list.thumbTop();
    // Presses exactly on the thumb's top and bottom edges count as neither track nor thumb.
    press (list, 320, (float) edge);
    press (list, 320, (float) (edge + list.thumbHeight));
    EXPECT_EQ (list.scrollValue, 10);
    EXPECT_FALSE (list.isRepeating());
}

TEST (LibraryListMouse, ThumbDragsToTheEnds)
{
    LibraryRig rig;
    rig.load (numberedRecords (40));
    auto& list = *rig.list;

    press (list, 320, 20);
    ASSERT_TRUE (list.thumbDrag);
    // A drag far below clamps to the last first row, 25. The thumb then sits near 510 − 43 = 467;
    // far above clamps to 0.
    list.mouseDrag (mouseEvent (list, { 320, 900 }, {}, { 320, 20 }));
    EXPECT_EQ (list.scrollValue, 25);
    EXPECT_EQ (list.firstVisibleRow, 25);
    EXPECT_NEAR (list.thumbTop(), 467, 1);
    list.mouseDrag (mouseEvent (list, { 320, -50 }, {}, { 320, 20 }));
    EXPECT_EQ (list.scrollValue, 0);
}

TEST (LibraryListMouse, WheelMovesOneRowPerEvent)
{
    LibraryRig rig;
    rig.load (numberedRecords (40));
    // Each wheel event moves one row whatever its size. Two downward events give row 2, and one
    // upward event comes back to 1.
    wheelAt (*rig.list, { 100, 100 }, -0.5f);
    wheelAt (*rig.list, { 100, 100 }, -0.05f);
    EXPECT_EQ (rig.list->firstVisibleRow, 2);
    wheelAt (*rig.list, { 100, 100 }, 0.3f);
    EXPECT_EQ (rig.list->firstVisibleRow, 1);
    // With only the fourth argument set, the view stays put.
    wheelAt (*rig.list, { 100, 100 }, 0.0f, 0.4f);
    EXPECT_EQ (rig.list->firstVisibleRow, 1);
}

TEST (LibraryListMouse, ThumbFollowsTheViewAfterDragsSelectionsAndRebuilds)
{
    LibraryRig rig;
    rig.load (numberedRecords (40));
    auto& list = *rig.list;
    // Expected thumb tops for a 40-row list showing 15 in 510 pixels with a 43-pixel thumb. The
    // thumb must match the view after every way of moving it.
    const auto thumbAt = [] (int value) { return HdsGrid::thumbTop (value, 40, 15, 510, 43); };

    // A row drag past the bottom, three drag events: three rows on.
    press (list, 50, 100);
    // Each drag event below the rows moves one row, so three events give row 3. The following
    // wheel step starts from there.
    for (int i = 0; i < 3; ++i)
        list.mouseDrag (mouseEvent (list, { 50, 530.0f + (float) i }, {}, { 50, 100 }));
    release (list, 50, 532);
    EXPECT_EQ (list.firstVisibleRow, 3);
    EXPECT_EQ (list.thumbTop(), thumbAt (3));
    wheelAt (list, { 100, 100 }, -0.1f);
    EXPECT_EQ (list.firstVisibleRow, 4);

    // Past the top.
    press (list, 50, 100);
    list.mouseDrag (mouseEvent (list, { 50, -10 }, {}, { 50, 100 }));
    EXPECT_EQ (list.firstVisibleRow, 3);
    wheelAt (list, { 100, 100 }, 0.1f);
    EXPECT_EQ (list.firstVisibleRow, 2);

    // The key commands: down from the last row shown.
    list.Value_Changed (16);
    EXPECT_EQ (list.firstVisibleRow, 2);
    list.Value_Changed (17);
    EXPECT_EQ (list.firstVisibleRow, 3);
    EXPECT_EQ (list.thumbTop(), thumbAt (3));
    wheelAt (list, { 100, 100 }, -0.1f);
    EXPECT_EQ (list.firstVisibleRow, 4);

    // A rebuild returns the view and thumb to the top. The next wheel step starts from 0.
    list.Populate_Lib (0);
    EXPECT_EQ (list.thumbTop(), 0);
    wheelAt (list, { 100, 100 }, -0.1f);
    EXPECT_EQ (list.firstVisibleRow, 1) << "the step after a rebuild starts from the top";
}

TEST (LibraryListKeys, ValueChangedSelectsWithinTheList)
{
    LibraryRig rig;
    rig.load (numberedRecords (3));
    // Indices outside 0 to 2 are ignored without a report.
    rig.list->Value_Changed (-1);
    rig.list->Value_Changed (3);
    EXPECT_TRUE (rig.recorder.reports.empty());

    rig.list->Value_Changed (0); // the down arrow with nothing selected
    rig.list->Value_Changed (2);
    EXPECT_EQ (rig.recorder.reports, (std::vector<LibReport> { selected (0), selected (2) }));
    // keyPressed returns false for the down arrow, so the list does not take that key itself.
    EXPECT_FALSE (rig.list->keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
}

//==============================================================================
TEST (LibraryListRows, TextsFollowTheFilter)
{
    LibraryRig rig;
    auto records = numberedRecords (6, "Prog ", 3);
    records[1] = libraryRecord (61, "Other", 4);
    records[4] = libraryRecord (64, "Odd", 26);
    auto zeros = libraryRecord (65, "", 200);
    // The name bytes 195 to 214 of this record are zeroed; the row's name is expected to be a run
    // of 16 "A" characters.
    std::fill (zeros.begin() + 195, zeros.begin() + 215, (juce::uint8) 0);
    records.push_back (zeros);
    rig.load (records);

    EXPECT_EQ (rig.list->rowTexts (4).category, "*/*");
    EXPECT_EQ (rig.list->rowTexts (6).name, "AAAAAAAAAAAAAAAA");
    EXPECT_EQ (rig.list->rowTexts (6).category, "*/*");
    EXPECT_EQ (rig.list->rowTexts (1).category, "Strings");

    // Filtering on category 3 leaves the four "Prog" records that kept it. They are numbered 1 to
    // 4 by row, not by record.
    rig.list->categoryFilter = 3;
    rig.list->Populate_Lib (1);
    ASSERT_EQ (rig.list->visibleRowCount, 4);
    const char* names[] = { "Prog 0", "Prog 2", "Prog 3", "Prog 5" };
    for (int row = 0; row < 4; ++row)
    {
        const auto t = rig.list->rowTexts (row);
        EXPECT_EQ (t.number, juce::String (row + 1));
        EXPECT_EQ (t.name.trimEnd(), names[row]);
        EXPECT_EQ (t.category, "Organs");
    }
}

TEST (LibraryListRows, PaintedColoursTellRowsApart)
{
    LibraryRig rig;
    rig.load (numberedRecords (40));
    rig.list->thumbImage = flatThumb();
    // Record 1 is selected. Scrolling away and back checks that the highlight returns with the
    // row.
    rig.list->Value_Changed (1);
    rig.list->scrollTo (1); // rows 2.. at the top; the selected row is off the top
    rig.list->scrollTo (0);

    const auto image = renderComponent (*rig.list);
    // The background, an ordinary row box and the selected box each have their own colour, so one
    // pixel tells which was painted there.
    const juce::Colour background (0xFF373535), box (0xFF3B3B43), selectedBox (0xFF7B7F95);

    EXPECT_EQ (pixelAt (image, 290, 10), box);                // row 1's box, right of its texts
    EXPECT_EQ (pixelAt (image, 290, 34 + 10), selectedBox);   // row 2, selected
    EXPECT_EQ (pixelAt (image, 290, 68 + 10), box);
    EXPECT_EQ (pixelAt (image, 290, 34 + 1), background);     // above the box, inside the row
    EXPECT_EQ (pixelAt (image, 300, 40), background);         // between the rows and the track

    // The thumb at the view's place, drawn at its own width inside the list.
    const int top = rig.list->thumbTop();
    EXPECT_EQ (top, 0);
    // The thumb starts at x 304 and is 25 pixels wide, so x 310 is inside it and x 331 is past it.
    EXPECT_EQ (pixelAt (image, 310, top + 20), juce::Colour (0xFF10E020));
    EXPECT_NE (pixelAt (image, 331, top + 20), juce::Colour (0xFF10E020));

    rig.list->scrollTo (25);
    const auto scrolled = renderComponent (*rig.list);
    // At first row 25 the thumb is drawn at the bottom, 467, and no longer at the top.
    EXPECT_EQ (pixelAt (scrolled, 310, 467 + 20), juce::Colour (0xFF10E020));
    EXPECT_NE (pixelAt (scrolled, 310, 20), juce::Colour (0xFF10E020));
}
