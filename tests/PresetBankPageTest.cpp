// The PRESET BANK page: its buttons, LOAD and SAVE with their files, RENAME and the
// set-current dialog.

#include "engine/Bank_Program.h"
#include "engine/DUV_Program.h"
#include "engine/GuiEvent.h"
#include "engine/StateChunk.h"
#include "kit/LCD_Comp.h"
#include "kit/LibBut.h"
#include "kit/TextInputCont.h"
#include "library/FileMan.h"
#include "library/Plugin_File.h"
#include "library/TextSetCurCont.h"
#include "main/EditorPanel.h"
#include "main/GroupClass.h"
#include "main/MainComp.h"
#include "plugin/PluginEditor.h"
#include "engine/CategoryNames.h"
#include "tests/support/GuiRig.h"
#include "tests/support/PresetBankRig.h"
#include "tests/support/ProgramImages.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace vemora::test;

namespace
{
using Data = juce::Array<juce::uint8>;

// Copies the bytes StateChunk::addHeader writes for text out of the MemoryBlock into a byte array,
// so they can be concatenated with images.
Data header (const juce::String& text)
{
    juce::MemoryBlock block;
    StateChunk::addHeader (text, block);
    return Data (static_cast<const juce::uint8*> (block.getData()), (int) block.getSize());
}

// A preset chunk as these tests build it: the patch header followed directly by one program image,
// with nothing after it.
Data programChunk (const Data& image) { return concat ({ header (StateChunk::Header_Patch()), image }); }

// A bank chunk whose slot s holds the image of seed + s, with its own current image and index.
Data bankChunk (std::uint32_t seed, int index = 7)
{
    // Layout: the bank header, then 128 slot images in slot order, then one current image, then a
    // single index byte.
    Data all = header (StateChunk::Header_Bank());
    for (int s = 0; s < 128; ++s)
        all.addArray (randomImage (seed + (std::uint32_t) s));
    // The current image uses a seed that no slot uses, so a test can tell whether a load took it
    // or a slot's image.
    all.addArray (randomImage (seed + 500));
    // The index is cast to one byte; the load tests check that neither this image nor this index
    // reaches the edit buffer or the current preset.
    all.add ((juce::uint8) index);
    return all;
}

// Concatenates n program dumps of consecutive seeds; dump i gets i % 16 as its last argument, so
// it cycles from 0 to 15.
Data dumps (int n, std::uint32_t seed)
{
    Data all;
    // The slices below treat each dump as 4695 bytes, e.g. dump 41 starts at byte 41 * 4695.
    for (int i = 0; i < n; ++i)
        all.addArray (programDump (randomImage (seed + (std::uint32_t) i), 3, i % 16));
    return all;
}

// Copies length bytes from start; there is no bounds check, so start + length must stay within d.
Data slice (const Data& d, int start, int length) { return Data (d.getRawDataPointer() + start, length); }

// The image with another name (16 characters, then spaces) and category.
Data withName (Data image, const juce::String& name, int category)
{
    // Builds a throwaway image that carries the wanted name and category, so only its name and
    // category bytes are used.
    const auto named = namedImage (0, name, category);
    // Copies every byte from nameOffset through categoryOffset inclusive, leaving the rest of
    // image as it was.
    for (int i = DUV_Program::nameOffset; i <= DUV_Program::categoryOffset; ++i)
        image.set (i, named[i]);
    return image;
}

// Takes and so drains the engine's pending GUI events, so a later call sees only events raised
// after this one.
bool showsProgram (PresetBankRig& rig) { return rig.engine().takeGuiEvents().contains (GuiEvent::showProgram); }

bool visible (Plugin_Bank& page, int index) { return page.button (index)->isVisible(); }

juce::String editorText (TextInputCont& dialog) { return dialog.editor->getText(); }
} // namespace

//==============================================================================
TEST (PresetBankPage, ButtonsHintsAndLayout)
{
    PresetBankRig rig;
    auto& page = *rig.page;

    // Expected caption, id, hint, visibility and bounds for each page button, in the order of
    // page.buttons; an empty rectangle means the bounds are not checked, as for the hidden APPLY.
    struct Row { const char* caption; int id; const char* hint; bool shown; juce::Rectangle<int> bounds; };
    const Row rows[] = {
        { "LOAD", 1211, "Load Preset or preset bank from files.", true, { 880, 10, 100, 34 } },
        { "SAVE", 1209, "Save the current preset or preset bank.", true, { 880, 50, 100, 34 } },
        { "APPLY", 1206, "Apply the current preset from the preset bank.", false, {} },
        { "RENAME", 1203, "Rename the current preset.", false, { 880, 398, 100, 34 } },
        { "SET CURRENT", 1316, "Import current preset to the preset bank.", true, { 880, 358, 100, 34 } },
        { "DONE", 1201, "", true, { 880, 488, 100, 34 } },
    };
    // ASSERT ends the test if the count differs, so the loop below never indexes past either
    // array.
    ASSERT_EQ (page.buttons.size(), 6);
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE (rows[i].caption);
        auto& b = *page.button (i);
        EXPECT_EQ (b.label, rows[i].caption);
        EXPECT_EQ (b.id, rows[i].id);
        EXPECT_EQ (b.hint, rows[i].hint);
        EXPECT_EQ (b.isVisible(), rows[i].shown);
        if (! rows[i].bounds.isEmpty())
        {
            EXPECT_EQ (b.getBounds(), rows[i].bounds);
        }
    }
    EXPECT_EQ (page.hintLabel->getBounds(), juce::Rectangle<int> (400, 498, 400, 24));
    EXPECT_EQ (page.list->getBounds(), juce::Rectangle<int> (20, 10, 334, 510));

    // RENAME shows once a slot is selected; APPLY never.
    clickAt (*page.list, { 50.0f, 50.0f });
    EXPECT_TRUE (visible (page, Plugin_Bank::renameIndex));
    EXPECT_FALSE (visible (page, Plugin_Bank::applyIndex));

    // Entering a button puts its hint in the hint label, and leaving clears the label back to
    // empty.
    page.LibBut_Enter (page.button (0), 1211);
    EXPECT_EQ (page.hintLabel->getText(), "Load Preset or preset bank from files.");
    page.LibBut_Exit (page.button (0), 1211);
    EXPECT_EQ (page.hintLabel->getText(), "");

    // Samples one column of pixels near the top of the page: rows 4 and 5 must be one colour and
    // rows 3 and 6 another.
    const auto image = renderComponent (page);
    EXPECT_EQ (pixelAt (image, 600, 3), juce::Colour (0xFF373535));
    EXPECT_EQ (pixelAt (image, 600, 4), juce::Colour (0xFF0A0A0A));
    EXPECT_EQ (pixelAt (image, 600, 5), juce::Colour (0xFF0A0A0A));
    EXPECT_EQ (pixelAt (image, 600, 6), juce::Colour (0xFF373535));
}

