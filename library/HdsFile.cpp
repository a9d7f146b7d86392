/*
 * Builds the library list and handles its rows and selection. Each row maps through indexList to a
 * record, whose name and category fill the row image. Pressing a row, or selecting one from
 * outside, stores the row and its record, repaints, and tells listeners the selection code with
 * the record.
 */
#include "library/HdsFile.h"

#include "engine/CategoryNames.h"
#include "engine/ProcessorAccess.h"

HdsFile::HdsFile (ProcessorAccess& p)
    : processor (p),
      files (p.getEngine().getSettingsFolder())
{
    // categoryCounts starts with numCountEntries zero entries.
    categoryCounts.insertMultiple (0, 0, numCountEntries);
}

HdsFile::~HdsFile()
{
    // Gives the reserved kept-file name back, so that other pages of this process may use it.
    releaseKeptName();
}

MidiCntrState& HdsFile::engine() const
{
    return processor.getEngine();
}

//==============================================================================
int HdsFile::recordOfRow (int row) const noexcept
{
    // A row outside the list gives record 0, the same as a row that really shows record 0.
    return juce::isPositiveAndBelow (row, indexList.size()) ? indexList.getUnchecked (row) : 0;
}

HdsFile::RowTexts HdsFile::rowTexts (int row) const
{
    const int record = recordOfRow (row);
    // The number column is 1-based: row 0 shows "1".
    return { juce::String (row + 1), libraryRecords.NAME (record), CategoryNames::Name (libraryRecords.categoryOf (record)) };
}

juce::Image HdsFile::ROW_box (int row, bool selected)
{
    const auto texts = rowTexts (row);
    return renderRow (row, texts.name, texts.category, selected);
}

//==============================================================================
void HdsFile::selectRow (int row)
{
    selectedRow = row;
    selectedRecord = recordOfRow (row);
}

void HdsFile::reportSelected()
{
    const int record = selectedRecord;
    listeners.call ([record] (HdsFileListener& l) { l.Action_LibClick (codeSelected, record); });
}

void HdsFile::rowPressed (int row, const juce::MouseEvent&)
{
    // Rows at or past visibleRowCount are ignored, even when indexList holds more entries.
    if (visibleRowCount <= 0 || ! juce::isPositiveAndBelow (row, visibleRowCount))
        return;

    selectRow (row);
    repaint();
    reportSelected();
}

void HdsFile::listDoubleClicked()
{
    // The double click carries no row; listeners go by the current selection.
    listeners.call ([] (HdsFileListener& l) { l.Action_LibDblClick (0, 0); });
}

void HdsFile::Value_Changed (int row, bool)
{
    if (juce::isPositiveAndBelow (row, visibleRowCount))
        selectAndShow (row);
}

void HdsFile::selectAndShow (int row)
{
    selectRow (row);
    showRow (row);
    repaint();
    reportSelected();
}
