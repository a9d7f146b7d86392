/*
 * Shows a scrollable list of programs, each row holding a program number and its bank, with a
 * scroll strip on the right. Populate fills the rows either with every program of one bank or with
 * the programs of the user banks whose category byte matches, read under the engine lock. Presses
 * in the list select a row and tell every GridListener through Action_Grid with actionCode set; a
 * popup click then sends a second call with a menu code. Scrolling keeps three values in step:
 * firstRow (the top row shown), scrollValue (the clamped scroll position) and lastRequestedScroll,
 * which lets applyScroll drop repeated requests. The static helpers do the geometry without
 * touching state.
 */
#include "kit/HdsGrid.h"

#include "engine/Bank_Program.h"
#include "engine/MidiCntrState.h"
#include "engine/ProcessorAccess.h"
#include "engine/HdsResor.h"
#include "kit/PopupClick.h"

namespace
{
constexpr int categoryByte = 215;
constexpr int numUserBanks = 16;
} // namespace

HdsGrid::HdsGrid (ProcessorAccess* p)
    : processor (p)
{
    // The numbers are the width and height passed for each image.
    rowImage = HdsResor::loadResource ("resource_LCD_Comp_oLcd_png", 240, 62);
    thumbImage = HdsResor::loadResource ("resource_HdsResor_zorTmb_png", 14, 31);

    // Until Populate runs, the grid lists every program of bank 0.
    for (int program = 0; program < MidiCntrState::programsPerBank; ++program)
    {
        rowPrograms.add (program);
        rowBanks.add (0);
    }
    rowCount = rowPrograms.size();
}

HdsGrid::~HdsGrid() = default;

//==============================================================================
void HdsGrid::Initialize (const juce::Array<int>& widths)
{
    // Resets selection and scroll, leaving the rows as they are.
    selectedRow = -1;
    firstRow = 0;
    scrollValue = 0;
    lastRequestedScroll = 0;
    columnCount = widths.size();
    columnWidths = widths;
}

void HdsGrid::Populate (int newMode, int argument)
{
    mode = newMode;
    modeArgument = argument;
    selectedRow = -1;
    firstRow = 0;
    scrollValue = 0;
    lastRequestedScroll = 0;
    // clearQuick empties the rows but keeps their storage for refilling.
    rowPrograms.clearQuick();
    rowBanks.clearQuick();

    if (mode == 0)
    {
        for (int program = 0; program < MidiCntrState::programsPerBank; ++program)
        {
            rowPrograms.add (program);
            rowBanks.add (argument);
        }
    }
    else if (mode == 1 && processor != nullptr)
    {
        auto& engine = processor->getEngine();
        const juce::ScopedLock sl (engine.engineLock); // banks are written on the MIDI input thread

        // Only the first 16 banks are searched, and fewer when the engine holds fewer.
        for (int bank = 0; bank < numUserBanks && bank < engine.synthBanks.size(); ++bank)
        {
            const auto* synthBank = engine.synthBanks[bank];
            for (int program = 0; program < MidiCntrState::programsPerBank; ++program)
            {
                // Each program is a record of programSize bytes; its category sits at byte 215 of
                // the record, so program 3 is read at 3 * programSize + 215.
                if ((int) synthBank->ReadByte (program * Bank_Program::programSize + categoryByte) == argument)
                {
                    rowPrograms.add (program);
                    rowBanks.add (bank);
                }
            }
        }
    }

    rowCount = rowPrograms.size();
    // The thumb ratio depends on the row count, so it is recomputed for the new rows.
    ratio = thumbRatio (rowCount, rowsThatFit (gridHeight, rowHeight), gridHeight, thumbHeight);
    repaint();
}

void HdsGrid::Value_Changed (int row, bool)
{
    // A row outside the list is ignored; otherwise selection behaves as a list press without
    // touching the scroll.
    if (row < 0 || row >= rowCount)
        return;

    selectRow (row);
    actionCode = codeSelect;
    notifyListeners();
    repaint();
}