TEST (PresetBankPage, DoneAndADoubleClickAnswerAsDone)
{
    PresetBankRig rig;
    auto& page = *rig.page;

    // Another button with a page id does nothing.
    LibBut stranger ("DONE", Plugin_Bank::idDone);
    // The page reacts only to its own DONE button: a different LibBut with the same id leaves
    // actionCode at 0, so the sender matters, not just the id.
    page.LibBut_Clicked (&stranger, Plugin_Bank::idDone);
    EXPECT_EQ (page.actionCode, 0);

    // Records every click id the DONE button reports to its listeners, to show that a double click
    // in the list goes through the DONE button itself.
    struct Listener : LibButListener
    {
        void LibBut_Clicked (LibBut*, int id) override { ids.add (id); }
        void LibBut_Enter (LibBut*, int) override {}
        void LibBut_Exit (LibBut*, int) override {}
        juce::Array<int> ids;
    } other;
    page.button (Plugin_Bank::doneIndex)->addListener (&other);

    // A double click on a list row sets actionCode to 1113 and notifies DONE's listeners with
    // 1201, just as a real click on DONE does below.
    page.list->mouseDoubleClick (mouseEvent (*page.list, { 50.0f, 50.0f }));
    EXPECT_EQ (page.actionCode, 1113);
    EXPECT_EQ (other.ids, juce::Array<int> ({ 1201 }));

    // Resetting first makes the second check prove that the click sets the code again.
    page.actionCode = 0;
    clickAt (*page.button (Plugin_Bank::doneIndex), { 5.0f, 5.0f });
    EXPECT_EQ (page.actionCode, 1113);
    EXPECT_EQ (other.ids, juce::Array<int> ({ 1201, 1201 }));
    // Removing the listener before other goes out of scope keeps the button from holding a
    // dangling pointer.
    page.button (Plugin_Bank::doneIndex)->removeListener (&other);
}

//==============================================================================
TEST (PresetBankPageLoad, TheMenu)
{
    PresetBankRig rig;
    // A menu result of 0 stands for a dismissed menu, as in juce::PopupMenu, so the menu is only
    // recorded and no file dialog follows.
    ASSERT_TRUE (rig.menuChoice (Plugin_Bank::loadIndex, 0));
    const auto& menu = rig.ui.menus().back();
    EXPECT_EQ (menu.target.getComponent(), rig.page->button (Plugin_Bank::loadIndex));

    // Three fixed entries and a separator come first, then ids 100 to 131, one per synth bank,
    // with a separator before banks 0 and 16. For example, bank 16 adds " | --- | 116 Load From "
    // and its bank name.
    juce::String expected = "11 Load Single Preset File | 10 Load Preset Bank File | --- | 14 Load Program Bank from File";
    for (int bank = 0; bank < 32; ++bank)
        expected << (bank % 16 == 0 ? " | ---" : "") << " | " << (100 + bank) << " Load From " << MidiCntrState::BankName (bank, true, false);
    EXPECT_EQ (ScriptedUi::layoutOf (menu.entries), expected);
    EXPECT_TRUE (rig.ui.fileDialogs().empty()) << "dismissed: nothing";
}

TEST (PresetBankPageLoad, APresetFileGoesIntoTheCurrentSlotAndTheEditBuffer)
{
    PresetBankRig rig;
    // Slot 9 is current, so the loaded preset must land there and in the edit buffer and nowhere
    // else.
    rig.setCurrentPreset (9);
    const auto before = rig.allSlots();
    const auto image = namedImage (42, "From File", 3);
    const auto file = fileWith (programChunk (image), "preset", ".fxp");

    // Id 11 chooses the single-preset entry, and the rig answers the file dialog with file.
    ASSERT_TRUE (rig.load (11, file));
    EXPECT_EQ (rig.ui.fileDialogs().back().title, "Load FX Preset");
    EXPECT_EQ (rig.ui.fileDialogs().back().patterns, "*.fxp");
    EXPECT_FALSE (rig.ui.fileDialogs().back().isSave());
    EXPECT_EQ (rig.slot (9), image);
    EXPECT_EQ (rig.editBuffer(), image);
    EXPECT_EQ (rig.currentPreset(), 9);
    // Spot-checks the neighbours of slot 9 and both ends of the bank; each 4096-byte stretch of
    // allSlots is one slot.
    for (int s : { 0, 8, 10, 127 })
        EXPECT_EQ (slice (rig.allSlots(), s * 4096, 4096), slice (before, s * 4096, 4096)) << s;
    EXPECT_EQ (rig.message(), "");
}

TEST (PresetBankPageLoad, ABankFileReplacesTheSlotsAndTheCurrentProgramButNotItsIndex)
{
    PresetBankRig rig;
    rig.setCurrentPreset (30);
    const auto edit = namedImage (77, "Being Edited");
    // The edit buffer differs from everything in the file, so the test can show that the load
    // overwrites it.
    rig.setEditBuffer (edit);
    const auto file = fileWith (bankChunk (1000, 5), "bank", ".fxb");

    ASSERT_TRUE (rig.load (10, file));
    EXPECT_EQ (rig.ui.fileDialogs().back().title, "Load FX Preset Bank");
    EXPECT_EQ (rig.ui.fileDialogs().back().patterns, "*.fxb");
    for (int s = 0; s < 128; ++s)
        ASSERT_EQ (rig.slot (s), randomImage (1000 + (std::uint32_t) s)) << s;
    EXPECT_EQ (rig.allSlots().size(), 128 * 4096);
    EXPECT_NE (rig.editBuffer(), edit);
    // Slot 30's new program is seed 1030, not the file's current image (seed 1500). The current
    // index stays 30 rather than the file's 5.
    EXPECT_EQ (rig.editBuffer(), randomImage (1030)) << "the current slot's new program, not the file's current image";
    EXPECT_EQ (rig.currentPreset(), 30) << "nor its index";
    EXPECT_EQ (rig.message(), "");

    // A file that carries a place (bank, program, volume) brings presets, not the synthesizer's
    // state: the place and the volume stay.
    rig.engine().PROGRAM_MESSAGE (6, 2, false);
    rig.engine().volume = 64;
    // The bank chunk followed by three extra bytes; the load accepts it but leaves the bank,
    // program and volume as they were.
    const auto placed = fileWith (concat ({ bankChunk (2000, 9), Data ({ 20, 4, 73 }) }), "placed", ".fxb");
    ASSERT_TRUE (rig.load (10, placed));
    EXPECT_EQ (rig.slot (0), randomImage (2000));
    EXPECT_EQ (rig.currentPreset(), 30);
    EXPECT_EQ (rig.engine().currentBank, 6);
    EXPECT_EQ (rig.engine().currentProgram, 2);
    EXPECT_EQ (rig.engine().volume, 64);
    EXPECT_EQ (rig.message(), "");
}

