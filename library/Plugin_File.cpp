/*
 * Shows the 128 preset slots as rows of a ScrollRowList, with items mapping rows to slots. Names
 * and categories are read from the preset bank under engineLock; paint takes the visible rows'
 * texts in one hold, and ROW_box draws from that copy. Clicks become PlugFileListener calls: a
 * selection code, a left or right context code, or a double click. Add_From_Bank copies a source
 * bank into the first slots.
 */
#include "library/Plugin_File.h"

#include "engine/Bank_Program.h"
#include "engine/CategoryNames.h"
#include "engine/DUV_Program.h"
#include "engine/MidiCntrState.h"
#include "engine/ProcessorAccess.h"

Plugin_File::Plugin_File (ProcessorAccess& p) : processor (p)
{
    // Row i starts as slot i, for all 128 slots.
    rowWidth = 302;
    for (int slot = 0; slot < numSlots; ++slot)
        items.add (slot);
}

Plugin_File::~Plugin_File() = default;

MidiCntrState& Plugin_File::engine() const
{
    return processor.getEngine();
}

//==============================================================================
int Plugin_File::slotOfRow (int row) const noexcept
{
    // A row outside items maps to slot 0 instead of failing.
    return juce::isPositiveAndBelow (row, items.size()) ? items.getUnchecked (row) : 0;
}

std::vector<Plugin_File::SlotTexts> Plugin_File::slotTexts (int firstRow, int count) const
{
    // A negative count gives an empty vector.
    std::vector<SlotTexts> texts ((size_t) juce::jmax (0, count));
    std::vector<int> categories (texts.size(), 0);
    {
        // Slots are written by the host's state calls on other threads.
        auto& eng = engine();
        const juce::ScopedLock sl (eng.engineLock);
        // With no preset bank, the rows keep empty texts.
        if (eng.presetBank == nullptr)
            return texts;
        const auto& bank = *eng.presetBank;
        for (size_t i = 0; i < texts.size(); ++i)
        {
            const int slot = slotOfRow (firstRow + (int) i);
            texts[i].name = bank.get_ProgramName (slot);
            categories[i] = bank.ReadByte (slot * Bank_Program::programSize + DUV_Program::categoryOffset);
        }
    }

    // Category names are looked up after the lock is released.
    for (size_t i = 0; i < texts.size(); ++i)
        texts[i].category = CategoryNames::Name (categories[i]);
    return texts;
}

juce::Image Plugin_File::ROW_box (int row, bool current)
{
    const int index = row - paintedFirstRow;
    // Rows inside paint's range use the copy: with paintedFirstRow 10, row 12 takes index 2. Any
    // other row reads its own slot under the lock.
    const auto texts = juce::isPositiveAndBelow (index, (int) paintedTexts.size()) ? paintedTexts[(size_t) index]
                                                                                  : slotTexts (row, 1).front();
    return renderRow (row, texts.name, texts.category, current);
}

void Plugin_File::paint (juce::Graphics& g)
{
    // The visible rows' texts in one hold, then the drawing without the lock.
    paintedFirstRow = firstVisibleRow;
    // With fit 15, 128 entries and first row 120, only 8 rows are read. The copy is cleared
    // afterwards, so a ROW_box call outside paint reads fresh texts.
    paintedTexts = slotTexts (firstVisibleRow, juce::jmin (fit(), numEntries - firstVisibleRow));
    ScrollRowList::paint (g);
    paintedTexts.clear();
}

//==============================================================================
void Plugin_File::Value_Changed (int row, bool)
{
    // Rows outside the entries are ignored, and listeners are not called.
    if (! juce::isPositiveAndBelow (row, numEntries))
        return;

    selectedRow = row;
    selectedItem = slotOfRow (row);
    showRow (row);
    listeners.call ([] (PlugFileListener& l) { l.Action_PlugClick (codeSelected, 0); });
    repaint();
}

bool Plugin_File::followPreset (int preset)
{
    // Nothing changes when the list is empty, the preset is out of range or its row is already
    // selected. The return value tells whether the selection moved.
    if (numEntries <= 0 || ! juce::isPositiveAndBelow (preset, numEntries) || preset == selectedRow)
        return false;

    selectedRow = preset;
    selectedItem = slotOfRow (preset);
    const int fitRows = fit();
    // With fit 15 and 128 entries, preset 10 keeps the top at 0, preset 50 goes to the top, and
    // preset 120 sets the top to 113 so the last page stays full.
    firstVisibleRow = preset < fitRows - 1 ? 0 : juce::jmax (0, juce::jmin (preset, numEntries - fitRows));
    followFirstRow();
    repaint();
    return true;
}

bool Plugin_File::isContextClick (const juce::MouseEvent& e) noexcept
{
    // A context click is a right click, or a left click with Ctrl held.
    return e.mods.isRightButtonDown() || (e.mods.isLeftButtonDown() && e.mods.isCtrlDown());
}

void Plugin_File::rowPressed (int row, const juce::MouseEvent& e)
{
    if (numEntries <= 0)
        return;

    // A context click selects the row first, then reports left or right of contextSplitX.
    Value_Changed (row);
    if (isContextClick (e))
    {
        const int code = e.x < contextSplitX ? codeContextLeft : codeContextRight;
        listeners.call ([code] (PlugFileListener& l) { l.Action_PlugClick (code, 0); });
    }
}

void Plugin_File::listDoubleClicked()
{
    listeners.call ([] (PlugFileListener& l) { l.Action_PlugDblClick (0, 0); });
}

int Plugin_File::rowDragTarget (bool below) const
{
    // When dragging below while the selection is within the first fit - 1 rows, the target is row
    // 0; otherwise the base class decides.
    if (below && selectedRow < fit() - 1)
        return 0;
    return ScrollRowList::rowDragTarget (below);
}

//==============================================================================
int Plugin_File::Add_From_Bank (Bank_Program* bank, int n)
{
    // n is capped at 128. A null bank or a count below 1 writes nothing and returns 0.
    const int count = juce::jmin (n, numSlots);
    if (bank == nullptr || count < 1)
        return 0;

    // Room first, so that the lock is held for copying only: the synth banks are written on
    // the MIDI input thread, the preset slots by the host's state calls.
    juce::HeapBlock<juce::uint8> images ((size_t) count * Bank_Program::programSize);
    auto& eng = engine();
    const juce::ScopedLock sl (eng.engineLock);
    if (eng.presetBank == nullptr)
        return 0;

    // Slots 0 to count - 1 are overwritten. The returned count lets the caller tell whether the
    // current preset was among them.
    bank->CopySlots (count, images.get());
    for (int i = 0; i < count; ++i)
        eng.presetBank->WriteSlot (i, images.get() + (size_t) i * Bank_Program::programSize, Bank_Program::programSize);
    return count;
}