void HdsGrid::revealRow (int row)
{
    if (row < 0)
        return;

    selectRow (row);
    const int visible = rowsThatFit (getHeight(), rowHeight);
    // The top row is the requested row, pulled back so the last window stays full: 128 rows, 10
    // visible and row 125 give a top row of 118. The row itself is not checked against the row
    // count.
    const int first = juce::jmax (0, juce::jmin (row, juce::jmin (rowCount - 1, rowCount - visible)));
    firstRow = first;
    scrollValue = first;
    lastRequestedScroll = first;
    repaint();
}

int HdsGrid::programOfRow (int row) const noexcept
{
    // Rows outside the list read as program 0 and bank 0.
    return juce::isPositiveAndBelow (row, rowPrograms.size()) ? rowPrograms.getUnchecked (row) : 0;
}

int HdsGrid::bankOfRow (int row) const noexcept
{
    return juce::isPositiveAndBelow (row, rowBanks.size()) ? rowBanks.getUnchecked (row) : 0;
}

void HdsGrid::selectRow (int row)
{
    selectedRow = row;
    selectedProgram = programOfRow (row);
    selectedBank = bankOfRow (row);
}

void HdsGrid::notifyListeners()
{
    listeners.call ([this] (GridListener& l) { l.Action_Grid (this); });
}

//==============================================================================
HdsGrid::PressZone HdsGrid::pressZone (int x, int width, int strip) noexcept
{
    const int stripLeft = width - strip;
    // A press at x 0 or left of it, or exactly on the strip's left edge, hits neither part. Width
    // 200 with a 14-pixel strip: 186 is none, 187 the strip, 100 the list.
    if (x <= 0 || x == stripLeft)
        return PressZone::none;
    return x > stripLeft ? PressZone::strip : PressZone::list;
}

int HdsGrid::pressRow (int y, int height, int first, int count) noexcept
{
    // A row height of 0 would divide by zero; such a grid shows no rows, so the press takes
    // the first row shown.
    const int row = juce::jmax (0, (height > 0 ? y / height : 0) + first);
    // Rows past the end take the last row: y 37 with 12-pixel rows and first row 5 gives 8. With
    // no rows the result is -1.
    return row >= count ? count - 1 : row;
}

int HdsGrid::columnAt (const juce::Array<int>& widths, int count, int x) noexcept
{
    int start = 0;
    for (int c = 0; c < count; ++c)
    {
        const int w = c < widths.size() ? widths.getUnchecked (c) : 0;
        // Both edges are excluded, so a press exactly on a column boundary belongs to no column
        // and returns count. Widths 40, 60, 80: x 120 is column 2, x 100 gives 3.
        if (start < x && x < start + w)
            return c;
        start += w;
    }
    return count;
}

int HdsGrid::contextCode (const juce::Array<int>& widths, int count, int x) noexcept
{
    if (count <= 0)
        return codeCellMenu;
    // Only the third column opens the category menu; every other place, boundaries included, opens
    // the cell menu.
    return columnAt (widths, count, x) == 2 ? codeCategoryMenu : codeCellMenu;
}

int HdsGrid::rowsThatFit (int height, int height1Row) noexcept
{
    return height1Row > 0 ? height / height1Row : 0;
}

int HdsGrid::clampScroll (int value, int count, int fit) noexcept
{
    // A list shorter than the window never scrolls.
    const int maxValue = count - fit;
    return maxValue < 0 ? 0 : juce::jlimit (0, maxValue, value);
}

float HdsGrid::thumbRatio (int count, int fit, int height, int thumb) noexcept
{
    const int travel = height - thumb;
    // Rows of scroll per pixel of thumb travel: 128 rows, 10 fitting, height 200 and thumb 31 give
    // 118 / 169, about 0.70.
    return travel > 0 ? (float) (count - fit) / (float) travel : 0.0f;
}

std::optional<int> HdsGrid::stripDragValue (int y, int height, int thumb, int count, int fit) noexcept
{
    const int travel = height - thumb;
    if (travel <= 0)
        return std::nullopt; // the thumb fills the strip: nothing to drag

    const float r = (float) (count - fit) / (float) travel;
    // The thumb's height is taken off the pointer; positions past the travel become travel + 1,
    // and applyScroll clamps the result.
    int p = juce::jmax (y - thumb, 0);
    if (p > travel)
        p = travel + 1;
    return (int) ((float) p * r);
}

