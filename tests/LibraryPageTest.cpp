/*
 * Drives the plug-in's library page through PageRig, which builds the page over a whole processor,
 * clicks its buttons and list, and answers its menus, file dialogs and question dialog through a
 * ScriptedUi. The tests cover layout and visible buttons, and applying a record into the edit
 * buffer and current slot. They cover each LOAD source with every answer to the append and save
 * questions, plus SAVE, CLEAR ALL, DELETE, RENAME and ADD CURRENT. They also cover the reading and
 * writing of the default library file. All rigs of a test share one settings folder, so the
 * lifecycle tests open and close pages in set orders to check how closes merge into the default
 * file and where a refused file leaves the session's library. Records are compared through short
 * ids, and file records are cut out in 4096-byte steps after a 13-byte start.
 */
#include "library/LibClass.h"

#include "engine/Bank_Program.h"
#include "engine/CategoryNames.h"
#include "engine/DUV_Program.h"
#include "engine/GuiEvent.h"
#include "engine/MidiCntrState.h"
#include "engine/StateChunk.h"
#include "kit/LibBut.h"
#include "kit/TextInputCont.h"
#include "library/CatContainer.h"
#include "library/LibraryFile.h"
#include "library/SimpleLabel.h"
#include "tests/support/CommandRig.h"
#include "tests/support/EngineTestSupport.h"
#include "tests/support/GuiRig.h"
#include "tests/support/LibraryRig.h"
#include "tests/support/PluginRig.h"
#include "tests/support/ProgramImages.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <unistd.h>

using namespace vemora::test;

namespace
{
using Records = std::vector<Bytes>;
using FileRead = HdsFile::FileRead;

// The page on the whole plug-in (its processor applies the records), sized as the library window
// shows it, answering every menu and dialog through the scripted seam.
struct PageRig : PluginRig
{
    // Shares the default library file another rig of the test left, as a second instance does.
    struct SharedFile {};
    // Builds on whatever default file the settings folder holds now, neither writing nor deleting
    // it, so this page reads what an earlier rig of the same test left there.
    explicit PageRig (SharedFile) { build(); }

    // A default file of these bytes (over the size cap when overCap); readFails makes reads of
    // it fail like an I/O error.
    PageRig (const Bytes& defaultFileBytes, bool overCap, std::function<bool (const juce::File&)> readFails)
        : PluginRig (BuildVariant::Instrument, std::move (readFails))
    {
        // Written before build() so the page reads these bytes while it is constructed.
        writeDefaultFile (defaultFileBytes);
        if (overCap)
        {
            // truncate extends the file with zero bytes to one byte past
            // LibraryFile::largestFileSize, so the file is over the cap whatever defaultFileBytes
            // held and the page must refuse it as too large.
            EXPECT_EQ (::truncate (defaultFile().getFullPathName().toRawUTF8(), (off_t) LibraryFile::largestFileSize + 1), 0);
        }
        build();
    }

    explicit PageRig (const Records& defaultLibrary = {})
    {
        // Each rig starts from its own default library, or none: the rigs of one test share
        // the test's settings folder.
        if (! defaultLibrary.empty())
            writeDefaultFile (libraryFileOf (defaultLibrary));
        else
            defaultFile().deleteFile();
        build();
    }

    // The page is destroyed in the body, before the scripted ui member and the base rig's
    // processor, because closing a page may write the default library through the processor's
    // engine.
    ~PageRig() { page.reset(); }

    // Also called again after page.reset() to build a fresh page on the same processor. The size
    // is the library window's, which the layout test checks bounds against. Gui events raised
    // while building are drained so each test sees only the events its own actions raise.
    void build()
    {
        page = std::make_unique<LibClass> (*processor);
        page->setSize (1000, 528);
        engine().takeGuiEvents();
    }

    // The default library lives in the engine's settings folder under a fixed name; the refusal
    // test matches this same name in its readFails.
    juce::File settings() { return engine().getSettingsFolder(); }
    juce::File defaultFile() { return settings().getChildFile ("default_Lib.ride5_lib"); }
    void writeDefaultFile (const Bytes& bytes)
    {
        // The folder may not exist yet when no rig has written into it.
        settings().createDirectory();
        writeBytes (defaultFile(), bytes);
    }

    HdsFile& list() { return *page->list; }
    // library() is the page's working list and staging() what the last LOAD decoded; both are
    // copied out record by record, so later changes on the page do not alter a returned vector.
    Records library() { return recordsIn (list().libraryRecords); }
    Records staging() { return recordsIn (list().stagingRecords); }
    // Copies each record in order; an object with no records gives an empty vector.
    static Records recordsIn (const Lib_Prog_Obj& records)
    {
        Records out;
        for (int i = 0; i < records.numRecords(); ++i)
            out.push_back (recordAt (records, i));
        return out;
    }

    // Short names for records in failure messages: the name and a hash of the whole record.
    std::vector<std::string> libraryIds() { return ids (library()); }
    std::vector<std::string> stagingIds() { return ids (staging()); }
    // Each id is the record's name from nameOf, a '#', and the first six hex digits of its content
    // hash. Two records with one name but other bytes therefore get different ids, and a failing
    // EXPECT_EQ on id vectors shows which records differ.
    static std::vector<std::string> ids (const Records& records)
    {
        std::vector<std::string> out;
        for (const auto& r : records)
            out.push_back ((nameOf (r) + "#"
                            + juce::String::toHexString ((juce::int64) Lib_Prog_Obj::contentHash (r.data())).substring (0, 6))
                               .toStdString());
        return out;
    }
    // Reads the 16 name bytes at offsets 195 to 210, printing '?' for any byte outside 32..126 and
    // dropping trailing spaces, so a name padded with spaces reads back as, for example, 'Old 1'.
    static juce::String nameOf (const Bytes& r)
    {
        juce::String s;
        for (int i = 195; i < 211; ++i)
            s << (r[(size_t) i] >= 32 && r[(size_t) i] < 127 ? juce::String::charToString ((juce::juce_wchar) r[(size_t) i]) : "?");
        return s.trimEnd();
    }

    // Replaces the library as a fixture rather than through a command. modified is cleared so the
    // page treats the records as unchanged, and Populate_Lib(0) rebuilds the rows and the category
    // counts; the count test shows the size label empty until such a rebuild.
    void setLibrary (const Records& records)
    {
        list().libraryRecords.clear();
        const auto all = recordsOf (records);
        list().libraryRecords.append (all.data(), all.size());
        list().modified = false;
        list().Populate_Lib (0);
    }

    // The lock is the engine's own, held while the edit buffer is copied out; the copy is
    // programSize bytes from its start.
    Bytes editBuffer()
    {
        const juce::ScopedLock sl (engine().engineLock);
        const auto* p = engine().presetBank->editBuffer;
        return { p, p + Bank_Program::programSize };
    }

    // jmax makes a current preset of -1 read slot 0 instead of indexing before the bank.
    Bytes currentSlot()
    {
        const juce::ScopedLock sl (engine().engineLock);
        return bytesOf (engine().presetBank->GetDataM (juce::jmax (0, engine().currentPreset)));
    }

    // Callers pass full program images, so the copy covers the edit buffer from its first byte.
    void setEditBuffer (const Bytes& image)
    {
        const juce::ScopedLock sl (engine().engineLock);
        std::copy (image.begin(), image.end(), engine().presetBank->editBuffer);
    }

    // Point 10,10 lies inside every button, since each is 100 by 34.
    void press (int button) { clickAt (*page->buttons[button], { 10.0f, 10.0f }); }
    // Rows are 34 pixels high, so the click lands in the middle of the row counted from the first
    // visible one: row 3 with firstVisibleRow 0 is clicked at y = 3 * 34 + 15 = 117, and x 60
    // falls in the first column.
    void clickRow (int row) { clickAt (list(), { 60.0f, (float) (row - list().firstVisibleRow) * 34.0f + 15.0f }); }

    // The question dialog as the user sees it.
    bool asking() { return page->dialogShown(); }
    // '(none)' rather than an empty string, so a failing EXPECT on the text also shows that no
    // question was open.
    juce::String question() { return asking() ? page->dialog->title->getText() : juce::String ("(none)"); }
    // Lists the cancel, OK and no buttons in that order, each by its label when visible and '-'
    // when hidden: a message with one button reads '-/-/OK', and an append question reads
    // 'CANCEL/YES/NO'.
    juce::String captions()
    {
        auto& d = *page->dialog;
        juce::StringArray shown;
        for (auto* b : { d.cancelButton.get(), d.okButton.get(), d.noButton.get() })
            shown.add (b->isVisible() ? b->label : "-");
        return shown.joinIntoString ("/");
    }
    void answer (LibBut* button) { clickAt (*button, { 10.0f, 10.0f }); }
    void answerOk() { answer (page->dialog->okButton.get()); }
    // In a message dialog the only visible button is the no button labelled OK, so answerNo also
    // dismisses messages.
    void answerNo() { answer (page->dialog->noButton.get()); }
    void answerCancel() { answer (page->dialog->cancelButton.get()); }

    // ADD CURRENT, answered OK with the name shown: the edit buffer joins the library.
    void addCurrent()
    {
        press (LibClass::addCurrent);
        // ASSERT_EQ inside a helper returns only from the helper, so a wrong dialog skips the
        // answer while the calling test goes on and fails on later checks.
        ASSERT_EQ (page->dialog->messageId, LibClass::msgAddCurrent);
        answerOk();
    }

    // LOAD, then an item of its menu (and the file of its dialog, when there is one).
    void load (int item, const juce::File& file = {})
    {
        // Counted before pressing, so the check below sees exactly the one dialog this item opens,
        // even when earlier loads left dialogs in the list.
        const auto dialogs = ui.fileDialogs().size();
        press (LibClass::load);
        ASSERT_EQ (ui.openMenus(), 1u);
        ui.chooseMenuItem (item);
        // Items that read the engine's banks open no file dialog; they are called with no file.
        if (file == juce::File())
            return;
        ASSERT_EQ (ui.fileDialogs().size(), dialogs + 1);
        ui.chooseFile (file);
    }