TEST (PresetBankPageLoad, RefusedFilesChangeNothingAndAreNamed)
{
    const auto goodPreset = programChunk (randomImage (5));
    const auto goodBank = bankChunk (300);

    // Each case names a file maker, the LOAD entry id that opens the file, and the phrase the
    // message must contain.
    struct Case
    {
        const char* what;
        int id;
        std::function<juce::File()> make;
        const char* says;   // empty: nothing is said
    };
    // Returns a maker lambda, so the file is created only when its case runs inside the loop.
    auto withBytes = [] (Data bytes, const char* extension) { return [bytes, extension] { return fileWith (bytes, "refused", extension); }; };
    // Writes a one-byte file, then extends it to 3'000'000'000 bytes. That is more than a signed
    // 32-bit int can hold, so the page must refuse the file rather than size it wrongly.
    auto huge = [] (const char* extension)
    {
        return [extension]
        {
            auto file = fileWith (Data ({ (juce::uint8) 0 }), "huge", extension);
            std::filesystem::resize_file (file.getFullPathName().toStdString(), 3'000'000'000ull); // sparse
            return file;
        };
    };
    // The short and long cases differ from a valid file by a single byte each. Adding two or four
    // bytes after a bank is refused, while the earlier test accepted exactly three.
    const Case cases[] = {
        { "short preset", 11, withBytes (slice (goodPreset, 0, 4123), ".fxp"), "is not a preset file of this plug-in" },
        { "long preset", 11, withBytes (concat ({ goodPreset, Data ({ (juce::uint8) 0 }) }), ".fxp"), "is not a preset file of this plug-in" },
        { "a bank chunk as a preset", 11, withBytes (goodBank, ".fxp"), "is not a preset file of this plug-in" },
        { "foreign preset header", 11, withBytes (concat ({ header ("vazoOtherSettingsVersion1000"), randomImage (6) }), ".fxp"),
          "is not a preset file of this plug-in" },
        { "huge preset", 11, huge (".fxp"), "is not a preset file of this plug-in" },
        { "unreadable preset", 11, withBytes (goodPreset, ".fxp"), "cannot be read" },
        { "short bank", 10, withBytes (slice (goodBank, 0, goodBank.size() - 1), ".fxb"), "is not a preset bank file of this plug-in" },
        { "long bank", 10, withBytes (concat ({ goodBank, Data ({ (juce::uint8) 0 }) }), ".fxb"), "is not a preset bank file of this plug-in" },
        { "bank with its place, short", 10, withBytes (concat ({ goodBank, Data ({ 1, 2 }) }), ".fxb"), "is not a preset bank file of this plug-in" },
        { "bank with its place, long", 10, withBytes (concat ({ goodBank, Data ({ 1, 2, 3, 4 }) }), ".fxb"), "is not a preset bank file of this plug-in" },
        { "foreign bank header", 10, withBytes (concat ({ header ("vazoVemoraBnak"), slice (goodBank, 14, goodBank.size() - 14) }), ".fxb"),
          "is not a preset bank file of this plug-in" },
        { "huge bank", 10, huge (".fxb"), "is not a preset bank file of this plug-in" },
        { "unreadable bank", 10, withBytes (goodBank, ".fxb"), "cannot be read" },
        { "missing", 10, [] { return ScopedTempHome::current().getChildFile ("gone.fxb"); }, "" },
        { "a folder", 11, [] { auto f = ScopedTempHome::current().getChildFile (uniqueName ("folder") + ".fxp"); f.createDirectory(); return f; }, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // In the "cannot be read" cases the rig gets a predicate that is true for .fxp and .fxb
        // files. Those cases use valid bytes, so the phrase checked comes from that predicate's
        // effect, not from parsing.
        const bool unreadable = juce::String (c.says) == "cannot be read";
        PresetBankRig rig ([unreadable] (const juce::File& f) { return unreadable && f.getFileExtension().startsWith (".fx"); });
        rig.setCurrentPreset (4);
        const auto slots = rig.allSlots();
        const auto edit = rig.editBuffer();
        const auto file = c.make();

        // The ASSERT only requires that the load steps ran. The refusal is checked by the
        // unchanged slots, edit buffer and current preset below.
        ASSERT_TRUE (rig.load (c.id, file));
        EXPECT_EQ (rig.allSlots(), slots);
        EXPECT_EQ (rig.editBuffer(), edit);
        EXPECT_EQ (rig.currentPreset(), 4);
        // A missing file or a folder is refused without a message; every other case must quote the
        // file name and give the reason.
        if (juce::String (c.says).isEmpty())
        {
            EXPECT_EQ (rig.message(), "");
        }
        else
        {
            EXPECT_TRUE (rig.message().contains ("\"" + file.getFileName() + "\"")) << rig.message();
            EXPECT_TRUE (rig.message().contains (c.says)) << rig.message();
        }
    }
}

TEST (PresetBankPageLoad, ProgramBankFiles)
{
    struct Case
    {
        const char* what;
        Data file;
        int changed;        // slots 0 to changed - 1 take the file's programs
        int keptSlot;       // -1, or a slot within them that keeps what it held
        bool told;
    };
    // One valid dump with one byte changed, used below wherever a foreign frame is needed.
    auto foreignFrame = dumps (1, 90);
    foreignFrame.set (1, 0x7E); // another maker's header in a frame of the same size
    // A foreign frame still takes a position, so later dumps keep their slot numbers. In "99
    // dumps, one foreign", frame 40 is foreign and slots 41 to 98 still hold seeds 2041 to 2098.
    // The 130 dumps fill only 128 slots, and the message tells of it.
    const Case cases[] = {
        { "3 dumps", dumps (3, 2000), 3, -1, false },
        { "99 dumps, one foreign", concat ({ dumps (40, 2000), foreignFrame, slice (dumps (99, 2000), 41 * 4695, 58 * 4695) }), 99, 40, false },
        { "130 dumps", dumps (130, 2000), 128, -1, true },
        { "a foreign frame among them", concat ({ dumps (1, 2000), foreignFrame, slice (dumps (3, 2000), 2 * 4695, 4695) }), 3, 1, false },
        { "no program", Data ({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 }), 0, -1, true },
        { "foreign frames only", concat ({ foreignFrame, foreignFrame }), 0, -1, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PresetBankRig rig;
        rig.setCurrentPreset (2);
        const auto edit = rig.editBuffer();
        const auto before = rig.allSlots();
        const auto file = fileWith (c.file, "programs", ".syx");

        ASSERT_TRUE (rig.load (14, file));
        EXPECT_EQ (rig.ui.fileDialogs().back().title, "Load RIDE 5 Program Bank");
        for (int s = 0; s < 128; ++s)
        {
            // A slot takes the file's program when its position is below changed and is not the
            // foreign one. For example, with 99 dumps slot 40 keeps its old bytes and slot 41
            // holds seed 2041.
            const bool fromFile = s < c.changed && s != c.keptSlot;
            ASSERT_EQ (rig.slot (s), fromFile ? randomImage (2000 + (std::uint32_t) s) : slice (before, s * 4096, 4096)) << s;
        }
        EXPECT_EQ (rig.allSlots().size(), 128 * 4096);
        // Slot 2 is current, so the edit buffer follows only when position 2 was filled from the
        // file. In "a foreign frame among them" it was, because position 1 is the foreign frame.
        const bool currentReplaced = 2 < c.changed && 2 != c.keptSlot;
        EXPECT_EQ (rig.editBuffer(), currentReplaced ? randomImage (2002) : edit);
        EXPECT_EQ (rig.currentPreset(), 2);
        // The file name appears in the message only for the cases with too many programs or none
        // usable.
        EXPECT_EQ (rig.message().contains (file.getFileName()), c.told) << rig.message();
    }
}

TEST (PresetBankPageLoad, LoadFromASynthBankFillsTheFirstSixteenSlots)
{
    PresetBankRig rig;
    rig.setCurrentPreset (20);
    const auto edit = rig.editBuffer();
    const auto before = rig.allSlots();

    // Ids 100 to 131 each load synth bank id - 100.
    for (int id = 100; id <= 131; ++id)
    {
        SCOPED_TRACE (id);
        Data bank;
        {
            // Reads the bank's 16 programs under engineLock, the lock these tests take whenever
            // they read engine state from the test thread.
            const juce::ScopedLock sl (rig.engine().engineLock);
            for (int p = 0; p < 16; ++p)
            {
                const auto block = rig.engine().synthBanks[id - 100]->GetDataM (p);
                bank.addArray (static_cast<const juce::uint8*> (block.getData()), (int) block.getSize());
            }
        }
        ASSERT_TRUE (rig.load (id));
        const auto slots = rig.allSlots();
        // Only the first 16 slots change, each to the bank's program. Slots 16 to 127, the edit
        // buffer and the current preset stay.
        ASSERT_EQ (slice (slots, 0, 16 * 4096), bank);
        ASSERT_EQ (slice (slots, 16 * 4096, 112 * 4096), slice (before, 16 * 4096, 112 * 4096));
        ASSERT_EQ (rig.editBuffer(), edit);
        ASSERT_EQ (rig.currentPreset(), 20);
    }
    // These loads read from the engine's banks, so no file dialog is ever opened.
    EXPECT_TRUE (rig.ui.fileDialogs().empty());
}

//==============================================================================
TEST (PresetBankPageSave, TheMenuAndTheDefaultNames)
{
    struct Case { int preset; const char* name; const char* entry; const char* file; };
    // The menu entry keeps the name as it is. The default file name drops '/', ':', '?' and a
    // leading dot: "Bass/Lead: 2?" becomes "BassLead 2" and ".Hidden" becomes "Hidden". An empty
    // name falls back to "Preset", and "Pad.ab" keeps its dot before ".fxp".
    const Case cases[] = {
        { 3, "Warm Pad", "Save Warm Pad Preset as", "Warm Pad.fxp" },
        { 3, "Bass/Lead: 2?", "Save Bass/Lead: 2? Preset as", "BassLead 2.fxp" },
        { 3, "Pad.ab", "Save Pad.ab Preset as", "Pad.ab.fxp" },
        { 3, "", "Save  Preset as", "Preset.fxp" },
        { 3, ".Hidden", "Save .Hidden Preset as", "Hidden.fxp" },
        { -1, "Slot Zero", "Save Slot Zero Preset as", "Slot Zero.fxp" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PresetBankRig rig;
        // jmax puts the -1 case's name into slot 0, the slot that a negative current preset is
        // expected to turn into.
        rig.setSlot (juce::jmax (0, c.preset), namedImage (8, c.name));
        rig.setCurrentPreset (c.preset);

        // An empty File answers the save dialog as a cancel, so only the menu and the dialog are
        // checked here.
        ASSERT_TRUE (rig.save (21, juce::File()));
        EXPECT_EQ (rig.ui.menus().back().target.getComponent(), rig.page->button (Plugin_Bank::saveIndex));
        EXPECT_EQ (ScriptedUi::layoutOf (rig.ui.menus().back().entries), juce::String ("21 ") + c.entry + " | 20 Save Preset Bank as");
        const auto& dialog = rig.ui.fileDialogs().back();
        EXPECT_TRUE (dialog.isSave());
        EXPECT_EQ (dialog.title, "Save FX Preset");
        EXPECT_EQ (dialog.initialFile.getFileName(), c.file);
        EXPECT_EQ (rig.currentPreset(), juce::jmax (0, c.preset)) << "a negative index becomes 0";
    }

    PresetBankRig rig;
    ASSERT_TRUE (rig.save (20, juce::File()));
    EXPECT_EQ (rig.ui.fileDialogs().back().title, "Save FX Preset Bank");
    EXPECT_EQ (rig.ui.fileDialogs().back().initialFile.getFileName(), "Ride5 Preset Bank.fxb");
    // Calling DefaultFileName directly on the base name yields the same bank file name the dialog
    // offered.
    EXPECT_EQ (FileMan::DefaultFileName ("Ride5 Preset Bank", 110, "Preset"), "Ride5 Preset Bank.fxb");
}

TEST (PresetBankPageSave, APresetFileIsTheProgramChunkAndStoresTheEditBufferOnlyOnceConfirmed)
{
    PresetBankRig rig;
    rig.setCurrentPreset (12);
    const auto slotBefore = rig.slot (12);
    const auto edit = namedImage (600, "Edited");
    rig.setEditBuffer (edit);
    const auto target = ScopedTempHome::current().getChildFile ("Edited.fxp");

    // After the cancel, slot 12 keeps its old program and no file is written.
    ASSERT_TRUE (rig.save (21, juce::File()));
    EXPECT_EQ (rig.slot (12), slotBefore) << "a cancel changes nothing";
    EXPECT_FALSE (target.exists());

    ASSERT_TRUE (rig.save (21, target));
    const auto bytes = fileBytes (target);
    // The file is exactly the program chunk of the edit buffer, and only after this confirmed save
    // does slot 12 take the edit buffer.
    EXPECT_EQ (bytes.size(), 4124);
    EXPECT_EQ (bytes, programChunk (edit));
    EXPECT_EQ (rig.slot (12), edit) << "saving the current preset stores the edit buffer";

    // Back into another instance's current slot.
    PresetBankRig other;
    other.setCurrentPreset (70);
    ASSERT_TRUE (other.load (11, target));
    EXPECT_EQ (other.slot (70), edit);
    EXPECT_EQ (other.editBuffer(), edit);
}

TEST (PresetBankPageSave, ABankFileIsTheBankChunkAndComesBackWhole)
{
    PresetBankRig rig;
    // Slots 0, 9, 18 and so on up to 126 get distinct images, so a shifted or partial bank would
    // fail the comparison.
    for (int s = 0; s < 128; s += 9)
        rig.setSlot (s, randomImage (4000 + (std::uint32_t) s));
    rig.setCurrentPreset (9);
    const auto target = ScopedTempHome::current().getChildFile ("Mine.fxb");

    ASSERT_TRUE (rig.save (20, target));
    const auto bytes = fileBytes (target);
    EXPECT_EQ (bytes.size(), 528412);
    // The file begins with the 24-byte bank header, followed by all 128 slots in order.
    EXPECT_EQ (slice (bytes, 0, 24), header (StateChunk::Header_Bank()));
    EXPECT_EQ (slice (bytes, 24, 128 * 4096), rig.allSlots());

    PresetBankRig other;
    // Loading the file into a fresh rig reproduces every slot.
    ASSERT_TRUE (other.load (10, target));
    EXPECT_EQ (other.allSlots(), rig.allSlots());
}

TEST (PresetBankPageSave, AFailedSaveLeavesTheOldFileAndSaysSo)
{
    PresetBankRig rig;
    // A folder where the file should go: nothing can be written there.
    const auto folder = ScopedTempHome::current().getChildFile ("Old.fxb");
    ASSERT_TRUE (folder.createDirectory());
    const auto inside = folder.getChildFile ("kept.txt");
    ASSERT_TRUE (inside.replaceWithText ("old"));

    // Saving onto a folder must fail without removing the folder or touching the file inside it.
    ASSERT_TRUE (rig.save (20, folder));
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_EQ (inside.loadFileAsString(), "old");
    // The failure reaches both the page's message and the engine's status text; the status text is
    // read under engineLock and announced by a fileStatus GUI event.
    EXPECT_TRUE (rig.message().contains ("Could not save \"Old.fxb\"")) << rig.message();
    {
        const juce::ScopedLock sl (rig.engine().engineLock);
        EXPECT_EQ (rig.engine().fileStatusText, "Could not save Old.fxb");
    }
    EXPECT_TRUE (rig.engine().takeGuiEvents().contains (GuiEvent::fileStatus));

    // The message goes with its OK.
    clickAt (*rig.page->textInput->okButton, { 5.0f, 5.0f });
    // OK hides the message dialog and parks it at (-100, -100, 50, 50), the same hidden bounds the
    // set-current dialog gets after OK.
    EXPECT_FALSE (rig.page->textInput->isVisible());
    EXPECT_EQ (rig.page->textInput->getBounds(), juce::Rectangle<int> (-100, -100, 50, 50));
}

//==============================================================================
TEST (PresetBankPageRename, TheDialogAndItsAnswer)
{
    PresetBankRig rig;
    rig.setSlot (5, namedImage (10, "Old Name", 4));
    rig.setCurrentPreset (5);
    // Slot 5 is both the page's current preset and the host's program, so a rename of slot 5 must
    // also reach the edit buffer.
    rig.processor->setCurrentProgram (5);
    const auto edit = rig.editBuffer();

    // The test counts list rows as 34 pixels high, so y = 5 * 34 + 10 falls inside row 5.
    clickAt (*rig.page->list, { 50.0f, 5 * 34 + 10.0f });
    ASSERT_EQ (rig.page->list->selectedItem, 5);
    rig.page->LibBut_Clicked (rig.page->button (Plugin_Bank::renameIndex), Plugin_Bank::idRename);

    auto& dialog = *rig.page->textInput;
    EXPECT_TRUE (dialog.isVisible());
    EXPECT_EQ (dialog.getBounds(), rig.page->getLocalBounds());
    EXPECT_EQ (dialog.title->getText(), "Rename Old Name:");
    EXPECT_EQ (editorText (dialog), "Old Name");
    EXPECT_TRUE (dialog.editor->isVisible());
    EXPECT_TRUE (dialog.categoryShown);
    EXPECT_EQ (dialog.category, 4);
    EXPECT_EQ (dialog.okButton->label, "OK");
    EXPECT_EQ (dialog.cancelButton->label, "CANCEL");
    EXPECT_FALSE (dialog.noButton->isVisible());

    // An empty text keeps the name but stores the category.
    dialog.editor->setText ("");
    dialog.category = 9;
    clickAt (*dialog.okButton, { 5.0f, 5.0f });
    EXPECT_FALSE (dialog.isVisible());
    // The name stays "Old Name", but category 9 is written into slot 5 and into the edit buffer.
    EXPECT_EQ (rig.list().slotTexts (5, 1).front().name, "Old Name");
    EXPECT_EQ (rig.slot (5)[DUV_Program::categoryOffset], 9);
    EXPECT_EQ (rig.editBuffer(), withName (edit, "Old Name", 9));

    rig.page->Function_Rename();
    dialog.editor->setText ("A Much Longer New Name");
    clickAt (*dialog.okButton, { 5.0f, 5.0f });
    // Names are cut to 16 characters: "A Much Longer New Name" becomes "A Much Longer Ne".
    EXPECT_EQ (rig.list().slotTexts (5, 1).front().name, "A Much Longer Ne");
    EXPECT_EQ (rig.editBuffer(), withName (edit, "A Much Longer Ne", 9)) << "the current preset: the edit buffer follows";

    // CANCEL stores nothing.
    const auto slot = rig.slot (5);
    rig.page->Function_Rename();
    dialog.editor->setText ("Never");
    clickAt (*dialog.cancelButton, { 5.0f, 5.0f });
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_EQ (rig.slot (5), slot);
}

//==============================================================================
// The edit buffer is what SAVE's first entry writes, into the file and into the current slot.
// A rename or a load that changes the current slot changes the edit buffer with it, so the save
// keeps what the slot shows; one that leaves the current slot alone leaves the edit buffer (and
// its unsaved edits) alone. The host's program index never moves.
TEST (PresetBankPageSave, TheCurrentPresetAfterARenameOrALoad)
{
    const auto edit = namedImage (900, "Being Edited", 2);
    const auto bankFile = fileWith (bankChunk (1000), "bank", ".fxb");
    auto foreignFrame = dumps (1, 90);
    foreignFrame.set (1, 0x7E);
    const auto threeDumps = fileWith (dumps (3, 2000), "programs", ".syx");
    // Two good dumps, then a foreign third frame, then dump 3. With current preset 2 the foreign
    // frame falls on the current slot, so the edit buffer must stay.
    const auto oneForeign = fileWith (concat ({ dumps (2, 2000), foreignFrame, slice (dumps (4, 2000), 3 * 4695, 4695) }), "programs", ".syx");

    // Each helper returns an action on a rig, so all the table rows can share one driver loop.
    auto rename = [] (int slot, const juce::String& text, int category)
    {
        return [=] (PresetBankRig& rig)
        {
            // Selects the slot in the list first; Function_Rename then opens its dialog on the
            // selected slot.
            rig.list().followPreset (slot);
            rig.page->Function_Rename();
            auto& dialog = *rig.page->textInput;
            dialog.editor->setText (text);
            dialog.category = category;
            clickAt (*dialog.okButton, { 5.0f, 5.0f });
            // The action counts as done when OK has closed the dialog.
            return ! dialog.isVisible();
        };
    };
    // The empty File default suits the synth-bank ids, which open no file dialog.
    auto load = [] (int id, juce::File file = {}) { return [=] (PresetBankRig& rig) { return rig.load (id, file); }; };
    // Reads the program under engineLock, giving what LOAD 100 + bank puts into slot program.
    auto synthProgram = [] (int bank, int program)
    {
        return [=] (PresetBankRig& rig)
        {
            const juce::ScopedLock sl (rig.engine().engineLock);
            const auto block = rig.engine().synthBanks[bank]->GetDataM (program);
            return Data (static_cast<const juce::uint8*> (block.getData()), (int) block.getSize());
        };
    };
    // The edit buffer must still hold the unsaved edit.
    auto stays = [edit] (PresetBankRig&) { return edit; };
    auto is = [] (Data image) { return [image] (PresetBankRig&) { return image; }; };

    struct Row
    {
        const char* what;
        int current;
        std::function<bool (PresetBankRig&)> act;
        std::function<Data (PresetBankRig&)> program;  // the current preset's program afterwards
        bool shown;                                    // the panel is told to show it again
        const char* saveEntry;                         // SAVE's first entry, when the row pins it
    };
    // Rows whose action changes the current slot expect the edit buffer to follow and a
    // showProgram event; the rest expect neither. For example, LOAD 14 with three dumps fills only
    // slots 0 to 2, so current preset 3 keeps the edit, and LOAD 100 fills only slots 0 to 15, so
    // current preset 16 keeps it.
    const Row rows[] = {
        { "rename the current preset", 5, rename (5, "New Name", 7), is (withName (edit, "New Name", 7)), true,
          "Save New Name Preset as" },
        { "rename the current preset, empty text", 5, rename (5, "", 7), is (withName (edit, "Being Edited", 7)), true, nullptr },
        { "rename another preset", 5, rename (9, "New Name", 7), stays, false, nullptr },
        { "LOAD 10 with the current preset 3", 3, load (10, bankFile), is (randomImage (1003)), true, nullptr },
        { "LOAD 10 with the current preset 127", 127, load (10, bankFile), is (randomImage (1127)), true, nullptr },
        { "LOAD 14 over the current preset", 2, load (14, threeDumps), is (randomImage (2002)), true, nullptr },
        { "LOAD 14 below the current preset", 3, load (14, threeDumps), stays, false, nullptr },
        { "LOAD 14 with a foreign frame in the current slot", 2, load (14, oneForeign), stays, false, nullptr },
        { "LOAD 100 over the current preset", 15, load (100), synthProgram (0, 15), true, nullptr },
        { "LOAD 131 over the current preset", 0, load (131), synthProgram (31, 0), true, nullptr },
        { "LOAD 100 below the current preset", 16, load (100), stays, false, nullptr },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        PresetBankRig rig;
        // Distinct named slots around the tested indexes, plus slot 127, so every rename and load
        // replaces a known program.
        for (int s = 0; s < 20; ++s)
            rig.setSlot (s, namedImage (100 + (std::uint32_t) s, "Slot " + juce::String (s), 1));
        rig.setSlot (127, namedImage (227, "Slot 127", 1));
        rig.setCurrentPreset (row.current);
        rig.setEditBuffer (edit);
        // Drops the events raised by setup, so showsProgram sees only those raised by the action.
        rig.engine().takeGuiEvents();

        ASSERT_TRUE (row.act (rig));
        const auto expected = row.program (rig);
        EXPECT_EQ (rig.editBuffer(), expected);
        EXPECT_EQ (showsProgram (rig), row.shown);
        EXPECT_EQ (rig.currentPreset(), row.current);
        EXPECT_EQ (rig.message(), "");

        const auto target = ScopedTempHome::current().getChildFile (uniqueName ("saved") + ".fxp");
        // The save must write exactly the expected program to the file and into the current slot,
        // which shows the edit buffer held it.
        ASSERT_TRUE (rig.save (21, target));
        if (row.saveEntry != nullptr)
        {
            EXPECT_EQ (rig.ui.menus().back().entries.front().text, row.saveEntry);
        }
        EXPECT_EQ (fileBytes (target), programChunk (expected));
        EXPECT_EQ (rig.slot (row.current), expected);
        EXPECT_EQ (rig.editBuffer(), expected);
        EXPECT_EQ (rig.currentPreset(), row.current);
    }
}

// The front panel shows the renamed current preset.
TEST (PresetBankPageRename, TheFrontPanelShowsTheCurrentPresetsNewName)
{
    PresetBankRig rig;
    rig.setSlot (4, namedImage (30, "Old Name", 1));
    rig.processor->setCurrentProgram (4);
    // createEditor hands over a raw pointer, which the unique_ptr now owns. The dynamic_cast
    // yields null for any other editor type, which the assert catches.
    std::unique_ptr<VemoraAudioProcessorEditor> editor (dynamic_cast<VemoraAudioProcessorEditor*> (rig.processor->createEditor()));
    ASSERT_NE (editor, nullptr);
    auto* display = editor->getMainComp()->frontPanel->getSection (3)->getProgramDisplay();
    ASSERT_NE (display, nullptr);
    // The message loop is pumped until the old name shows, so the display need not update
    // synchronously.
    ASSERT_TRUE (pumpUntil ([&] { return display->nameText.startsWith ("Old Name"); }));

    rig.list().followPreset (4);
    rig.page->Function_Rename();
    rig.page->textInput->editor->setText ("New Name");
    // Category 13 must reach the display too, both as a number and as its CategoryNames text.
    rig.page->textInput->category = 13;
    clickAt (*rig.page->textInput->okButton, { 5.0f, 5.0f });

    ASSERT_TRUE (pumpUntil ([&] { return display->nameText.startsWith ("New Name"); })) << display->nameText;
    EXPECT_EQ (display->category, 13);
    EXPECT_EQ (display->categoryText, CategoryNames::Name (13));
}

//==============================================================================
TEST (SetCurrentDialog, TextsOfTheEditorAndTheSlotBox)
{
    struct Case { const char* name; const char* text; };
    // Names that start with "---", or are empty, open as "Untitled". Otherwise trailing spaces are
    // dropped but leading spaces kept, and a double dash is an ordinary name.
    for (const auto& c : { Case { "---Init---          ", "Untitled" }, Case { "", "Untitled" }, Case { "--- ", "Untitled" },
                           Case { "Warm Pad            ", "Warm Pad" }, Case { "  Lead  ", "  Lead" }, Case { "--Two", "--Two" } })
        EXPECT_EQ (TextSetCurCont::editorTextFor (c.name), c.text) << c.name;

    // A caption is the slot number counted from 1, four spaces, then the name: index 5 gives "6
    // Warm Pad" and index 127 with an empty name gives "128    ".
    EXPECT_EQ (TextSetCurCont::captionFor (5, "Warm Pad"), "6    Warm Pad");
    EXPECT_EQ (TextSetCurCont::captionFor (127, ""), "128    ");
}

TEST (SetCurrentDialog, OpensOnTheEditBufferAndTheCurrentSlot)
{
    PresetBankRig rig;
    rig.setSlot (5, namedImage (11, "In Slot Six"));
    // The edit buffer's name starts with "---", so the editor must open on "Untitled" rather than
    // the slot's name.
    rig.setEditBuffer (namedImage (12, "---Init"));
    rig.setCurrentPreset (5);

    rig.page->LibBut_Clicked (rig.page->button (Plugin_Bank::setCurrentIndex), Plugin_Bank::idSetCurrent);
    auto& dialog = *rig.page->setCurrentDialog;
    EXPECT_TRUE (dialog.isVisible());
    EXPECT_EQ (dialog.getBounds(), rig.page->getLocalBounds());
    EXPECT_EQ (dialog.editor->getText(), "Untitled");
    EXPECT_EQ (dialog.targetSlot, 5);
    EXPECT_EQ (dialog.slotCaption, "6    In Slot Six");

    // Layout at the page's width.
    EXPECT_EQ (dialog.editor->getBounds(), juce::Rectangle<int> (360, 64, 280, 24));
    EXPECT_EQ (dialog.slotBox, juce::Rectangle<int> (360, 140, 280, 30));
    EXPECT_EQ (dialog.okButton->getBounds(), juce::Rectangle<int> (390, 256, 100, 34));
    EXPECT_EQ (dialog.cancelButton->getBounds(), juce::Rectangle<int> (510, 256, 100, 34));
    const auto image = renderComponent (dialog);
    // The probes check the dialog background at (10, 10), the frame just left of the box at x 359,
    // and y 171, below the box's bottom edge at 170.
    EXPECT_EQ (pixelAt (image, 10, 10), juce::Colour (0xFF191919));
    EXPECT_EQ (pixelAt (image, 359, 150), juce::Colour (0xFFFFFFFF)) << "the box's white frame";
    EXPECT_EQ (pixelAt (image, 362, 171), juce::Colour (0xFF000000)) << "black inside, reaching 4 pixels below the box";

    // A name padded with spaces opens without them; a negative index opens on slot 0, written back.
    rig.page->SetCur_Action_CANCEL();
    rig.setEditBuffer (namedImage (13, "Padded"));
    rig.setCurrentPreset (-1);
    rig.page->Function_SetCurrent();
    EXPECT_EQ (dialog.editor->getText(), "Padded");
    EXPECT_EQ (dialog.targetSlot, 0);
    EXPECT_EQ (rig.currentPreset(), 0);
}

TEST (SetCurrentDialog, ThePopupChoosesTheSlot)
{
    PresetBankRig rig;
    rig.setSlot (127, namedImage (14, "Last One"));
    rig.page->Function_SetCurrent();
    auto& dialog = *rig.page->setCurrentDialog;
    // The box is (360, 140, 280, 30), so the probes below sit on its left edge x 360, its right
    // edge x 640, its top y 140 and its bottom y 170.
    const auto box = dialog.slotBox;

    // Only strictly inside the box.
    for (auto p : { juce::Point<float> ((float) box.getX(), 150.0f), juce::Point<float> ((float) box.getRight(), 150.0f),
                    juce::Point<float> (400.0f, 140.0f), juce::Point<float> (400.0f, 170.0f) })
        dialog.mouseDown (mouseEvent (dialog, p));
    EXPECT_TRUE (rig.ui.menus().empty());

    dialog.mouseDown (mouseEvent (dialog, { 400.0f, 150.0f }));
    // The menu opens asynchronously, so the test pumps until the scripted UI reports it open.
    ASSERT_TRUE (pumpUntil ([&] { return rig.ui.openMenus() == 1; }));
    const auto& menu = rig.ui.menus().back();
    EXPECT_FALSE (menu.hasTarget) << "shown at the mouse";
    EXPECT_FALSE (menu.lookAndFeel.expired()) << "the menu has its look while it is open";
    const auto ids = menu.itemIds();
    // There is one entry per slot, with ids 1000 + slot running from 1000 to 1127.
    ASSERT_EQ (ids.size(), 128u);
    EXPECT_EQ (ids.front(), 1000);
    EXPECT_EQ (ids.back(), 1127);
    EXPECT_EQ (menu.entries.back().text, "128    Last One");

    // Choosing id 1127 maps back to slot 1127 - 1000 = 127 and updates the caption.
    rig.ui.chooseMenuItem (1127);
    EXPECT_EQ (dialog.targetSlot, 127);
    EXPECT_EQ (dialog.slotCaption, "128    Last One");
    EXPECT_TRUE (rig.ui.menus().back().lookAndFeel.expired()) << "and none after";

    // Dismissed: the target stays.
    dialog.mouseDown (mouseEvent (dialog, { 400.0f, 150.0f }));
    ASSERT_TRUE (pumpUntil ([&] { return rig.ui.openMenus() == 1; }));
    rig.ui.dismissMenu();
    EXPECT_EQ (dialog.targetSlot, 127);
}

TEST (SetCurrentDialog, OkStoresTheEditBufferUnderTheNameAndSelectsTheSlot)
{
    // Three typed names: a short one, an empty one, and one of 17 characters that is cut to 16.
    for (const juce::String typed : { "New Sound", "", "Seventeen Letters" })
    {
        SCOPED_TRACE (typed);
        PresetBankRig rig;
        const auto edit = namedImage (20, "Edited Sound", 6);
        rig.setEditBuffer (edit);
        rig.setCurrentPreset (3);
        const auto before = rig.allSlots();

        rig.page->Function_SetCurrent();
        auto& dialog = *rig.page->setCurrentDialog;
        // setTarget picks slot 40 directly instead of going through the popup.
        dialog.setTarget (40);
        dialog.editor->setText (typed);
        clickAt (*dialog.okButton, { 5.0f, 5.0f });

        // At most 16 characters, padded with spaces to the name's 20 bytes.
        const auto stored = typed.substring (0, 16).paddedRight (' ', 20);
        auto expected = edit;
        // "Seventeen Letters" is stored as "Seventeen Letter" plus four spaces. An empty text
        // becomes 20 spaces, so here, unlike RENAME, the old name is not kept.
        for (int i = 0; i < 20; ++i)
            expected.set (DUV_Program::nameOffset + i, (juce::uint8) stored[i]);
        EXPECT_FALSE (dialog.isVisible());
        EXPECT_EQ (dialog.getBounds(), juce::Rectangle<int> (-100, -100, 50, 50));
        EXPECT_EQ (rig.slot (40), expected);
        // OK also makes slot 40 the host's program, so the edit buffer becomes the stored image.
        EXPECT_EQ (rig.processor->getCurrentProgram(), 40);
        EXPECT_EQ (rig.editBuffer(), expected) << "the slot is the host's program now";
        for (int s : { 0, 3, 39, 41, 127 })
            EXPECT_EQ (rig.slot (s), slice (before, s * 4096, 4096)) << s;
    }
}

TEST (SetCurrentDialog, CancelStoresNothing)
{
    PresetBankRig rig;
    rig.setCurrentPreset (8);
    const auto before = rig.allSlots();
    const auto edit = rig.editBuffer();

    rig.page->Function_SetCurrent();
    auto& dialog = *rig.page->setCurrentDialog;
    // Opens and dismisses the slot menu first, so the cancel follows a popup that chose nothing.
    dialog.mouseDown (mouseEvent (dialog, { 400.0f, 150.0f }));
    ASSERT_TRUE (pumpUntil ([&] { return rig.ui.openMenus() == 1; }));
    rig.ui.dismissMenu();
    dialog.editor->setText ("Not Stored");
    clickAt (*dialog.cancelButton, { 5.0f, 5.0f });

    EXPECT_FALSE (dialog.isVisible());
    EXPECT_EQ (rig.allSlots(), before);
    EXPECT_EQ (rig.editBuffer(), edit);
    EXPECT_EQ (rig.currentPreset(), 8);
}

//==============================================================================
// The window's list runs on the message thread while the host writes the preset bank from its own.
TEST (PresetBankPageThreads, PaintingAndLoadingWhileTheHostWritesTheBank)
{
    PresetBankRig rig;
    const auto bank = bankChunk (5000);
    const auto preset = programChunk (randomImage (6000));
    const auto bankFile = fileWith (bank, "bank", ".fxb");
    const auto programs = fileWith (dumps (20, 7000), "programs", ".syx");

    std::atomic<bool> stop { false };
    // The host thread alternates between setting a whole-bank state and a single-program state,
    // and renames one slot on each pass, until stop is set.
    std::thread host ([&]
    {
        for (int i = 0; ! stop; ++i)
        {
            if (i % 2 == 0)
                rig.processor->setStateInformation (bank.getRawDataPointer(), bank.size());
            else
                rig.processor->setCurrentProgramStateInformation (preset.getRawDataPointer(), preset.size());
            rig.processor->changeProgramName (i % 128, "Host " + juce::String (i));
        }
    });

    // Meanwhile the test thread paints the page, loads a bank file, a program bank and a synth
    // bank, and confirms the set-current dialog, for twenty rounds.
    for (int round = 0; round < 20; ++round)
    {
        // round * 6 reaches at most 114, within the 128 slots; round also picks synth banks 100 to
        // 119 and is the argument given to SetCur_Action_OK.
        rig.list().followPreset (round * 6);
        renderComponent (*rig.page);
        ASSERT_TRUE (rig.load (10, bankFile));
        ASSERT_TRUE (rig.load (14, programs));
        ASSERT_TRUE (rig.load (100 + round));
        rig.page->Function_SetCurrent();
        rig.page->SetCur_Action_OK (round);
    }
    // The host thread must be stopped and joined before rig is destroyed, because the thread
    // captures rig by reference.
    stop = true;
    host.join();
    // Passing means nothing crashed or deadlocked and the bank still holds 128 slots of 4096
    // bytes.
    EXPECT_EQ (rig.allSlots().size(), 128 * 4096);
}