int HdsGrid::thumbTop (int value, int count, int fit, int height, int thumb) noexcept
{
    const float r = thumbRatio (count, fit, height, thumb);
    // The inverse of stripDragValue: a scroll value back to thumb pixels, 0 when there is nothing
    // to scroll.
    return r > 0.0f ? (int) ((float) value / r) : 0;
}

int HdsGrid::listDragFirstRow (int first, bool down, int count, int fit) noexcept
{
    const int maxValue = count - fit;
    int row = first;
    if (down)
        row = juce::jmin (first + 1, count - 1, maxValue);
    else if (first > 0)
        row = juce::jmin (juce::jmin (first, count) - 1, maxValue);
    return juce::jmax (row, 0);
}

//==============================================================================
void HdsGrid::mouseDown (const juce::MouseEvent& e)
{
    // Both flags are cleared first so a press outside either part arms no drag.
    listPressed = false;
    stripPressed = false;
    grabKeyboardFocus();

    const auto zone = pressZone (e.x, gridWidth, stripWidth);
    if (zone == PressZone::none)
        return;
    if (zone == PressZone::strip)
    {
        stripPressed = true; // arms the strip drag; the thumb stays
        return;
    }

    listPressed = true;
    const int row = pressRow (e.y, rowHeight, firstRow, rowCount);
    // Set even with no rows, where it becomes -1.
    selectedRow = row;

    if (rowCount > 0)
    {
        selectRow (row);
        actionCode = codeSelect;
        notifyListeners();
        repaint();
    }
    repaint();

    // A popup click sends the select notification first, then a second one carrying the menu code.
    if (isPopupClick (e))
    {
        actionCode = contextCode (columnWidths, columnCount, e.x);
        notifyListeners();
    }
}

void HdsGrid::applyScroll (int requested)
{
    // Compared with the last request, not the clamped value: at the end of a 118-row scroll each
    // further wheel step asks for 119 again and returns here.
    if (requested == lastRequestedScroll)
        return;

    const int fit = rowsThatFit (gridHeight, rowHeight);
    lastRequestedScroll = requested;
    scrollValue = clampScroll (requested, rowCount, fit);
    // The top row also stays inside the row list.
    firstRow = juce::jmax (0, juce::jmin (scrollValue, rowCount - 1));
    repaint();
}

void HdsGrid::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (e.y < 0)
        return;

    // One row per wheel event, whatever its size.
    const int step = wheel.deltaY < 0.0f ? 1 : (wheel.deltaY > 0.0f ? -1 : 0);
    applyScroll (scrollValue + step);
}

void HdsGrid::mouseDrag (const juce::MouseEvent& e)
{
    const int fit = rowsThatFit (gridHeight, rowHeight);

    if (stripPressed)
    {
        // The ratio is refreshed before each strip drag step in case rows or size changed.
        ratio = thumbRatio (rowCount, fit, gridHeight, thumbHeight);
        if (const auto value = stripDragValue (e.y, gridHeight, thumbHeight, rowCount, fit))
            applyScroll (*value);
        return;
    }

    if (! listPressed)
        return;

    // The list scrolls one row per drag event while the pointer is below the grid, or above it
    // when not already at the top.
    const bool below = e.y > gridHeight;
    const bool above = e.y < 0 && firstRow > 0;
    if (! below && ! above)
        return;

    firstRow = listDragFirstRow (firstRow, below, rowCount, fit);
    // The thumb and the wheel go on from where the drag left the list.
    scrollValue = firstRow;
    lastRequestedScroll = firstRow;
    repaint();
}

void HdsGrid::resized()
{
    // Press and drag geometry use these cached sizes, not the component's live size.
    gridWidth = getWidth();
    gridHeight = getHeight();
    ratio = thumbRatio (rowCount, rowsThatFit (gridHeight, rowHeight), gridHeight, thumbHeight);
}