    ScriptedUi ui;
    std::unique_ptr<LibClass> page;
};

// Three records named 'Old 0' to 'Old 2' and four named 'New 0' to 'New 3'; as the rename and
// delete tests show, the third argument of numberedRecords is the category written into each
// record.
const Records oldRecords = numberedRecords (3, "Old ", 2, 100);
const Records newRecords = numberedRecords (4, "New ", 5, 200);

// A file named under the current temporary home, so tests can reuse bare names like
// 'found.ride5_lib'.
juce::File tempFile (const juce::String& name) { return ScopedTempHome::current().getChildFile (name); }

// Concatenates one program dump per record, in record order. The listed indices get byte 1 of
// their dump replaced, so a reader must skip exactly those frames. Seventeen records give
// seventeen frames, one more than a bank's 16 slots.
Bytes bankFileOf (const Records& records, std::initializer_list<int> foreign = {})
{
    Bytes file;
    for (int i = 0; i < (int) records.size(); ++i)
    {
        auto dump = programDump (juce::Array<juce::uint8> (records[(size_t) i].data(), (int) records[(size_t) i].size()), 0, i % 16);
        if (std::find (foreign.begin(), foreign.end(), i) != foreign.end())
            dump.set (1, 0x42); // another maker's frame of the same length
        file.insert (file.end(), dump.begin(), dump.end());
    }
    return file;
}

// Used to show that a skipped frame leaves no all-zero record behind in the library.
bool allZero (const Bytes& r)
{
    return std::all_of (r.begin(), r.end(), [] (juce::uint8 b) { return b == 0; });
}

// Unlike nameOf, keeps every byte as a character and trims nothing, so padding spaces and replaced
// characters are compared exactly.
juce::String nameBytes (const Bytes& record, int from, int to)
{
    juce::String s;
    for (int i = from; i < to; ++i)
        s << juce::String::charToString ((juce::juce_wchar) record[(size_t) i]);
    return s;
}
} // namespace

//==============================================================================
TEST (LibraryPage, ChildrenButtonsAndPlaces)
{
    PageRig rig;
    auto& page = *rig.page;

    // One row per button in the order of page.buttons; APPLY's bounds are empty because it is
    // never shown and its bounds are not checked.
    struct Expected { const char* caption; int id; const char* hint; juce::Rectangle<int> bounds; };
    const Expected expected[] = {
        { "LOAD", 1319, "Load Library or Bank Files", { 880, 10, 100, 34 } },
        { "SAVE", 1209, "Save Library File", { 880, 50, 100, 34 } },
        { "CLEAR ALL", 1205, "Remove all items from Library", { 880, 90, 100, 34 } },
        { "APPLY", 1206, "Apply selected program and set as the current program", {} },
        { "RENAME", 1203, "Rename selected program in the Library", { 880, 398, 100, 34 } },
        { "DELETE", 1204, "Delete selected program from the Library", { 880, 358, 100, 34 } },
        { "ADD CURRENT", 1207, "Add the current program to the Library", { 880, 318, 100, 34 } },
        { "DONE", 1201, "", { 880, 488, 100, 34 } },
    };
    // The loop indexes expected by button position, so the count must hold before it runs.
    ASSERT_EQ (page.buttons.size(), 8);
    for (int i = 0; i < 8; ++i)
    {
        auto& b = *page.buttons[i];
        SCOPED_TRACE (expected[i].caption);
        EXPECT_EQ (b.label, expected[i].caption);
        EXPECT_EQ (b.id, expected[i].id);
        EXPECT_EQ (b.hint, expected[i].hint);
        EXPECT_EQ (b.getParentComponent(), &page);
        if (i != LibClass::apply)
        {
            EXPECT_EQ (b.getBounds(), expected[i].bounds);
        }
    }
    EXPECT_FALSE (page.buttons[LibClass::apply]->isVisible());

    // The 34-pixel rows here are what clickRow's arithmetic relies on; the list's right edge is at
    // x 354 and the categories begin at x 400.
    EXPECT_EQ (page.list->getBounds(), juce::Rectangle<int> (20, 10, 334, 510));
    EXPECT_EQ (page.list->rowWidth, 302);
    EXPECT_EQ (page.list->rowHeight, 34);
    EXPECT_EQ (page.list->columnWidths, juce::Array<int> ({ 50, 180 }));
    EXPECT_EQ (page.list->backgroundColour, juce::Colour (0xff373535));
    EXPECT_EQ (page.categories->getBounds(), juce::Rectangle<int> (400, 140, 440, 380));

    auto& name = *page.categoryName;
    EXPECT_EQ (name.getBounds(), juce::Rectangle<int> (400, 16, 200, 20));
    EXPECT_EQ (name.backgroundColour, juce::Colour (0xff373535));
    EXPECT_EQ (name.textColour, juce::Colour (0xffffffff));
    EXPECT_EQ (name.fontHeight, 16.0f);
    EXPECT_EQ (name.fontStyle, 1);
    EXPECT_EQ (name.justification, juce::Justification::left);
    EXPECT_EQ (name.getText(), juce::String());

    auto& hint = *page.hintLabel;
    EXPECT_EQ (hint.getBounds(), juce::Rectangle<int> (400, 498, 400, 24));
    EXPECT_EQ (hint.getFont().getHeight(), 15.0f);
    EXPECT_FALSE (hint.getFont().isBold());
    EXPECT_EQ (hint.getJustificationType(), juce::Justification (juce::Justification::centredLeft));
    EXPECT_FALSE (hint.isEditable());
    EXPECT_EQ (hint.findColour (juce::Label::textColourId), juce::Colour (0xffcebdbd));
    EXPECT_EQ (page.dialog, nullptr) << "built on the first question";

    // The ground, and the dark line at y 4 and 5 across the whole width.
    const auto image = renderComponent (page);
    // Rows 4 and 5 carry the dark line and rows 3 and 6 the ground colour, sampled at x 380
    // between the list and the categories and at x 999 on the right edge.
    EXPECT_EQ (pixelAt (image, 380, 3), juce::Colour (0xff373535));
    EXPECT_EQ (pixelAt (image, 380, 4), juce::Colour (0xff0a0a0a));
    EXPECT_EQ (pixelAt (image, 999, 5), juce::Colour (0xff0a0a0a));
    EXPECT_EQ (pixelAt (image, 380, 6), juce::Colour (0xff373535));
}

TEST (LibraryPage, HintLineFollowsThePointer)
{
    PageRig rig;
    auto& page = *rig.page;
    // Enter and exit are called directly with the button's id, without mouse events.
    page.LibBut_Enter (page.buttons[LibClass::addCurrent], 1207);
    EXPECT_EQ (page.hintLabel->getText(), "Add the current program to the Library");
    page.LibBut_Exit (page.buttons[LibClass::addCurrent], 1207);
    EXPECT_EQ (page.hintLabel->getText(), juce::String());
    // DONE's hint is empty, so entering it leaves the line empty.
    page.LibBut_Enter (page.buttons[LibClass::done], 1201);
    EXPECT_EQ (page.hintLabel->getText(), juce::String());
}

