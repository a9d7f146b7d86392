#pragma once

#include "kit/GridListener.h"
#include "kit/ListenerList.h"

#include <optional>
#include <vector>

class ProcessorAccess;

// The scrolling list of programs: the 16 programs of a synth bank, or the user programs of one
// category. Each row holds only a program and a bank number; names, categories and flags are
// read from the engine's banks whenever the grid paints. A selection (91) and a context click
// (90 on a cell, 88 on the category column) go to the GridListener list, which then reads the
// public selection fields.
//
// Source units: HdsGrid.cpp (rows, selection, mouse and scrolling), HdsGrid_Draw.cpp (paint).
class HdsGrid : public juce::Component,
                public juce::ChangeListener
{
public:
    static constexpr int codeSelect = 91;
    static constexpr int codeCellMenu = 90;
    static constexpr int codeCategoryMenu = 88;

    explicit HdsGrid (ProcessorAccess* processor);
    ~HdsGrid() override;

    void Initialize (const juce::Array<int>& widths);
    void Populate (int mode, int argument);   // 0 a bank's programs, 1 a category in the user banks
    void Value_Changed (int row, bool unused = false);

    // Selects a row without telling the listeners and scrolls it as near the top as the rows
    // allow: the first visible row becomes min(row, rows - 1, rows - visible rows). A negative
    // row leaves the selection and the scroll as they are.
    void revealRow (int row);

    void addListener (GridListener* listener) { listeners.add (listener); }
    void removeListener (GridListener* listener) { listeners.remove (listener); }

    //==============================================================================
    // Geometry, as pure functions the handlers and the paint call.
    enum class PressZone { none, list, strip };

    // x <= 0 and the strip's left edge belong to nothing; right of that edge is the strip.
    static PressZone pressZone (int x, int width, int stripWidth) noexcept;

    // The row a press at y selects: -1 without rows, the last row below the last.
    static int pressRow (int y, int rowHeight, int firstRow, int rowCount) noexcept;

    // The first of the first columnCount columns whose open span holds x, else columnCount.
    static int columnAt (const juce::Array<int>& widths, int columnCount, int x) noexcept;

    // The code of a context click at x: 88 on the third column, 90 elsewhere.
    static int contextCode (const juce::Array<int>& widths, int columnCount, int x) noexcept;

    // Whole rows that fit in the height (0 for a row height of 0 or less).
    static int rowsThatFit (int height, int rowHeight) noexcept;

    // A requested scroll value clamped to 0..rowCount - fit (0 when everything fits).
    static int clampScroll (int value, int rowCount, int fit) noexcept;

    // Scroll rows per pixel of thumb travel; 0 when the thumb has no travel.
    static float thumbRatio (int rowCount, int fit, int height, int thumbHeight) noexcept;

    // The value a strip drag to y asks for (the pointer sets the thumb's bottom edge); none
    // when the thumb has no room to travel.
    static std::optional<int> stripDragValue (int y, int height, int thumbHeight, int rowCount, int fit) noexcept;

    // The thumb's top edge for a scroll value.
    static int thumbTop (int scrollValue, int rowCount, int fit, int height, int thumbHeight) noexcept;

    // The first row after one step of a list drag past the bottom (down) or the top edge.
    static int listDragFirstRow (int firstRow, bool down, int rowCount, int fit) noexcept;

    // Where the row image of slot i, the selection fill and a row fill go.
    juce::Rectangle<int> slotBounds (int slot) const noexcept;
    juce::Rectangle<int> selectedFillBounds (int slot) const noexcept;
    juce::Rectangle<int> rowFillBounds (int slot) const noexcept;
    juce::Rectangle<int> stripBounds() const noexcept;

    //==============================================================================
    // The texts of one row, as the paint shows them.
    struct RowTexts
    {
        juce::String label, name, category;
        bool arp = false, unison = false, effects = false, reverb = false;
    };
    RowTexts rowTexts (int row) const;

    static juce::String labelText (int bank, int program);

    // Every text of the row in slot i as the paint draws it: left-aligned from x on the baseline.
    struct TextItem
    {
        juce::String text;
        int x, baseline, fontSize;
        bool bold;
        juce::uint32 colour;
    };
    std::vector<TextItem> textItems (int slot, const RowTexts& texts, bool selected) const;

    // Program and bank of a row, 0 where the lists are shorter.
    int programOfRow (int row) const noexcept;
    int bankOfRow (int row) const noexcept;

    //==============================================================================
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override {}

    //==============================================================================
    juce::Array<int> rowPrograms, rowBanks;
    int rowCount = 0;
    juce::Array<int> columnWidths;
    int columnCount = 0;
    int selectedRow = -1;
    int selectedProgram = 0;
    int selectedBank = 0;
    int actionCode = 0;
    int mode = 0;
    int modeArgument = 0;
    int firstRow = 0;
    int scrollValue = 0;
    int lastRequestedScroll = 0;
    float ratio = 0.0f;
    int rowHeight = 46;
    int fontSize = 14;
    int thumbHeight = 31;
    int stripWidth = 18;
    juce::Image rowImage;
    juce::Image thumbImage;
    juce::uint32 rowFill = 0x00000000;
    juce::uint32 selectedRowFill = 0x22038FBE;
    juce::uint32 labelColour = 0xFFD6D6D6;
    juce::uint32 nameColour = 0xFFD6D6D6;
    juce::uint32 selectedLabelColour = 0xFFFFFFFF;
    juce::uint32 selectedNameColour = 0xFFFFFFFF;
    juce::uint32 selectedCategoryColour = 0xFF76D8F8;
    bool listPressed = false;
    bool stripPressed = false;
    int gridWidth = 0;
    int gridHeight = 0;

    static constexpr juce::uint32 categoryColour = 0xFF94BEFE;
    static constexpr juce::uint32 arpColour = 0xFFE18324;
    static constexpr juce::uint32 unisonColour = 0xFF9B41ED;
    static constexpr juce::uint32 effectsColour = 0xFFD7C068;
    static constexpr juce::uint32 reverbColour = 0xFF6F9AD0;
    static constexpr juce::uint32 stripColour = 0xFF1F2224;
    static constexpr juce::uint32 stripOutlineColour = 0x55808040;

private:
    void selectRow (int row);
    void applyScroll (int requested);
    void notifyListeners();

    ProcessorAccess* const processor;
    ListenerList<GridListener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HdsGrid)
};
