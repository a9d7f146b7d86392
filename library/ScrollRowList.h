#pragma once

#include "engine/VemoraJuce.h"

#include <optional>

// The scrolling list the library window's lists are built on: one image per visible row,
// rendered on every paint; a scroll track with a thumb right of the rows, shown when the rows
// do not fit; a press on the track above or below the thumb steps one row and repeats every
// 200 ms while held; the thumb drags; one row per wheel event; a press on a row that is dragged
// past the top or bottom edge moves the view one row per drag event. Keys never reach it: the
// main window's key commands call the derived list's Value_Changed.
//
// A derived list gives the rows (numRows, ROW_box) and says what a press on a row and a double
// click do; it may change the row-drag rule. The geometry is pure functions, which the
// handlers and the paint call.
//
// Source units: ScrollRowList.cpp (geometry, scrolling, mouse), ScrollRowList_Draw.cpp (paint,
// row image).
class ScrollRowList : public juce::Component,
                      private juce::Timer
{
public:
    ScrollRowList();
    ~ScrollRowList() override;

    static constexpr int repeatMilliseconds = 200;
    static constexpr int trackMargin = 30; // the track zone starts this far left of the row width

    virtual int numRows() const = 0;
    virtual juce::Image ROW_box (int row, bool selected) = 0;

    //==============================================================================
    // Geometry.
    enum class PressZone { none, rows, track };

    // Rows from x 1 to rowWidth - 31; the track zone right of rowWidth - 30; nothing else.
    static PressZone pressZone (int x, int rowWidth) noexcept;

    // The last column whose span holds x, or 0.
    static int columnAt (const juce::Array<int>& widths, int columnCount, int x) noexcept;

    // Rows that fit, the row a press selects, the thumb's place, the scroll value's range and
    // a row drag's step are the program grid's (HdsGrid); the list calls those.

    // The first row shown at the end of the list; never below 0.
    static int largestFirstRow (int rowCount, int fit) noexcept;

    enum class TrackPress { none, thumb, above, below };
    // Strictly inside the thumb, above it or below it; its edges do nothing.
    static TrackPress trackPress (int y, int thumbTop, int thumbHeight) noexcept;

    // The scroll value a thumb drag to y asks for; none when the thumb has no room to travel.
    static std::optional<int> thumbDragValue (int y, int fit, int rowHeight, int thumbHeight, int rowCount) noexcept;

    struct ScrollState
    {
        int scrollValue = 0, lastApplied = 0, firstRow = 0;
    };

    // One scroll step to the value n: true when the list repaints. A step to the value already
    // applied does nothing; a value past either end is held at that end.
    static bool scrollStep (ScrollState& state, int n, int rowCount, int fit) noexcept;

    // The first row that shows `row`: unchanged when it is in view; up to it when it is above;
    // down until it is the last shown when it is below.
    static int keepInView (int firstRow, int row, int rowCount, int fit) noexcept;

    struct RowLayout
    {
        int width, height;
        juce::Rectangle<float> box;
        juce::Point<int> numberAt, nameAt; // left end of the baseline
        juce::Rectangle<int> categoryBox;  // bottom-right justified
    };
    static RowLayout rowLayout (int rowWidth, int rowHeight, int numberFontHeight) noexcept;

    juce::Rectangle<float> trackBounds() const noexcept;
    juce::Rectangle<int> thumbBounds() const noexcept;    // at the thumb image's own width
    int thumbTop() const noexcept;
    int fit() const noexcept;
    bool rowsOverflow() const noexcept { return numRows() > fit(); }

    //==============================================================================
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress&) override { return false; }
    void resized() override;
    void timerCallback() override;

    bool isRepeating() const noexcept { return isTimerRunning(); }

    // One scroll step, as the track, the repeat, the wheel and the thumb make it.
    void scrollTo (int n);

    // Moves the view so that the row shows; the thumb and the wheel go on from there.
    void showRow (int row);

    //==============================================================================
    juce::Colour backgroundColour { 0xFF373535 };
    int rowHeight = 34;
    int rowWidth = 242;
    int selectedRow = -1;
    int scrollValue = 0;
    int lastAppliedScroll = 0;
    int firstVisibleRow = 0;
    int scrollDirection = 0;      // 1: a held track press repeats upwards, 0: downwards
    int clickedColumn = 0;
    int columnCount = 2;
    juce::Array<int> columnWidths { 50, 180 };
    int thumbHeight = 43;
    int thumbWidth = 36;
    int viewWidth = 0, viewHeight = 0;
    juce::Colour trackFillColour { 0x00000000 }; // none while transparent
    juce::Colour numberColour { 0xFFAAAAAA }, nameColour { 0xFFCCCCCC }, categoryColour { 0xFFBBBBBB };
    juce::Colour selectedNumberColour { 0xFFEEEEEE }, selectedNameColour { 0xFFFFFFFF }, selectedCategoryColour { 0xFFFFFFFF };
    int numberFontHeight = 14, nameFontHeight = 15, categoryFontHeight = 12;
    bool rowDrag = false, thumbDrag = false;
    juce::Image thumbImage;

    static constexpr juce::uint32 boxColour = 0xFF3B3B43;
    static constexpr juce::uint32 selectedBoxColour = 0xFF7B7F95;
    static constexpr juce::uint32 trackColour = 0x50323030;
    static constexpr juce::uint32 trackOutlineColour = 0x5A4B4F57;

protected:
    // A press on a row of the list (row as pressRow gives it, -1 without rows).
    virtual void rowPressed (int row, const juce::MouseEvent& e) = 0;
    virtual void listDoubleClicked() = 0;

    // Where a row drag past an edge moves the first row: by default one row on, as the program
    // grid's list drag (HdsGrid::listDragFirstRow).
    virtual int rowDragTarget (bool below) const;

    // A row image with the list's look: number, name and category in a box.
    juce::Image renderRow (int row, const juce::String& name, const juce::String& category, bool selected) const;

    // The scroll value and the last applied one follow the first row, so that the thumb and
    // the next step start where the view is.
    void followFirstRow() noexcept;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScrollRowList)
};