//==============================================================================
TEST (LibraryPageStatus, ShownButtonsByState)
{
    // LOAD, ADD CURRENT and DONE always; SAVE and CLEAR ALL with records; RENAME and DELETE with
    // a valid selection; APPLY never.
    struct Case { const char* name; int rows, records, selected; bool saveClear, renameDelete; };
    // rows is what the list shows, records what the library holds, and selected the chosen record
    // or -1. A selection at or past the record count, or any selection while no row is shown,
    // counts as none for RENAME and DELETE.
    const Case cases[] = {
        { "empty", 0, 0, -1, false, false },
        { "records, none selected", 5, 5, -1, true, false },
        { "records, one selected", 5, 5, 2, true, true },
        { "last record selected", 5, 5, 4, true, true },
        { "selection past the records", 5, 5, 5, true, false },
        { "a filter with no rows over records", 0, 5, -1, true, false },
        { "a filter with no rows, stale selection", 0, 5, 2, true, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto shown = LibClass::shownButtons (c.rows, c.records, c.selected);
        EXPECT_TRUE (shown[LibClass::load] && shown[LibClass::addCurrent] && shown[LibClass::done]);
        EXPECT_FALSE (shown[LibClass::apply]);
        EXPECT_EQ (shown[LibClass::save], c.saveClear);
        EXPECT_EQ (shown[LibClass::clearAll], c.saveClear);
        EXPECT_EQ (shown[LibClass::rename], c.renameDelete);
        EXPECT_EQ (shown[LibClass::remove], c.renameDelete);
    }
}

TEST (LibraryPageStatus, TheButtonsFollowTheLibrary)
{
    PageRig rig;
    auto& page = *rig.page;
    // One digit per button in page.buttons order: LOAD, SAVE, CLEAR ALL, APPLY, RENAME, DELETE,
    // ADD CURRENT, DONE.
    const auto shown = [&page]
    {
        juce::String s;
        for (auto* b : page.buttons)
            s << (b->isVisible() ? "1" : "0");
        return s;
    };
    // With no library only LOAD, ADD CURRENT and DONE are visible, giving '10000011'.
    EXPECT_EQ (shown(), "10000011");

    rig.setLibrary (numberedRecords (4, "Keys ", 1));
    EXPECT_EQ (shown(), "11100011");
    // A selection adds RENAME and DELETE: '11101111'.
    rig.clickRow (1);
    EXPECT_EQ (shown(), "11101111");

    // A category without records: the list is empty, SAVE and CLEAR ALL stay.
    page.Action_CatCon (7);
    EXPECT_EQ (page.list->visibleRowCount, 0);
    EXPECT_EQ (shown(), "11100011");

    // Back on all records, RENAME and DELETE stay hidden until a row is clicked again.
    page.Action_CatCon (CatContainer::allIndex);
    EXPECT_EQ (shown(), "11100011");
    rig.clickRow (0);
    EXPECT_EQ (shown(), "11101111");
}

//==============================================================================
TEST (LibraryPageApply, TheChunkIsTheHeaderAndTheRecord)
{
    const auto record = libraryRecord (7, "Chunk");
    const auto chunk = bytesOf (LibClass::programChunk (record.data()));
    // 4124 bytes: the 28-byte patch header followed by the 4096-byte record.
    ASSERT_EQ (chunk.size(), 4124u);
    EXPECT_EQ (StateChunk::Header_Patch().length(), 28);
    EXPECT_EQ (nameBytes (chunk, 0, 28), StateChunk::Header_Patch());
    EXPECT_TRUE (StateChunk::isProgramChunk (chunk.data(), (juce::int64) chunk.size()));
    EXPECT_TRUE (std::equal (record.begin(), record.end(), chunk.begin() + 28));
}

TEST (LibraryPageApply, ARowClickMakesTheRecordTheCurrentProgram)
{
    PageRig rig;
    const auto records = numberedRecords (5, "Apply ", 3);
    {
        const juce::ScopedLock sl (rig.engine().engineLock);
        // A current slot other than 0 shows that the click overwrites that slot rather than moving
        // to another one.
        rig.engine().currentPreset = 9;
    }
    const auto before = rig.editBuffer();
    rig.setLibrary (records);
    EXPECT_EQ (rig.editBuffer(), before) << "a rebuild applies nothing";

    // With no filter, row 3 is record 3.
    rig.clickRow (3);
    EXPECT_EQ (rig.list().selectedRecord, 3);
    EXPECT_EQ (rig.editBuffer(), records[3]);
    EXPECT_EQ (rig.currentSlot(), records[3]);
    EXPECT_EQ (rig.engine().currentPreset, 9) << "the current slot is overwritten, not changed";
    EXPECT_TRUE (rig.engine().takeGuiEvents().contains (GuiEvent::showProgram)) << "the processor shows it";

    // Under a filter the row is the filter's, the record the library's.
    auto mixed = records;
    // Records 1 and 4 move to category 9, so the filtered view shows record 1 as row 0 and record
    // 4 as row 1.
    mixed[1][Lib_Prog_Obj::categoryOffset] = 9;
    mixed[4][Lib_Prog_Obj::categoryOffset] = 9;
    rig.setLibrary (mixed);
    rig.page->Action_CatCon (9);
    rig.clickRow (1);
    EXPECT_EQ (rig.list().selectedRecord, 4);
    EXPECT_EQ (rig.editBuffer(), mixed[4]);

    // Choosing the category again rebuilds the list and clears the selection, which is why
    // Function_Apply then finds nothing to apply.
    rig.page->Action_CatCon (9);
    EXPECT_EQ (rig.editBuffer(), mixed[4]) << "rebuilding applies nothing";
    rig.page->Function_Apply();
    EXPECT_EQ (rig.editBuffer(), mixed[4]) << "nothing selected: nothing applied";
}

TEST (LibraryPage, CountLabelsUnderTheCategories)
{
    PageRig rig;
    auto& labels = rig.page->categories->labels;
    EXPECT_EQ (labels[CatContainer::allIndex]->getText(), juce::String()) << "no default library: no rebuild yet";
    rig.setLibrary ({});
    EXPECT_EQ (labels[CatContainer::allIndex]->getText(), "Size: 0");

    auto records = numberedRecords (5, "Count ", 3);
    // The rest stay in category 3, so the counts become three in category 3, one in category 0,
    // one in category 40 and none in category 1.
    records[4][Lib_Prog_Obj::categoryOffset] = 0;
    records[3][Lib_Prog_Obj::categoryOffset] = 40;
    rig.setLibrary (records);
    EXPECT_EQ (labels[3]->getText(), "3");
    EXPECT_EQ (labels[0]->getText(), "1");
    EXPECT_EQ (labels[1]->getText(), juce::String()) << "no zero for none";
    EXPECT_EQ (labels[CatContainer::allIndex]->getText(), "Size: 5");

    // The size counts the whole library, whatever the filter shows.
    rig.page->Action_CatCon (0);
    EXPECT_EQ (rig.list().visibleRowCount, 1);
    EXPECT_EQ (labels[CatContainer::allIndex]->getText(), "Size: 5");
}

TEST (LibraryPage, CategoriesAndTheBackgroundClick)
{
    PageRig rig;
    auto& page = *rig.page;
    auto records = numberedRecords (6, "Cat ", 4);
    // Only record 2 moves to category 11, so its filter shows one row.
    records[2][Lib_Prog_Obj::categoryOffset] = 11;
    rig.setLibrary (records);

    page.Action_CatCon (11);
    EXPECT_EQ (page.categoryName->getText(), CategoryNames::Name (11));
    EXPECT_EQ (rig.list().filterMode, 1);
    EXPECT_EQ (rig.list().visibleRowCount, 1);

    page.Action_CatCon (CatContainer::allIndex);
    EXPECT_EQ (page.categoryName->getText(), juce::String());
    EXPECT_EQ (rig.list().filterMode, 0);
    EXPECT_EQ (rig.list().categoryFilter, 11) << "kept for the next filtered view";

    // A click on the page itself rebuilds in the mode shown and clears the selection.
    rig.clickRow (4);
    // x 370 lies between the list's right edge at 354 and the categories at 400, so the click
    // reaches the page itself.
    clickAt (page, { 370.0f, 300.0f });
    EXPECT_EQ (rig.list().filterMode, 0);
    EXPECT_EQ (rig.list().visibleRowCount, 6);
    EXPECT_EQ (rig.list().selectedRecord, -1);

    // With the filter on, the same click rebuilds filtered and keeps the category name shown.
    page.Action_CatCon (11);
    clickAt (page, { 370.0f, 300.0f });
    EXPECT_EQ (rig.list().filterMode, 1);
    EXPECT_EQ (rig.list().visibleRowCount, 1);
    EXPECT_EQ (page.categoryName->getText(), CategoryNames::Name (11));

    // An index past the category entries leaves the previous filter in place.
    page.Action_CatCon (26 + 1);
    EXPECT_EQ (rig.list().filterMode, 1) << "no such entry";
}

TEST (LibraryPage, ADoubleClickSelectsAndThenActsAsDone)
{
    PageRig rig;
    const auto records = numberedRecords (3, "Dbl ", 2);
    rig.setLibrary (records);

    // Listens to DONE alongside the page, recording the id of each click that reaches it.
    struct DoneProbe : LibButListener
    {
        void LibBut_Clicked (LibBut*, int id) override { ids.push_back (id); }
        void LibBut_Enter (LibBut*, int) override {}
        void LibBut_Exit (LibBut*, int) override {}
        std::vector<int> ids;
    } probe;
    rig.page->buttons[LibClass::done]->addListener (&probe);

    // The middle of row 2: y = 2 * 34 + 15 = 83.
    const juce::Point<float> at (60.0f, 2 * 34.0f + 15.0f);
    rig.list().mouseDown (mouseEvent (rig.list(), at));
    rig.list().mouseUp (mouseEvent (rig.list(), at));
    // The down and up select and apply the row; the double click, with a click count of 2, then
    // reaches DONE's listeners as a click with DONE's id 1201.
    rig.list().mouseDoubleClick (mouseEvent (rig.list(), at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), at, 2));
    EXPECT_EQ (rig.editBuffer(), records[2]);
    EXPECT_EQ (probe.ids, std::vector<int> { 1201 });

    // DONE means nothing to the page itself.
    rig.press (LibClass::done);
    EXPECT_EQ (probe.ids, (std::vector<int> { 1201, 1201 }));
    EXPECT_FALSE (rig.asking());
    // The probe is declared after the rig and so is destroyed first; removing it keeps the button
    // from holding a dangling listener.
    rig.page->buttons[LibClass::done]->removeListener (&probe);
}

//==============================================================================
TEST (LibraryPageLoad, TheMenuItsTextsAndIds)
{
    PageRig rig;
    rig.press (LibClass::load);
    ASSERT_EQ (rig.ui.menus().size(), 1u);
    const auto& menu = rig.ui.menus().back();
    EXPECT_EQ (menu.target.getComponent(), rig.page->buttons[LibClass::load]);
    EXPECT_FALSE (menu.lookAndFeel.expired()) << "the popup look";

    // The expected layout: the two file entries, then 32 bank entries 100 to 131, User 1 to User G
    // and then Factory 1 to Factory G with a separator between, then the FX entry 777. Entry 100 +
    // 20 reads 'Load From Factory 5', since 20 is past 16 and 20 % 16 = 4 picks the fifth
    // character.
    juce::String expected = "200 From Library File | 300 From Program Bank File | ---";
    for (int b = 0; b < 32; ++b)
    {
        if (b == 16)
            expected << " | ---";
        expected << " | " << (100 + b) << " Load From " << (b < 16 ? "User " : "Factory ")
                 << juce::String ("123456789ABCDEFG").substring (b % 16, b % 16 + 1);
    }
    expected << " | --- | 777 Import from FX Preset Bank";
    EXPECT_EQ (ScriptedUi::layoutOf (menu.entries), expected);

    // Dismissed: nothing more.
    rig.ui.dismissMenu();
    EXPECT_EQ (rig.ui.fileDialogs().size(), 0u);
    EXPECT_FALSE (rig.asking());
}

