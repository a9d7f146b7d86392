/*
 * Registers a sheet of the library list and the category selector at each gallery scale. fill
 * builds 40 program records from factory banks, alters two of them and loads them into the list.
 * The same list backdrop serves every tile, and its state is changed between adds through
 * Populate_Lib, Value_Changed, scrollTo and categoryFilter.
 */
#include "engine/Bank_Program.h"
#include "engine/MidiCntrState.h"
#include "engine/ProcessorAccess.h"
#include "library/CatContainer.h"
#include "library/HdsFile.h"
#include "tools/gallery/GalleryScale.h"

namespace
{
// The list as the library page places it, on the page's ground.
struct ListBackdrop : juce::Component
{
    explicit ListBackdrop (ProcessorAccess& processor) : list (processor)
    {
        // The rows are 302 wide inside a list 334 wide.
        list.rowWidth = 302;
        addAndMakeVisible (list);
        setSize (334 + 40, 510 + 20);
        list.setBounds (20, 10, 334, 510);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff373535)); }

    HdsFile list;
};

struct SelectorBackdrop : juce::Component
{
    SelectorBackdrop()
    {
        addAndMakeVisible (selector);
        setSize (440 + 20, 380 + 20);
        selector.setBounds (10, 10, 440, 380);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff373535)); }

    CatContainer selector;
};

// 40 factory programs; record 5 with a category byte past the table, record 7 with a name of zeros.
void fill (HdsFile& list, MidiCntrState& engine)
{
    juce::MemoryBlock records;
    {
        const juce::ScopedLock sl (engine.engineLock);
        for (int i = 0; i < 40; ++i)
            records.append (engine.synthBanks[16 + i / 16]->GetDataM ((i * 5) % 16).getData(), 4096);
    }
    auto* bytes = static_cast<juce::uint8*> (records.getData());
    // Record 5 starts at 5 * 4096; its category byte is set to 30.
    bytes[5 * 4096 + Lib_Prog_Obj::categoryOffset] = 30;
    // Twenty bytes from the name offset of record 7 are zeroed.
    std::fill (bytes + 7 * 4096 + Lib_Prog_Obj::nameOffset, bytes + 7 * 4096 + Lib_Prog_Obj::nameOffset + 20, (juce::uint8) 0);

    list.libraryRecords.clear();
    list.libraryRecords.append (records.getData(), records.getSize());
    list.Populate_Lib (0);
}

GalleryRegistration libraryList ("library_List", [] (GallerySheet& sheet, GalleryContext& context)
{
    ListBackdrop backdrop (context.processor);
    auto& list = backdrop.list;
    fill (list, context.processor.getEngine());

    for (float scale : galleryScales)
    {
        // Each scale repopulates with 0 first, undoing the previous pass's filtering;
        // Value_Changed (5) selects index 5, which the caption calls row 6.
        list.Populate_Lib (0);
        list.Value_Changed (5);
        addAtScale (sheet, scale, "40 records at the top, row 6 (\"*/*\") selected, row 8 a name of zeros", backdrop);

        list.scrollTo (12);
        list.Value_Changed (19);
        addAtScale (sheet, scale, "in the middle, row 20 selected", backdrop);

        list.Value_Changed (38);
        list.scrollTo (30);
        addAtScale (sheet, scale, "at the end, row 39 selected", backdrop);

        // The filter is set to record 0's category before repopulating with 1.
        list.categoryFilter = list.libraryRecords.categoryOf (0);
        list.Populate_Lib (1);
        list.Value_Changed (1);
        addAtScale (sheet, scale, "one category, rows counted anew", backdrop);

        SelectorBackdrop selector;
        // The list is repopulated with 0 before its category counts are read for the selector.
        list.Populate_Lib (0);
        selector.selector.showCounts (list.categoryCounts, list.numRecords());
        addAtScale (sheet, scale, "category selector with the counts", selector);
        sheet.newRow();
    }
});
} // namespace
