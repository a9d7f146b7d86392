/*
 * Implements the list's geometry as static functions and the handlers that apply them. A press
 * first picks a zone. On the rows it arms a row drag and hands the pressed row to the derived
 * list's rowPressed. On the track, only when the rows overflow, it arms a thumb drag, or it steps
 * one row and starts the repeat timer. Every step goes through scrollTo, which runs scrollStep on
 * a ScrollState copy of the three scroll fields. showRow and row drags set firstVisibleRow
 * directly, and followFirstRow then brings scrollValue and lastAppliedScroll to it so the next
 * step starts from the view.
 */
#include "library/ScrollRowList.h"

#include "engine/HdsResor.h"
#include "kit/HdsGrid.h"

ScrollRowList::ScrollRowList()
{
    // thumbBounds uses thumbWidth in place of this image's width while the image is not valid.
    thumbImage = HdsResor::loadResource ("resource_HdsResor_zorGridTmb_png", 25, 43);
    // Opaque is right because paint fills the whole component with backgroundColour before drawing
    // anything.
    setOpaque (true);
}

ScrollRowList::~ScrollRowList() = default;

//==============================================================================
ScrollRowList::PressZone ScrollRowList::pressZone (int x, int width) noexcept
{
    // With rowWidth 242 and trackMargin 30, rows take x 1 to 211, x 212 and x 0 are nothing, and
    // the track zone is x 213 and beyond with no right limit.
    if (x >= 1 && x < width - trackMargin)
        return PressZone::rows;
    return x > width - trackMargin ? PressZone::track : PressZone::none;
}

int ScrollRowList::columnAt (const juce::Array<int>& widths, int count, int x) noexcept
{
    // Later columns win, a missing width counts as 0, and x outside every span gives 0; with
    // widths {50, 180}, x 49 gives 0, x 50 gives 1 and x 230 gives 0.
    int column = 0, start = 0;
    for (int c = 0; c < count; ++c)
    {
        const int w = c < widths.size() ? widths.getUnchecked (c) : 0;
        if (x >= start && x < start + w)
            column = c;
        start += w;
    }
    return column;
}

int ScrollRowList::largestFirstRow (int count, int fitRows) noexcept
{
    // 128 rows with 10 fitting give 118; fewer rows than fit give 0.
    return juce::jmax (0, count - fitRows);
}

ScrollRowList::TrackPress ScrollRowList::trackPress (int y, int top, int thumb) noexcept
{
    // y equal to top or to top + thumb falls through every test to none.
    if (y > top && y < top + thumb)
        return TrackPress::thumb;
    if (y < top)
        return TrackPress::above;
    return y > top + thumb ? TrackPress::below : TrackPress::none;
}

std::optional<int> ScrollRowList::thumbDragValue (int y, int fitRows, int oneRow, int thumb, int count) noexcept
{
    // span is the pixels the thumb can travel: 10 rows of 34 with a 43 pixel thumb give 297.
    const float span = (float) (fitRows * oneRow - thumb);
    if (span <= 0.0f)
        return std::nullopt;

    // The pointer holds the thumb a little above its bottom edge.
    float p = (float) juce::jmax (y - thumb + 20, 0);
    if (p > span)
        p = (float) ((int) span + 1);
    // ratio maps travel to scroll values: 118 / 297 is about 0.397, so p 77 gives 30 and the
    // clamped p 298 gives 118.
    const float ratio = (float) (count - fitRows) / span;
    return (int) (p * ratio);
}

bool ScrollRowList::scrollStep (ScrollState& s, int n, int count, int fitRows) noexcept
{
    const int c = HdsGrid::clampScroll (n, count, fitRows);

    // The value stays at the end it was held at, so the thumb never leaves the track.
    s.scrollValue = c;
    // The test uses the requested n, not c, so at the end a held press keeps asking for the same
    // value past the end and stops repainting after its first step.
    if (n == s.lastApplied)
        return false;

    s.lastApplied = n;

    // Kept in 0 to count - fitRows: with 128 rows and 10 fitting, c 50 gives 50 and c 125 gives
    // 118; with fewer rows than fit it gives 0.
    s.firstRow = juce::jmax (0, juce::jmin (c < count ? c : count - 1, count - fitRows));
    return true;
}

int ScrollRowList::keepInView (int first, int row, int count, int fitRows) noexcept
{
    // With 10 fitting, row 5 above first 20 goes to 0, and row 40 above first 50 becomes the top
    // row.
    if (row < first)
        first = row < fitRows - 1 ? 0 : juce::jmin (row, count - fitRows);

    if (first + fitRows <= row)
    {
        // One row on for a step down from the last row shown; as far as needed for a jump.
        const int down = juce::jmax (first + 1, row - fitRows + 1);
        first = row < fitRows - 1 ? 0 : juce::jmin (down < count ? down : count - 1, count - fitRows);
    }
    // Without this, a list shorter than its view would get a negative first row.
    return juce::jmax (first, 0);
}

ScrollRowList::RowLayout ScrollRowList::rowLayout (int width, int height, int numberFont) noexcept
{
    RowLayout l;
    // The image is 4 pixels narrower than rowWidth and at least 1 pixel each way.
    l.width = juce::jmax (1, width - 4);
    l.height = juce::jmax (1, height);
    l.box = { 0.0f, 4.0f, (float) (width - 4), 26.0f };
    // Positions follow the number font: at height 14 the number's baseline is at y 18, the name's
    // at y 22, and the category box runs from y 6 to y 26.
    l.numberAt = { 7, numberFont + 4 };
    l.nameAt = { 44, numberFont + 8 };
    l.categoryBox = { 0, numberFont - 8, width - 20, 20 };
    return l;
}