namespace
{
// Each LOAD source, set up so that it stages `staged`.
struct Source
{
    const char* name;
    int item;
    std::function<juce::File (PageRig&, const Records&)> prepare; // the file to choose, if any
};

// The four new records plus a second copy of New 1; each source must stage the four once.
const Records stagedRecords = [] {
    auto r = newRecords;
    r.push_back (r[1]); // a duplicate within the source is staged once
    return r;
}();

// Each source puts the given records where its menu item reads them. Those places are a library
// file, a bank file chosen in the library dialog, a bank file in the program bank dialog, synth
// bank 20 through item 120, and the FX preset bank through 777.
std::vector<Source> sources()
{
    return {
        { "library file", 200, [] (PageRig&, const Records& r)
          {
              const auto f = tempFile ("load.ride5_lib");
              writeBytes (f, libraryFileOf (r));
              return f;
          } },
        { "bank file in the library dialog", 200, [] (PageRig&, const Records& r)
          {
              const auto f = tempFile ("load.ride5_bank");
              writeBytes (f, bankFileOf (r));
              return f;
          } },
        { "program bank file", 300, [] (PageRig&, const Records& r)
          {
              const auto f = tempFile ("load.syx");
              writeBytes (f, bankFileOf (r));
              return f;
          } },
        { "synth bank", 100 + 20, [] (PageRig& rig, const Records& r)
          {
              const juce::ScopedLock sl (rig.engine().engineLock);
              // The 16 slots cycle through the five staged records by i % 5, so the bank holds
              // repeats that the page must collapse.
              auto& bank = *rig.engine().synthBanks[20];
              for (int i = 0; i < 16; ++i)
                  bank.WriteSlot (i, r[(size_t) (i % (int) r.size())].data(), 4096);
              return juce::File();
          } },
        { "FX preset bank", 777, [] (PageRig& rig, const Records& r)
          {
              const juce::ScopedLock sl (rig.engine().engineLock);
              auto& bank = *rig.engine().presetBank;
              // All 128 slots are overwritten, so none of the bank's earlier programs is gathered
              // with the staged ones.
              for (int i = 0; i < 128; ++i)
                  bank.WriteSlot (i, r[(size_t) (i % (int) r.size())].data(), 4096);
              return juce::File();
          } },
    };
}
} // namespace

TEST (LibraryPageLoad, EachSourceIntoAnEmptyAndAFullLibraryWithEachAnswer)
{
    // none loads into an empty library; each other answer loads into a full one and answers the
    // questions its own way.
    enum class Answer { none, yes, noThenYes, noThenNo, cancel };
    // newRecords without the duplicate: what staging should hold after any source.
    const Records unique (newRecords.begin(), newRecords.end());

    for (const auto& source : sources())
    {
        for (auto answer : { Answer::none, Answer::yes, Answer::noThenYes, Answer::noThenNo, Answer::cancel })
        {
            SCOPED_TRACE (juce::String (source.name) + " / answer " + juce::String ((int) answer));
            PageRig rig;
            const bool full = answer != Answer::none;
            auto library = oldRecords;
            library.push_back (newRecords[0]); // held already: appending does not double it
            if (full)
                rig.setLibrary (library);

            const auto file = source.prepare (rig, stagedRecords);
            rig.load (source.item, file);
            // Staging holds the unique records in the source's order, whatever the library held
            // before.
            EXPECT_EQ (rig.stagingIds(), PageRig::ids (unique));

            if (! full)
            {
                EXPECT_FALSE (rig.asking()) << "an empty library takes the records without asking";
                EXPECT_EQ (rig.libraryIds(), PageRig::ids (unique));
                EXPECT_FALSE (rig.list().modified);
                continue;
            }

            // A full library asks before it appends; the question shows neither the name editor
            // nor the category chooser.
            ASSERT_TRUE (rig.asking());
            EXPECT_EQ (rig.question(), "Append Programs?");
            EXPECT_EQ (rig.captions(), "CANCEL/YES/NO");
            EXPECT_FALSE (rig.page->dialog->editor->isVisible());
            EXPECT_FALSE (rig.page->dialog->categoryShown);

            const auto saved = tempFile ("before.ride5_lib");
            saved.deleteFile();
            switch (answer)
            {
                case Answer::yes:
                {
                    rig.answerOk();
                    // Appending skips unique[0], which the library already holds as its last
                    // record, so the library grows by three.
                    auto expected = library;
                    expected.insert (expected.end(), unique.begin() + 1, unique.end());
                    EXPECT_EQ (rig.libraryIds(), PageRig::ids (expected));
                    EXPECT_TRUE (rig.list().modified);
                    break;
                }
                case Answer::noThenYes:
                    // NO leads to a second question about saving before the library is replaced.
                    rig.answerNo();
                    ASSERT_TRUE (rig.asking());
                    EXPECT_EQ (rig.question(), "Save the Current Library?");
                    EXPECT_EQ (rig.captions(), "CANCEL/YES/NO");
                    rig.answerOk();
                    EXPECT_FALSE (rig.asking());
                    // YES opens a save dialog, and the replacement waits until a file is chosen
                    // and the old library written into it.
                    ASSERT_EQ (rig.ui.openFileDialogs(), 1u);
                    EXPECT_TRUE (rig.ui.fileDialogs().back().isSave());
                    EXPECT_EQ (rig.libraryIds(), PageRig::ids (library)) << "replaced only once saved";
                    rig.ui.chooseFile (saved);
                    EXPECT_EQ (readBytes (saved), libraryFileOf (library));
                    EXPECT_EQ (rig.libraryIds(), PageRig::ids (unique));
                    EXPECT_FALSE (rig.list().modified);
                    break;
                case Answer::noThenNo:
                    rig.answerNo();
                    rig.answerNo();
                    // NO twice replaces without saving; the replaced library counts as unchanged,
                    // so no save is pending.
                    EXPECT_EQ (rig.libraryIds(), PageRig::ids (unique));
                    EXPECT_FALSE (rig.list().modified);
                    EXPECT_FALSE (saved.exists());
                    break;
                case Answer::cancel:
                    rig.answerCancel();
                    EXPECT_EQ (rig.libraryIds(), PageRig::ids (library));
                    EXPECT_EQ (rig.stagingIds(), PageRig::ids (unique)) << "kept until the next load";
                    break;
                case Answer::none:
                    break;
            }
            EXPECT_FALSE (rig.asking());
            // After every answer the dialog is parked off the page at -100,-100, 50 by 50, and the
            // list shows all records.
            EXPECT_EQ (rig.page->dialog->getBounds(), juce::Rectangle<int> (-100, -100, 50, 50));
            EXPECT_EQ (rig.list().filterMode, 0);
        }
    }
}

TEST (LibraryPageLoad, ACancelOrAFailedSaveKeepsTheLibraryAndTheStaging)
{
    for (bool fails : { false, true })
    {
        for (bool clearing : { false, true })
        {
            SCOPED_TRACE (juce::String (fails ? "failed" : "cancelled") + (clearing ? " before clearing" : " before replacing"));
            PageRig rig;
            rig.setLibrary (oldRecords);
            // Marked changed, so the checks below show that a cancelled or failed save leaves the
            // flag set.
            rig.list().modified = true;

            if (clearing)
            {
                rig.press (LibClass::clearAll);
                EXPECT_EQ (rig.question(), "Save Current Library?");
                EXPECT_EQ (rig.captions(), "CANCEL/YES/NO");
                EXPECT_EQ (rig.page->dialog->extra, 6);
            }
            else
            {
                // A bank item stages records into the full library; NO to appending then leads to
                // the save question.
                rig.load (LibClass::itemFirstBank + 18);
                rig.answerNo();
                EXPECT_EQ (rig.question(), "Save the Current Library?");
            }
            // Taken before the answer so the staging can be compared after the save is cancelled
            // or fails.
            const auto staged = rig.staging();
            rig.answerOk();
            ASSERT_EQ (rig.ui.openFileDialogs(), 1u);

            // A directory with the library extension cannot be written as a file, so choosing it
            // makes the save fail.
            const auto folder = tempFile ("Folder.ride5_lib");
            folder.createDirectory();
            // Drains earlier gui events so the fileStatus check sees only what the failed save
            // raised.
            rig.engine().takeGuiEvents();
            if (fails)
                rig.ui.chooseFile (folder);
            else
                rig.ui.cancelFileDialog();

            EXPECT_EQ (rig.libraryIds(), PageRig::ids (oldRecords));
            EXPECT_EQ (rig.stagingIds(), PageRig::ids (staged));
            EXPECT_TRUE (rig.list().modified);
            EXPECT_EQ (rig.asking(), fails);
            if (fails)
            {
                EXPECT_EQ (rig.question(), juce::String ("Could not save Folder.ride5_lib; the library was not ")
                                               + (clearing ? "cleared." : "replaced."));
                // The failure message has one OK button, which answerNo presses.
                EXPECT_EQ (rig.captions(), "-/-/OK");
                EXPECT_TRUE (rig.engine().takeGuiEvents().contains (GuiEvent::fileStatus)) << "and the status line";
                rig.answerNo();
                EXPECT_FALSE (rig.asking());
            }
        }
    }
}

TEST (LibraryPageLoad, NothingFoundAsksNothingAndSaysWhatWasFound)
{
    // Only the first 13 bytes of an empty library file: its start with no whole record after it.
    auto startMarkerOnly = libraryFileOf ({});
    startMarkerOnly.resize (13);

    struct Case { const char* name; int item; Bytes bytes; const char* text; };
    const Case cases[] = {
        { "a library without records", 200, libraryFileOf ({}), "found.ride5_lib holds no programs." },
        { "a damaged library without a whole record", 200, startMarkerOnly, "found.ride5_lib holds no programs." },
        { "neither kind", 200, Bytes (5000, 0x33), "found.ride5_lib is neither a library nor a program bank file." },
        { "a bank file of foreign frames", 200, bankFileOf (newRecords, { 0, 1, 2, 3 }), "found.ride5_lib holds no program of the RIDE 5." },
        { "a program bank file of foreign frames", 300, bankFileOf (newRecords, { 0, 1, 2, 3 }), "found.ride5_lib holds no program of the RIDE 5." },
        { "a program bank file without frames", 300, Bytes (5000, 0x33), "found.ride5_lib holds no program of the RIDE 5." },
    };

    // Each case runs into an empty and into a full library; no case asks about appending, and the
    // library stays as it was.
    for (bool full : { false, true })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + (full ? " into a full library" : " into an empty one"));
            PageRig rig;
            if (full)
                rig.setLibrary (oldRecords);
            const auto file = tempFile ("found.ride5_lib");
            writeBytes (file, c.bytes);

            rig.load (c.item, file);
            EXPECT_TRUE (rig.staging().empty());
            ASSERT_TRUE (rig.asking());
            EXPECT_EQ (rig.question(), c.text);
            EXPECT_EQ (rig.captions(), "-/-/OK");
            rig.answerNo();
            EXPECT_FALSE (rig.asking());
            EXPECT_EQ (rig.libraryIds(), PageRig::ids (full ? oldRecords : Records {}));
        }
    }

    // A cancelled dialog says nothing.
    for (int item : { 200, 300 })
    {
        // Cancelling the file dialog of either file item shows no message and keeps the library.
        PageRig rig;
        rig.setLibrary (oldRecords);
        rig.press (LibClass::load);
        rig.ui.chooseMenuItem (item);
        rig.ui.cancelFileDialog();
        EXPECT_FALSE (rig.asking()) << item;
        EXPECT_EQ (rig.libraryIds(), PageRig::ids (oldRecords));
    }
}

