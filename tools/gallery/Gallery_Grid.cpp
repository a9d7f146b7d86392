/*
 * Renders the program grid on a dark backdrop in several states using one grid. The grid is
 * repopulated between tiles, so its size, selection and scroll carry over from earlier tiles until
 * changed.
 */
#include "engine/Bank_Program.h"
#include "engine/MidiCntrState.h"
#include "engine/ProcessorAccess.h"
#include "kit/HdsGrid.h"
#include "tools/gallery/GallerySheet.h"

namespace
{
// The grid on a dark ground, as its windows show it.
struct GridBackdrop : juce::Component
{
    explicit GridBackdrop (ProcessorAccess& processor) : grid (&processor)
    {
        // The configuration both program lists use.
        grid.Initialize ({ 50, 140, 100, 0 });
        grid.rowCount = 16;
        grid.columnCount = 2;
        grid.rowHeight = 46;
        grid.fontSize = 14;
        grid.rowFill = 0x00000000;
        grid.selectedRowFill = 0x22038FBE;
        grid.labelColour = grid.nameColour = 0xFFD6D6D6;
        grid.selectedLabelColour = grid.selectedNameColour = 0xFFFFFFFF;
        grid.selectedCategoryColour = 0xFF76D8F8;
        grid.stripWidth = 32;
        addAndMakeVisible (grid);
    }

    void place (int rows)
    {
        // An 8 px border around the grid; 8 rows give 366 x 384.
        setSize (350 + 16, rows * 46 + 16);
        grid.setBounds (8, 8, 350, rows * 46);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xFF15171A)); }

    HdsGrid grid;
};

// The category with the most user programs, so its list is longer than the grid.
int busiestCategory (MidiCntrState& engine)
{
    int counts[256] = {};
    // Tallies the byte at offset 215 of each of the 16 programs in up to the first 16 banks.
    for (int bank = 0; bank < 16 && bank < engine.synthBanks.size(); ++bank)
        for (int program = 0; program < 16; ++program)
            ++counts[engine.synthBanks[bank]->ReadByte (program * Bank_Program::programSize + 215)];
    int best = 1;
    // Only categories 1 to 25 compete and ties keep the lower number, so with no programs the
    // result is 1.
    for (int c = 1; c < 26; ++c)
        if (counts[c] > counts[best])
            best = c;
    return best;
}

GalleryRegistration programGrid ("kit_ProgramGrid", [] (GallerySheet& sheet, GalleryContext& context)
{
    GridBackdrop backdrop (context.processor);

    backdrop.grid.Populate (0, 0);
    backdrop.place (8);
    sheet.add ("bank U-1, 8 rows of 16", backdrop);

    backdrop.grid.Populate (0, 20);
    backdrop.grid.Value_Changed (2);
    sheet.add ("factory bank, row 3 selected", backdrop);

    const int category = busiestCategory (context.processor.getEngine());
    backdrop.grid.Populate (1, category);
    // All three scroll fields are set to 3 together.
    backdrop.grid.firstRow = backdrop.grid.scrollValue = backdrop.grid.lastRequestedScroll = 3;
    sheet.add ("category " + juce::String (category) + " (" + juce::String (backdrop.grid.rowCount)
                   + " programs), scrolled 3", backdrop);
    sheet.newRow();

    backdrop.grid.Populate (1, category);
    // The grid shrinks to 5 rows for this tile and the one after it.
    backdrop.place (5);
    backdrop.grid.Value_Changed (1);
    sheet.add ("category, 5 rows, selection", backdrop);

    backdrop.grid.Populate (1, 250);
    sheet.add ("empty category", backdrop);
});
} // namespace
