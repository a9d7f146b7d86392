#pragma once

#include "kit/ListenerList.h"
#include "library/PlugFileListener.h"
#include "library/ScrollRowList.h"

#include <vector>

class Bank_Program;
class MidiCntrState;
class ProcessorAccess;

// The preset-bank page's list of the 128 preset slots: number, name and category of each slot,
// read from the preset bank whenever it paints. A click selects a slot (which the page makes the
// host's program); the main window moves the selection silently to the current preset. It also
// copies whole banks into the preset slots.
class Plugin_File : public ScrollRowList
{
public:
    static constexpr int numSlots = 128;
    static constexpr int codeSelected = 65;
    static constexpr int codeContextLeft = 90;   // a context click left of contextSplitX
    static constexpr int codeContextRight = 88;
    static constexpr int contextSplitX = 180;

    explicit Plugin_File (ProcessorAccess& processor);
    ~Plugin_File() override;

    void addListener (PlugFileListener* listener) { listeners.add (listener); }
    void removeListener (PlugFileListener* listener) { listeners.remove (listener); }

    //==============================================================================
    int numRows() const override { return numEntries; }
    juce::Image ROW_box (int row, bool current) override;

    // The slot a row shows: its table entry, 0 when the table is shorter.
    int slotOfRow (int row) const noexcept;

    struct SlotTexts
    {
        juce::String name, category;
    };
    // The names and categories of count rows from firstRow on, read in one hold of the engine's lock.
    std::vector<SlotTexts> slotTexts (int firstRow, int count) const;

    // Selects a row and keeps it in view, then tells the listeners; a row outside the list does nothing.
    void Value_Changed (int row, bool unused = false);

    // Moves the selection to a preset without telling anybody, so the host's program stays: for
    // the page's showing and for the main window's preset-selected event. False when nothing moved.
    bool followPreset (int preset);

    // Programs 0 to n - 1 of the bank (zeros past its data) into preset slots 0 to n - 1, never
    // past the preset bank's 128 slots. Returns the slots written. Nothing else changes: not the
    // edit buffer, the current preset, nor the list.
    int Add_From_Bank (Bank_Program* bank, int n);

    void paint (juce::Graphics& g) override;

    //==============================================================================
    int numEntries = numSlots;
    juce::Array<int> items;   // row -> slot
    int selectedItem = -1;    // the slot of the current row (selectedRow)

protected:
    void rowPressed (int row, const juce::MouseEvent& e) override;
    void listDoubleClicked() override;

    // A drag below the list while the current row is one of the first rows goes to the top.
    int rowDragTarget (bool below) const override;

private:
    static bool isContextClick (const juce::MouseEvent& e) noexcept;
    MidiCntrState& engine() const;

    ProcessorAccess& processor;
    ListenerList<PlugFileListener> listeners;
    int paintedFirstRow = 0;
    std::vector<SlotTexts> paintedTexts;  // the rows being painted, read in one hold

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Plugin_File)
};