TEST (LibraryPageLoad, BankFilesStageEveryDecodedProgramAndNoEmptyOne)
{
    // Seventeen records in category 6, one more than a bank's 16 slots.
    const auto seventeen = numberedRecords (17, "Bank ", 6, 300);
    for (int item : { 300, 200 })
    {
        SCOPED_TRACE (item);
        {
            PageRig rig;
            const auto file = tempFile ("seventeen.ride5_bank");
            writeBytes (file, bankFileOf (seventeen));
            rig.load (item, file);
            EXPECT_EQ (rig.libraryIds(), PageRig::ids (seventeen)) << "all 17, past a bank's 16 slots";
        }
        {
            PageRig rig;
            const auto file = tempFile ("foreign.ride5_bank");
            // Frames 3 and 16 carry a foreign maker byte; each is left out and nothing all zero
            // takes its place.
            writeBytes (file, bankFileOf (seventeen, { 3, 16 }));
            rig.load (item, file);
            auto expected = seventeen;
            // Index 16 is erased before index 3 so the first erase does not shift the position of
            // the second.
            expected.erase (expected.begin() + 16);
            expected.erase (expected.begin() + 3);
            EXPECT_EQ (rig.libraryIds(), PageRig::ids (expected));
            for (const auto& r : rig.library())
                EXPECT_FALSE (allZero (r));
        }
    }
}

TEST (LibraryPageLoad, ThePresetBankIsGatheredOnce)
{
    PageRig rig;
    {
        const juce::ScopedLock sl (rig.engine().engineLock);
        rig.engine().presetBank->InitializeBank (false); // 128 basic programs
        rig.engine().presetBank->WriteSlot (77, newRecords[2].data(), 4096);
    }
    // The untouched basic programs are all equal, so gathering keeps one of them first and the
    // changed slot 77 as the second record.
    rig.load (LibClass::itemPresetBank);
    ASSERT_EQ (rig.library().size(), 2u);
    EXPECT_EQ (rig.library()[1], newRecords[2]);
}

//==============================================================================
TEST (LibraryPageEdit, SaveWritesTheLibraryAndSaysWhenItCannot)
{
    PageRig rig;
    rig.setLibrary (oldRecords);
    rig.list().modified = true;

    rig.press (LibClass::save);
    EXPECT_FALSE (rig.asking()) << "no question";
    ASSERT_EQ (rig.ui.openFileDialogs(), 1u);
    // SAVE asks nothing and opens its dialog on 'Untitled' in the settings folder.
    EXPECT_EQ (rig.ui.fileDialogs().back().initialFile, rig.settings().getChildFile ("Untitled"));
    // A name chosen without an extension is written with '.ride5_lib' added.
    rig.ui.chooseFile (tempFile ("Mine"));
    EXPECT_EQ (readBytes (tempFile ("Mine.ride5_lib")), libraryFileOf (oldRecords));
    EXPECT_FALSE (rig.list().modified);
    EXPECT_FALSE (rig.asking());

    // A cancelled dialog shows no message.
    rig.press (LibClass::save);
    rig.ui.cancelFileDialog();
    EXPECT_FALSE (rig.asking());

    const auto folder = tempFile ("Folder.ride5_lib");
    folder.createDirectory();
    rig.press (LibClass::save);
    rig.ui.chooseFile (folder);
    EXPECT_EQ (rig.question(), "Could not save Folder.ride5_lib.");
    EXPECT_EQ (rig.captions(), "-/-/OK");
    EXPECT_EQ (rig.libraryIds(), PageRig::ids (oldRecords));
}

TEST (LibraryPageEdit, ClearAllAnswers)
{
    {
        PageRig rig;
        rig.setLibrary (oldRecords);
        rig.press (LibClass::clearAll);
        // CANCEL leaves the records, the unchanged flag and the three rows as set.
        rig.answerCancel();
        EXPECT_EQ (rig.libraryIds(), PageRig::ids (oldRecords));
        EXPECT_FALSE (rig.list().modified);
        EXPECT_EQ (rig.list().visibleRowCount, 3);
    }
    {
        PageRig rig;
        rig.setLibrary (oldRecords);
        rig.page->Action_CatCon (9); // no rows shown: CLEAR ALL is there all the same
        rig.press (LibClass::clearAll);
        // NO clears without saving; the emptied library is marked changed, the view returns to all
        // records, and SAVE and CLEAR ALL disappear.
        rig.answerNo();
        EXPECT_TRUE (rig.library().empty());
        EXPECT_TRUE (rig.list().modified);
        EXPECT_EQ (rig.list().filterMode, 0);
        EXPECT_FALSE (rig.page->buttons[LibClass::save]->isVisible());
        EXPECT_FALSE (rig.page->buttons[LibClass::clearAll]->isVisible());
    }
    {
        PageRig rig;
        rig.setLibrary (oldRecords);
        rig.press (LibClass::clearAll);
        // YES writes the library to the chosen file before clearing it.
        rig.answerOk();
        const auto saved = tempFile ("kept.ride5_lib");
        rig.ui.chooseFile (saved);
        EXPECT_EQ (readBytes (saved), libraryFileOf (oldRecords));
        EXPECT_TRUE (rig.library().empty());
    }
}

TEST (LibraryPageEdit, DeleteAsksAndRemovesTheRecord)
{
    PageRig rig;
    auto records = numberedRecords (4, "Del ", 3);
    // Record 2 leaves category 3, so that view shows records 0, 1 and 3 as rows 0 to 2, and row 1
    // is 'Del 1'.
    records[2][Lib_Prog_Obj::categoryOffset] = 8;
    rig.setLibrary (records);
    rig.page->Action_CatCon (3);
    rig.clickRow (1);

    rig.press (LibClass::remove);
    EXPECT_EQ (rig.question(), "Delete Del 1 ?");
    EXPECT_EQ (rig.captions(), "CANCEL/OK/-");
    rig.answerCancel();
    EXPECT_EQ (rig.libraryIds(), PageRig::ids (records));

    rig.press (LibClass::remove);
    rig.answerOk();
    EXPECT_EQ (rig.libraryIds(), PageRig::ids ((Records { records[0], records[2], records[3] })));
    EXPECT_TRUE (rig.list().modified);
    EXPECT_EQ (rig.list().filterMode, 1) << "the view keeps its filter";
    // Records 0 and 3 remain in category 3, hence two rows, and the deleted selection is gone.
    EXPECT_EQ (rig.list().visibleRowCount, 2);
    EXPECT_EQ (rig.list().selectedRecord, -1);

    // The only record: the list empties and the commands that need records go.
    PageRig one;
    one.setLibrary ({ records[0] });
    one.clickRow (0);
    one.press (LibClass::remove);
    one.answerOk();
    EXPECT_TRUE (one.library().empty());
    for (int b : { LibClass::save, LibClass::clearAll, LibClass::rename, LibClass::remove })
        EXPECT_FALSE (one.page->buttons[b]->isVisible()) << b;
}

TEST (LibraryPageEdit, DeleteAndRenameActOnTheRecordTheQuestionNamed)
{
    const auto records = numberedRecords (4, "Named ", 3);
    {
        PageRig rig;
        rig.setLibrary (records);
        rig.clickRow (1);
        rig.press (LibClass::remove);
        EXPECT_EQ (rig.question(), "Delete Named 1 ?");
        // Moving the selection applies record 3, yet the open question still deletes record 1, the
        // one it named.
        rig.list().Value_Changed (3); // the selection moves on while the question is open
        EXPECT_EQ (rig.editBuffer(), records[3]);
        rig.answerOk();
        EXPECT_EQ (rig.libraryIds(), PageRig::ids ((Records { records[0], records[2], records[3] })));
    }
    {
        PageRig rig;
        rig.setLibrary (records);
        rig.clickRow (2);
        rig.press (LibClass::rename);
        // The rename goes to record 2, selected when the question opened, while record 0 keeps its
        // padded name.
        rig.list().Value_Changed (0);
        rig.page->dialog->editor->setText ("Moved On");
        rig.answerOk();
        EXPECT_EQ (rig.list().libraryRecords.NAME (2), "Moved On        ");
        EXPECT_EQ (rig.list().libraryRecords.NAME (0), "Named 0         ");
    }
}