juce::Rectangle<float> ScrollRowList::trackBounds() const noexcept
{
    // With the defaults the track starts at x 245 and is 24 wide, over viewHeight.
    return { (float) (rowWidth + thumbWidth / 18 + 1), 0.0f, (float) (thumbWidth - 12), (float) viewHeight };
}

int ScrollRowList::fit() const noexcept
{
    // Uses the component's current height, not the cached viewHeight.
    return HdsGrid::rowsThatFit (getHeight(), rowHeight);
}

int ScrollRowList::thumbTop() const noexcept
{
    // Placed from scrollValue, so the thumb shows the value held at an end, not firstVisibleRow.
    return HdsGrid::thumbTop (scrollValue, numRows(), fit(), viewHeight, thumbHeight);
}

juce::Rectangle<int> ScrollRowList::thumbBounds() const noexcept
{
    return { rowWidth + thumbWidth / 18, thumbTop(), thumbImage.isValid() ? thumbImage.getWidth() : thumbWidth, thumbHeight };
}

//==============================================================================
void ScrollRowList::scrollTo (int n)
{
    // All three fields are written back even when nothing moved, because scrollStep may have
    // clamped scrollValue.
    ScrollState s { scrollValue, lastAppliedScroll, firstVisibleRow };
    const bool moved = scrollStep (s, n, numRows(), fit());
    scrollValue = s.scrollValue;
    lastAppliedScroll = s.lastApplied;
    firstVisibleRow = s.firstRow;
    if (moved)
        repaint();
}

void ScrollRowList::followFirstRow() noexcept
{
    scrollValue = firstVisibleRow;
    lastAppliedScroll = firstVisibleRow;
}

void ScrollRowList::showRow (int row)
{
    firstVisibleRow = keepInView (firstVisibleRow, row, numRows(), fit());
    followFirstRow();
}

int ScrollRowList::rowDragTarget (bool below) const
{
    return HdsGrid::listDragFirstRow (firstVisibleRow, below, numRows(), fit());
}

//==============================================================================
void ScrollRowList::mouseDown (const juce::MouseEvent& e)
{
    // Both flags are cleared on every press, so a drag only acts on what its own press armed.
    rowDrag = false;
    thumbDrag = false;
    if (isShowing())
        grabKeyboardFocus();

    // Recorded before rowPressed runs, so the derived list sees the column of this press.
    clickedColumn = columnAt (columnWidths, columnCount, e.x);

    // Zones are measured against rowWidth, not the component's width.
    const auto zone = pressZone (e.x, rowWidth);
    if (zone == PressZone::rows)
    {
        rowDrag = true;
        rowPressed (HdsGrid::pressRow (e.y, rowHeight, firstVisibleRow, numRows()), e);
        repaint();
        return;
    }

    // A track press does nothing while every row fits, as the track is then not painted.
    if (zone != PressZone::track || ! rowsOverflow())
        return;

    switch (trackPress (e.y, thumbTop(), thumbHeight))
    {
        case TrackPress::thumb:
            thumbDrag = true;
            break;
        case TrackPress::above:
            scrollDirection = 1;
            scrollTo (scrollValue - 1);
            // The repeat runs until mouseUp stops it; scrollStep stops repainting once the end is
            // reached.
            startTimer (repeatMilliseconds);
            break;
        case TrackPress::below:
            scrollDirection = 0;
            scrollTo (scrollValue + 1);
            startTimer (repeatMilliseconds);
            break;
        case TrackPress::none:
            break;
    }
}

void ScrollRowList::timerCallback()
{
    scrollTo (scrollDirection == 1 ? scrollValue - 1 : scrollValue + 1);
}

void ScrollRowList::mouseUp (const juce::MouseEvent&)
{
    // The drag flags stay set until the next press clears them.
    stopTimer();
}

void ScrollRowList::mouseDrag (const juce::MouseEvent& e)
{
    if (thumbDrag)
    {
        if (const auto value = thumbDragValue (e.y, fit(), rowHeight, thumbHeight, numRows()))
            scrollTo (*value);
        return;
    }

    if (! rowDrag || ! rowsOverflow())
        return;

    // The edges are 0 and viewHeight as resized last cached it.
    const bool below = e.y > viewHeight;
    // Upward moves happen only while the view is not at the top.
    if (! below && ! (e.y < 0 && firstVisibleRow > 0))
        return;

    firstVisibleRow = rowDragTarget (below);
    followFirstRow();
    repaint();
}

void ScrollRowList::mouseDoubleClick (const juce::MouseEvent&)
{
    listDoubleClicked();
}

void ScrollRowList::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (! rowsOverflow() || wheel.deltaY == 0.0f)
        return;
    // One row per event whatever the delta: positive deltaY scrolls up, and a purely horizontal
    // wheel is ignored above.
    scrollTo (wheel.deltaY > 0.0f ? scrollValue - 1 : scrollValue + 1);
}

void ScrollRowList::resized()
{
    // Cached for trackBounds and the row-drag edge test.
    viewWidth = getWidth();
    viewHeight = getHeight();
}