TEST (LibraryPageEdit, RenamedNamesAreSixteenPrintableCharacters)
{
    struct Case { const char* name; juce::String text; juce::String stored; };
    // Texts are cut or padded with spaces to 16 bytes, and each character outside printable ASCII
    // (control characters, DEL, and the single character é written as two UTF-8 bytes) becomes one
    // space.
    const Case cases[] = {
        { "20 letters keep 16", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOP" },
        { "3 letters get 13 spaces", "Pad", "Pad             " },
        { "control characters become spaces", juce::String ("Bell") + juce::String::charToString (7) + "Tab\tX", "Bell Tab X      " },
        { "above ASCII becomes a space", juce::String::fromUTF8 ("Caf\xc3\xa9 Bar"), "Caf  Bar        " },
        { "DEL becomes a space", juce::String ("A") + juce::String::charToString (127) + "B", "A B             " },
    };
    for (const auto& c : cases)
    {
        const auto bytes = LibClass::renamedNameBytes (c.text);
        EXPECT_EQ (nameBytes (Bytes (bytes.begin(), bytes.end()), 0, 16), c.stored) << c.name;
    }
}

TEST (LibraryPageEdit, RenameWritesTheNameAndTheCategoryOnly)
{
    struct Case { juce::String text, stored; };
    for (const auto& c : { Case { "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOP" }, Case { "Pad", "Pad             " } })
    {
        SCOPED_TRACE (c.text);
        PageRig rig;
        auto records = numberedRecords (3, "Rename ", 4);
        // Bytes 211 to 214 get 11 to 14, values the name padding would not write, to show that the
        // rename leaves them alone.
        for (int i = 211; i < 215; ++i)
            records[1][(size_t) i] = (juce::uint8) (i - 200); // the name's tail, kept as it is
        rig.setLibrary (records);
        rig.clickRow (1);

        rig.press (LibClass::rename);
        // The rename dialog covers the whole page and shows the editor with the padded name and
        // the chooser set to the record's category 4.
        EXPECT_EQ (rig.question(), "Rename Rename 1:");
        EXPECT_EQ (rig.captions(), "CANCEL/OK/-");
        EXPECT_TRUE (rig.page->dialog->editor->isVisible());
        EXPECT_EQ (rig.page->dialog->editor->getText(), "Rename 1        ");
        EXPECT_TRUE (rig.page->dialog->categoryShown);
        EXPECT_EQ (rig.page->dialog->category, 4);
        EXPECT_EQ (rig.page->dialog->getBounds(), rig.page->getLocalBounds());

        rig.page->dialog->editor->setText (c.text);
        rig.page->dialog->category = 12; // as the chooser sets it
        rig.answerOk();

        const auto renamed = rig.library()[1];
        EXPECT_EQ (nameBytes (renamed, 195, 211), c.stored);
        for (int i = 211; i < 215; ++i)
            EXPECT_EQ (renamed[(size_t) i], i - 200) << i;
        EXPECT_EQ (renamed[215], 12);
        // Copying the original bytes 195 to 215 back over the renamed record must restore it
        // exactly, so only the name and the category byte changed.
        auto rest = renamed;
        std::copy (records[1].begin() + 195, records[1].begin() + 216, rest.begin() + 195);
        EXPECT_EQ (rest, records[1]) << "nothing else changes";
        EXPECT_TRUE (rig.list().modified);
        EXPECT_EQ (rig.list().filterMode, 0) << "all records stay shown";
    }

    // An empty text changes nothing; a filtered view stays filtered.
    PageRig rig;
    const auto records = numberedRecords (3, "Keep ", 4);
    rig.setLibrary (records);
    // All three records are in category 4, so row 2 is record 2 in the filtered view as well.
    rig.page->Action_CatCon (4);
    rig.clickRow (2);
    rig.press (LibClass::rename);
    rig.page->dialog->editor->setText ({});
    rig.answerOk();
    EXPECT_EQ (rig.libraryIds(), PageRig::ids (records));
    EXPECT_FALSE (rig.list().modified);

    rig.clickRow (2);
    rig.press (LibClass::rename);
    rig.page->dialog->editor->setText ("Still Four");
    rig.answerOk();
    // A rename under a filter rebuilds the view in that filter and keeps its category name.
    EXPECT_EQ (rig.list().filterMode, 1);
    EXPECT_EQ (rig.list().categoryFilter, 4);
    EXPECT_EQ (rig.page->categoryName->getText(), CategoryNames::Name (4));
}

TEST (LibraryPageEdit, AddCurrent)
{
    // A record named 'On Panel' in category 7, set as the edit buffer in every case below.
    const auto current = libraryRecord (900, "On Panel", 7);

    {
        SCOPED_TRACE ("a program the library holds: the message, nothing added");
        PageRig rig;
        rig.setLibrary ({ oldRecords[0], current });
        rig.setEditBuffer (current);
        rig.press (LibClass::addCurrent);
        EXPECT_EQ (rig.question(), "On Panel Program already exists in the library.");
        EXPECT_EQ (rig.captions(), "-/-/OK");
        rig.answerNo();
        EXPECT_FALSE (rig.asking());
        EXPECT_EQ (rig.library().size(), 2u);
    }
    {
        SCOPED_TRACE ("one name byte or the category apart: asked");
        PageRig rig;
        auto nameApart = current, categoryApart = current;
        // Byte 200 lies in the name bytes 195 to 210 and byte 215 is the category, so neither
        // library record equals the edit buffer.
        nameApart[200] = 'x';
        categoryApart[215] = 8;
        rig.setLibrary ({ nameApart, categoryApart });
        rig.setEditBuffer (current);
        rig.press (LibClass::addCurrent);
        EXPECT_EQ (rig.question(), "Program name:");
        EXPECT_EQ (rig.captions(), "CANCEL/OK/-");
        // The editor starts with the trimmed name and the chooser with the buffer's own category.
        EXPECT_EQ (rig.page->dialog->editor->getText(), "On Panel");
        EXPECT_EQ (rig.page->dialog->category, 7);
        rig.answerCancel();
        EXPECT_EQ (rig.library().size(), 2u);
    }
    {
        SCOPED_TRACE ("an empty name gives Untitled, in the chosen category, selected and applied");
        PageRig rig;
        rig.setLibrary (oldRecords);
        rig.setEditBuffer (current);
        rig.press (LibClass::addCurrent);
        // An empty text with category 3 chosen: the record is appended as 'Untitled' in category
        // 3.
        rig.page->dialog->editor->setText ({});
        rig.page->dialog->category = 3;
        rig.answerOk();
        ASSERT_EQ (rig.library().size(), 4u);
        const auto added = rig.library()[3];
        EXPECT_EQ (rig.list().libraryRecords.NAME (3), "Untitled        ");
        EXPECT_EQ (added[215], 3);
        EXPECT_EQ (rig.list().selectedRecord, 3);
        EXPECT_EQ (rig.editBuffer(), added);
        EXPECT_FALSE (rig.asking());
    }
    {
        SCOPED_TRACE ("renamed equal to a record: that record is selected");
        PageRig rig;
        // Builds the library copy of the edit buffer renamed 'Twin'. Naming the added program
        // 'Twin' makes it equal to that record, so row 1 is selected and applied and nothing is
        // added.
        DUV_Program renamed;
        renamed.CopyFromM (blockOf (current));
        renamed.Rename ("Twin");
        const Bytes twin (renamed.programData.begin(), renamed.programData.end());
        rig.setLibrary ({ oldRecords[0], twin, oldRecords[1] });
        rig.setEditBuffer (current);
        rig.press (LibClass::addCurrent);
        rig.page->dialog->editor->setText ("Twin");
        rig.answerOk();
        EXPECT_EQ (rig.library().size(), 3u);
        EXPECT_EQ (rig.list().selectedRecord, 1);
        EXPECT_EQ (rig.editBuffer(), twin);
    }
}

//==============================================================================
TEST (LibraryPageLifecycle, TheDefaultLibraryIsReadWhenBuiltAndWrittenWhenDestroyed)
{
    {
        // The default file is written before the page is built, so the page opens on these three
        // records and counts them.
        PageRig rig (oldRecords);
        EXPECT_EQ (rig.libraryIds(), PageRig::ids (oldRecords));
        EXPECT_EQ (rig.list().visibleRowCount, 3);
        EXPECT_EQ (rig.page->categories->labels[CatContainer::allIndex]->getText(), "Size: 3");

        // Replaced, as LOAD does: the new library is written.
        rig.list().m_DistributeData (blockOf (recordsOf (newRecords)), 0);
        rig.list().from_m_Lib_to_LIB (false);
        // Destroying the page writes the replaced library into the default file.
        rig.page.reset();
        EXPECT_EQ (readBytes (rig.defaultFile()), libraryFileOf (newRecords));
    }
    {
        // Looked at only: the file is not written at all.
        PageRig rig (oldRecords);
        rig.clickRow (1);
        rig.page->Action_CatCon (2);
        // The file's time is set an hour back, so any rewrite during the close would change it.
        const auto past = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
        ASSERT_TRUE (rig.defaultFile().setLastModificationTime (past));
        const auto time = rig.defaultFile().getLastModificationTime();
        rig.page.reset();
        EXPECT_EQ (readBytes (rig.defaultFile()), libraryFileOf (oldRecords));
        EXPECT_EQ (rig.defaultFile().getLastModificationTime(), time);
    }
    {
        // Emptied with CLEAR ALL (NO): the empty library is written, 26 bytes.
        PageRig rig (oldRecords);
        rig.press (LibClass::clearAll);
        rig.answerNo();
        rig.page.reset();
        // 26 bytes is a file with no record between its 13-byte start and its 13-byte end.
        EXPECT_EQ (readBytes (rig.defaultFile()).size(), 26u);
    }
    {
        // Never changed and empty from the start: nothing is written.
        PageRig rig;
        rig.page.reset();
        // Deleted after the first close so the second page is built with no file at all.
        rig.defaultFile().deleteFile();
        rig.build();
        rig.page.reset();
        EXPECT_FALSE (rig.defaultFile().exists());
    }
    {
        // Exactly one record with both markers; one byte short of a record: none.
        PageRig one (Records { oldRecords[0] });
        EXPECT_EQ (one.library().size(), 1u);
        PageRig shortFile;
        shortFile.page.reset();
        auto bytes = libraryFileOf ({});
        // 13 + 4096 + 13 bytes hold one record; 13 + 4095 bytes padded with spaces hold none.
        bytes.resize (13 + 4095, 0x20);
        shortFile.writeDefaultFile (bytes);
        shortFile.build();
        EXPECT_TRUE (shortFile.library().empty());
    }
}

TEST (LibraryPageLifecycle, AnswersAfterThePageIsGoneDoNothing)
{
    PageRig rig;
    rig.setLibrary (oldRecords);
    rig.press (LibClass::load);
    ASSERT_EQ (rig.ui.openMenus(), 1u);
    // The page goes while its menu is open; the later choice must open no dialog.
    rig.page.reset();
    rig.ui.chooseMenuItem (300);
    EXPECT_EQ (rig.ui.fileDialogs().size(), 0u);

    rig.build();
    rig.setLibrary (oldRecords);
    rig.press (LibClass::load);
    rig.ui.chooseMenuItem (300);
    ASSERT_EQ (rig.ui.openFileDialogs(), 1u);
    rig.page.reset();
    const auto file = tempFile ("late.syx");
    writeBytes (file, bankFileOf (newRecords));
    // The bank file arrives with no page to take it; nothing follows to check but that the choice
    // is taken.
    rig.ui.chooseFile (file);

    rig.build();
    rig.press (LibClass::save);
    ASSERT_EQ (rig.ui.openFileDialogs(), 1u);
    rig.page.reset();
    // A save chosen after the page is gone writes no file.
    rig.ui.chooseFile (tempFile ("late.ride5_lib"));
    EXPECT_FALSE (tempFile ("late.ride5_lib").exists());
}

//==============================================================================
// Two pages on one settings folder, as two instances of the plug-in have them.
TEST (LibraryPageLifecycle, TwoInstancesKeepEveryAdditionAndNoDeletedRecordInEitherClosingOrder)
{
    for (bool firstClosesFirst : { true, false })
    {
        SCOPED_TRACE (firstClosesFirst ? "the deleting page closes first" : "the adding page closes first");
        // first writes the default file with the old records; second and looker read it as further
        // instances on the same folder.
        auto first = std::make_unique<PageRig> (oldRecords);
        auto second = std::make_unique<PageRig> (PageRig::SharedFile {});
        auto looker = std::make_unique<PageRig> (PageRig::SharedFile {});
        ASSERT_EQ (second->libraryIds(), PageRig::ids (oldRecords));

        // The first adds a program and deletes "Old 1"; the second adds another program.
        const auto mine = CommandRig::image (70, "Mine");
        const auto theirs = CommandRig::image (71, "Theirs");
        first->setEditBuffer (mine);
        first->addCurrent();
        first->clickRow (1);
        // Row 1 is 'Old 1': first now holds Old 0, Old 2 and Mine, while second holds the three
        // old records and Theirs.
        first->press (LibClass::remove);
        first->answerOk();
        second->setEditBuffer (theirs);
        second->addCurrent();
        ASSERT_EQ (first->library().size(), 3u);
        ASSERT_EQ (second->library().size(), 4u);
        const auto added = first->library().back();
        const auto addedElsewhere = second->library().back();

        (firstClosesFirst ? first : second).reset();
        (firstClosesFirst ? second : first).reset();

        // Every addition, no deleted record.
        const auto bytes = readBytes (looker->defaultFile());
        // Whichever page closed first, the later close must keep the earlier one's addition and
        // must not bring 'Old 1' back.
        ASSERT_EQ (LibraryFile::read (bytes.data(), bytes.size()).kind, LibraryFile::Kind::sound);
        auto held = Records();
        // Records sit at 4096-byte steps after the 13-byte start; the loop stops before the
        // 13-byte end.
        for (size_t i = 13; i + 4096 + 13 <= bytes.size(); i += 4096)
            held.emplace_back (bytes.begin() + (std::ptrdiff_t) i, bytes.begin() + (std::ptrdiff_t) (i + 4096));
        auto expected = Records { oldRecords[0], oldRecords[2], added, addedElsewhere };
        // Both sides are sorted because the merge sets no order.
        std::sort (held.begin(), held.end());
        std::sort (expected.begin(), expected.end());
        EXPECT_EQ (PageRig::ids (held), PageRig::ids (expected));

        // The page that only looked closes last and leaves the file as it is.
        const auto past = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
        ASSERT_TRUE (looker->defaultFile().setLastModificationTime (past));
        const auto time = looker->defaultFile().getLastModificationTime();
        const auto file = looker->defaultFile();
        looker.reset();
        EXPECT_EQ (readBytes (file), bytes);
        EXPECT_EQ (file.getLastModificationTime(), time);
    }
}

// A SAVE onto the default file is one more write of it: merged as the close merges, so that
// nothing this instance deletes or renames afterwards comes back and nothing another instance
// added is lost.
TEST (LibraryPageLifecycle, ASaveOntoTheDefaultFileIsMergedAndLaterMergesStartFromIt)
{
    const auto mine = CommandRig::image (72, "Mine");
    const auto theirs = CommandRig::image (73, "Theirs");

    // The default file's records, in any order.
    const auto heldInFile = [] (const juce::File& file)
    {
        const auto bytes = readBytes (file);
        EXPECT_EQ (LibraryFile::read (bytes.data(), bytes.size()).kind, LibraryFile::Kind::sound);
        Records held;
        for (size_t i = 13; i + 4096 + 13 <= bytes.size(); i += 4096)
            held.emplace_back (bytes.begin() + (std::ptrdiff_t) i, bytes.begin() + (std::ptrdiff_t) (i + 4096));
        return held;
    };
    const auto sortedIds = [] (Records records)
    {
        std::sort (records.begin(), records.end());
        return PageRig::ids (records);
    };
    // ADD_FAILURE records the miss but returns row 0 so the caller can continue.
    const auto rowOf = [] (PageRig& rig, const juce::String& name)
    {
        const auto library = rig.library();
        for (size_t i = 0; i < library.size(); ++i)
            if (PageRig::nameOf (library[i]) == name)
                return (int) i;
        ADD_FAILURE() << "no record " << name;
        return 0;
    };
    const auto deleteMine = [&] (PageRig& rig)
    {
        rig.clickRow (rowOf (rig, "Mine"));
        rig.press (LibClass::remove);
        rig.answerOk();
    };
    // Choosing the default file itself as the target makes the save one more write of that file.
    const auto saveOntoDefault = [] (PageRig& rig)
    {
        rig.press (LibClass::save);
        ASSERT_EQ (rig.ui.openFileDialogs(), 1u);
        rig.ui.chooseFile (rig.defaultFile());
        // The question is streamed into the message so an unexpected dialog shows its text.
        EXPECT_FALSE (rig.asking()) << rig.question();
        EXPECT_FALSE (rig.list().modified);
    };

    // What follows the save: the first page deletes or renames Mine, another instance opened after
    // the save deletes Mine, or another instance added Theirs and closed before the save.
    enum class Then { deleteMine, renameMine, otherDeletesMine, otherAddedBefore };
    struct Case
    {
        const char* name;
        Then then;
        bool otherClosesFirst;
    };
    const Case cases[] = {
        { "delete after the save", Then::deleteMine, false },
        { "rename after the save", Then::renameMine, false },
        { "another instance deletes after the save, it closes last", Then::otherDeletesMine, false },
        { "another instance deletes after the save, it closes first", Then::otherDeletesMine, true },
        { "another instance added and closed before the save", Then::otherAddedBefore, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto first = std::make_unique<PageRig> (oldRecords);
        std::unique_ptr<PageRig> other;

        // other closes before first saves, so Theirs is already in the default file when the save
        // merges.
        if (c.then == Then::otherAddedBefore)
        {
            other = std::make_unique<PageRig> (PageRig::SharedFile {});
            other->setEditBuffer (theirs);
            other->addCurrent();
            other.reset();
        }

        first->setEditBuffer (mine);
        first->addCurrent();
        const auto added = first->library().back();
        saveOntoDefault (*first);
        // An ASSERT that failed inside saveOntoDefault left only the lambda; HasFatalFailure stops
        // the case here.
        ASSERT_FALSE (HasFatalFailure());

        // What was written is the page's library, with what others added.
        auto expected = oldRecords;
        expected.push_back (added);
        // Theirs reaches the page's own library through the save's merge, as its last record.
        if (c.then == Then::otherAddedBefore)
            expected.push_back (first->library().back());
        EXPECT_EQ (sortedIds (first->library()), sortedIds (expected));
        EXPECT_EQ (sortedIds (heldInFile (first->defaultFile())), sortedIds (expected));
        if (c.then == Then::otherAddedBefore)
        {
            EXPECT_EQ (PageRig::nameOf (first->library().back()), "Theirs");
        }

        Bytes renamed;
        switch (c.then)
        {
            case Then::deleteMine:
                deleteMine (*first);
                // expected follows what the page changed after its save; the close must not bring
                // Mine back.
                expected.erase (std::find (expected.begin(), expected.end(), added));
                break;
            case Then::renameMine:
                first->clickRow (rowOf (*first, "Mine"));
                first->press (LibClass::rename);
                first->page->dialog->editor->setText ("Renamed");
                first->answerOk();
                renamed = first->library()[(size_t) rowOf (*first, "Renamed")];
                // The renamed record takes Mine's place; the close must not restore the old name
                // beside it.
                std::replace (expected.begin(), expected.end(), added, renamed);
                break;
            case Then::otherDeletesMine:
                // Opened after the save, the other page reads Mine from the default file and
                // deletes it there.
                other = std::make_unique<PageRig> (PageRig::SharedFile {});
                ASSERT_EQ (sortedIds (other->library()), sortedIds (expected));
                deleteMine (*other);
                expected.erase (std::find (expected.begin(), expected.end(), added));
                break;
            case Then::otherAddedBefore:
                break;
        }

        const auto file = first->defaultFile();
        // otherClosesFirst decides whether first's close or other's close writes last.
        if (c.otherClosesFirst)
            other.reset();
        first.reset();
        other.reset();

        EXPECT_EQ (sortedIds (heldInFile (file)), sortedIds (expected));
        file.deleteFile();
    }
}

// Two pages refused in one second (two instances of one process): each names its own kept file,
// and that is the file that then holds its library.
TEST (LibraryPageLifecycle, TwoRefusalsInOneSecondNameTheFilesTheyWrite)
{
    // Changing the first byte makes the file fail the library check, so each page refuses it.
    auto notLibrary = libraryFileOf (oldRecords);
    notLibrary[0] = 'Q';

    // first writes the refused file; second and third read the same one.
    auto first = std::make_unique<PageRig> (notLibrary, false, nullptr);
    auto second = std::make_unique<PageRig> (PageRig::SharedFile {});
    auto third = std::make_unique<PageRig> (PageRig::SharedFile {});
    std::vector<PageRig*> pages { first.get(), second.get(), third.get() };

    juce::StringArray named;
    std::vector<Bytes> sessions;
    for (size_t i = 0; i < pages.size(); ++i)
    {
        auto& rig = *pages[i];
        // Each page states its kept file when built, and the three names must differ.
        const auto kept = rig.list().keptLibraryFile();
        ASSERT_TRUE (rig.asking());
        EXPECT_EQ (rig.question(), LibClass::refusedDefaultText (FileRead::notLibrary, rig.defaultFile(), kept));
        EXPECT_FALSE (named.contains (kept.getFullPathName())) << kept.getFileName();
        named.add (kept.getFullPathName());
        rig.answerNo();
        // Each page adds its own session record so each kept file can be told apart.
        rig.setEditBuffer (CommandRig::image (90 + (int) i, "Session " + juce::String ((int) i)));
        rig.addCurrent();
        sessions.push_back (rig.library().back());
    }

    // Closed out of order; each page still writes to the name it stated.
    first.reset();
    third.reset();
    second.reset();
    for (size_t i = 0; i < pages.size(); ++i)
    {
        const juce::File kept (named[(int) i]);
        EXPECT_EQ (readBytes (kept), libraryFileOf ({ sessions[i] })) << kept.getFileName();
        kept.deleteFile();
    }

    // A page that kept nothing gives its name back; a file put there since is not named again.
    auto rig = std::make_unique<PageRig> (PageRig::SharedFile {});
    const auto kept = rig->list().keptLibraryFile();
    rig.reset();
    // The page added nothing, so its close wrote no kept file and the name stays free.
    EXPECT_FALSE (kept.exists());
    // With a file now at that name, the next page must state another name and leave this file's
    // bytes alone.
    writeBytes (kept, { 1, 2, 3 });
    auto next = std::make_unique<PageRig> (PageRig::SharedFile {});
    EXPECT_NE (next->list().keptLibraryFile(), kept);
    EXPECT_FALSE (next->list().keptLibraryFile().exists());
    next.reset();
    EXPECT_EQ (readBytes (kept), (Bytes { 1, 2, 3 }));
}

// A file put at a page's stated name before it closes: its library goes to a name free on disk
// that no other open page has stated, and the page says which.
TEST (LibraryPageLifecycle, AKeptNameTakenBeforeTheCloseMovesToOneNoOtherPageStated)
{
    auto notLibrary = libraryFileOf (oldRecords);
    notLibrary[0] = 'Q';
    // late and open each state a kept name; a file is then put at late's name before late writes.
    auto late = std::make_unique<PageRig> (notLibrary, false, nullptr);
    auto open = std::make_unique<PageRig> (PageRig::SharedFile {});
    const auto lateName = late->list().keptLibraryFile(), openName = open->list().keptLibraryFile();
    late->answerNo();
    late->setEditBuffer (CommandRig::image (95, "Late"));
    late->addCurrent();
    const auto lateLibrary = libraryFileOf ({ late->library().back() });
    writeBytes (lateName, { 4, 5, 6 });
    // The write must choose a name free on disk and unlike open's stated name, store the library
    // there, and report the name in the engine's file status.
    late->list().Save_Default_Library_File();
    const auto written = late->list().keptLibraryFile();
    EXPECT_NE (written, lateName);
    EXPECT_NE (written, openName);
    EXPECT_EQ (readBytes (written), lateLibrary);
    EXPECT_EQ (readBytes (lateName), (Bytes { 4, 5, 6 }));
    {
        const juce::ScopedLock sl (late->engine().engineLock);
        EXPECT_EQ (late->engine().fileStatusText, "This session's library was saved as " + written.getFileName());
    }
    late.reset();
    open.reset();
    EXPECT_FALSE (openName.exists()) << "the open page kept nothing";
}

TEST (LibraryPageLifecycle, ARefusedDefaultFileIsToldOnThePageAndTheSessionsLibraryKeptBesideIt)
{
    const auto sound = libraryFileOf (oldRecords);
    auto notLibrary = sound;
    notLibrary[0] = 'Q';
    // Reads fail only for the default file, so the kept file beside it can still be written and
    // read back.
    const auto fails = [] (const juce::File& f) { return f.getFileName() == "default_Lib.ride5_lib"; };

    struct Case
    {
        const char* name;
        Bytes bytes;
        bool overCap;
        std::function<bool (const juce::File&)> readFails;
        FileRead read;
        const char* says;
    };
    const Case cases[] = {
        { "unreadable", sound, false, fails, FileRead::unreadable, "default_Lib.ride5_lib cannot be read." },
        { "not a library", notLibrary, false, nullptr, FileRead::notLibrary, "default_Lib.ride5_lib is not a library file." },
        { "too large", { 1 }, true, nullptr, FileRead::tooLarge, "default_Lib.ride5_lib is too large to be a library." },
    };

    for (const auto& c : cases)
    {
        for (bool changed : { false, true })
        {
            SCOPED_TRACE (juce::String (c.name) + (changed ? ", changed" : ", unchanged"));
            auto rig = std::make_unique<PageRig> (c.bytes, c.overCap, c.readFails);
            const auto file = rig->defaultFile();
            // Taken before the close to show the refused file is not written.
            const auto size = file.getSize();
            // The kept name is stated at build time, but the file is made only when the session
            // changes the library.
            const auto kept = rig->list().keptLibraryFile();
            ASSERT_NE (kept, juce::File());
            EXPECT_FALSE (kept.exists());

            // The page opens on a message: the file is left alone, and where the library will go.
            ASSERT_TRUE (rig->asking());
            EXPECT_EQ (rig->question(), LibClass::refusedDefaultText (c.read, file, kept));
            EXPECT_TRUE (rig->question().startsWith (c.says)) << rig->question();
            EXPECT_TRUE (rig->question().endsWith (" It is left untouched; this session's library will be saved as "
                                                   + kept.getFileName() + "."));
            EXPECT_EQ (rig->captions(), "-/-/OK");
            EXPECT_TRUE (rig->library().empty());
            rig->answerNo();
            EXPECT_FALSE (rig->asking());

            Bytes added;
            if (changed)
            {
                rig->setEditBuffer (CommandRig::image (80, "Session"));
                rig->addCurrent();
                added = rig->library().back();
            }
            rig.reset();

            EXPECT_EQ (file.getSize(), size);
            // The over-cap file is zero-filled past its one byte, so only its size is compared.
            if (! c.overCap)
            {
                EXPECT_EQ (readBytes (file), c.bytes);
            }
            // The kept file exists only when the session added a record, and then holds exactly
            // that record.
            EXPECT_EQ (kept.existsAsFile(), changed);
            if (changed)
            {
                EXPECT_EQ (readBytes (kept), libraryFileOf ({ added }));
            }
            kept.deleteFile();
            file.deleteFile();
        }
    }
}

TEST (LibraryPageEdit, AnAnswerAfterTheLibraryWasReplacedOrClearedChangesNoRecord)
{
    // Each of clearing and replacing runs with each of the delete and rename questions.
    for (bool clearing : { false, true })
    {
        for (int question : { LibClass::msgDelete, LibClass::msgRename })
        {
            SCOPED_TRACE (juce::String (clearing ? "cleared" : "replaced") + (question == LibClass::msgDelete ? ", delete" : ", rename"));
            PageRig rig;
            rig.setLibrary (oldRecords);

            // The save before clearing or replacing waits in its dialog, which leaves the page usable.
            if (clearing)
            {
                // YES opens the save dialog; clearing waits for the chosen file.
                rig.press (LibClass::clearAll);
                rig.answerOk();
            }
            else
            {
                // A bank load into the full library, NO to appending and YES to saving open the
                // save dialog before the replacement.
                rig.load (LibClass::itemFirstBank + 16);
                ASSERT_EQ (rig.question(), "Append Programs?");
                rig.answerNo();
                ASSERT_EQ (rig.question(), "Save the Current Library?");
                rig.answerOk();
            }
            ASSERT_EQ (rig.ui.openFileDialogs(), 1u);

            // The page still takes clicks while the save dialog waits, so a question can open over
            // it.
            rig.clickRow (1);
            rig.press (question == LibClass::msgDelete ? LibClass::remove : LibClass::rename);
            ASSERT_EQ (rig.page->dialog->messageId, question);
            if (question == LibClass::msgRename)
                rig.page->dialog->editor->setText ("Renamed");

            rig.ui.chooseFile (tempFile ("saved.ride5_lib"));
            // The save finishes through the message loop, which pumpUntil runs until the file
            // dialog is gone.
            ASSERT_TRUE (pumpUntil ([&] { return rig.ui.openFileDialogs() == 0; }));
            ASSERT_NE (rig.libraryIds(), PageRig::ids (oldRecords)) << "the save went on";
            const auto before = rig.library();
            ASSERT_TRUE (rig.asking()) << "the question is still open";

            // The answer refers to a library that has since changed, so it changes no record and
            // the stale text is shown instead.
            rig.answerOk();
            EXPECT_EQ (rig.library(), before);
            EXPECT_EQ (rig.question(), LibClass::staleAnswerText (question));
            // The saved file holds the library as it was before the clearing or the replacement.
            EXPECT_EQ (readBytes (tempFile ("saved.ride5_lib")), libraryFileOf (oldRecords));
        }
    }

    // Without such a change in between, the answer acts as before.
    PageRig rig;
    rig.setLibrary (oldRecords);
    rig.clickRow (1);
    rig.press (LibClass::remove);
    rig.answerOk();
    EXPECT_EQ (rig.libraryIds(), PageRig::ids (Records { oldRecords[0], oldRecords[2] }));
    EXPECT_FALSE (rig.asking());
}

TEST (LibraryPageEdit, StaleAnswerTexts)
{
    EXPECT_EQ (LibClass::staleAnswerText (LibClass::msgDelete), "The library changed while the question was open; nothing was deleted.");
    EXPECT_EQ (LibClass::staleAnswerText (LibClass::msgRename), "The library changed while the question was open; nothing was renamed.");
}
