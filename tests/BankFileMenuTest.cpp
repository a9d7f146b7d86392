/*
 * Drives the bank FILE menu of the main component end to end through a scripted UI: the menu's
 * ids, loading a file of program dumps into one synth bank, saving a bank as sixteen numbered
 * dumps, and saving a single program. FileMenuRig builds a MainComp on the plugin rig's processor,
 * opens MIDI output 0 and clears the sent log, so tests can check that loading never reaches the
 * synthesizer. Each test opens the menu or a save, pumps the message loop until the ScriptedUi
 * sees the menu, dialog or question, then answers it. Bank contents are copied under the engine
 * lock before and after, to compare them.
 */
#include "main/BankComp.h"
#include "main/MainComp.h"

#include "engine/Bank_Program.h"
#include "engine/DUV_Program.h"
#include "engine/GuiEvent.h"
#include "kit/HdsBut.h"
#include "kit/HdsGrid.h"
#include "library/FileMan.h"
#include "tests/support/EngineTestSupport.h"
#include "tests/support/PluginRig.h"
#include "tests/support/ProgramImages.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vemora::test;

namespace
{
using Data = juce::Array<juce::uint8>;

// n program dumps of images seeded from `seed`, all carrying bank byte 3.
Data dumps (int n, int seed)
{
    // Dump i carries image seed seed + i and program number i, so a test rebuilds slot i's
    // expected image as randomImage (seed + i); e.g. dumps (3, 400) holds seeds 400, 401 and 402.
    Data all;
    for (int i = 0; i < n; ++i)
        all.addArray (programDump (randomImage ((std::uint32_t) (seed + i)), 3, i));
    return all;
}

Data imageOf (const juce::MemoryBlock& block)
{
    return Data (static_cast<const juce::uint8*> (block.getData()), (int) block.getSize());
}

juce::File tempFile (const juce::String& name)
{
    // Files live under the scoped temp home, with a unique name so cases in one test never share a
    // file.
    return ScopedTempHome::current().getChildFile (uniqueName (name) + ".syx");
}

juce::File writeFile (const Data& bytes, const juce::String& name)
{
    auto file = tempFile (name);
    // A zero-length array gives an empty file, which the empty-file load case needs.
    file.replaceWithData (bytes.getRawDataPointer(), (size_t) bytes.size());
    return file;
}

Data readFile (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return imageOf (block);
}

struct FileMenuRig : PluginRig
{
    // MainComp is built on the rig's processor; output 0 is opened and the sent log cleared, so
    // sent() later shows only what menu actions caused.
    FileMenuRig()
    {
        main = std::make_unique<MainComp> (*processor);
        openOutput (0);
        clearSent();
    }

    // The window goes first, before the base rig releases the processor it was built on.
    ~FileMenuRig() { main.reset(); }

    std::vector<Data> bankImages (int bank)
    {
        // synthBanks is shared with the engine, so the slots are copied under engineLock; GetDataM
        // gives one image per program.
        const juce::ScopedLock sl (engine().engineLock);
        std::vector<Data> images;
        auto* b = engine().synthBanks[bank];
        for (int p = 0; p < b->numPrograms; ++p)
            images.push_back (imageOf (b->GetDataM (p)));
        return images;
    }

    std::vector<std::vector<Data>> allBanks()
    {
        std::vector<std::vector<Data>> banks;
        for (int b = 0; b < MidiCntrState::numSynthBanks; ++b)
            banks.push_back (bankImages (b));
        return banks;
    }

    // Opens the bank file menu and picks an item; true when the menu appeared.
    bool choose (int id)
    {
        // 890 is the id the FILE button carries, as in the HdsBut built in the popup-look test.
        main->BankPopupFILE (890);
        // Returns false if the menu never opens within pumpUntil's wait, so callers can ASSERT on
        // it.
        if (! pumpUntil ([&] { return ui.openMenus() == 1; }))
            return false;
        ui.chooseMenuItem (id);
        return true;
    }

    // Picks a menu item, then answers the file dialog it opens (juce::File() cancels).
    bool chooseThenAnswer (int id, const juce::File& file)
    {
        // A choice that opens no dialog also makes this return false.
        if (! choose (id) || ! pumpUntil ([&] { return ui.openFileDialogs() == 1; }))
            return false;
        ui.chooseFile (file);
        return true;
    }

    ScriptedUi ui;
    std::unique_ptr<MainComp> main;
};
} // namespace

//==============================================================================
TEST (BankFileMenu, ItemsAndIds)
{
    // Ids encode action and bank: 100 + bank loads into that bank and 200 + bank saves it, banks 0
    // to 31; e.g. 125 loads into bank 25, Factory A.
    const auto entries = UiSeam::describe (MainComp::bankFileMenu());
    const auto layout = ScriptedUi::layoutOf (entries);

    juce::StringArray submenus;
    for (const auto& e : entries)
        if (e.kind == UiSeam::MenuEntry::Kind::subMenu)
            submenus.add (e.text);
    EXPECT_EQ (submenus, juce::StringArray ({ "Load Program Bank to User Bank", "Load Program Bank to Factory Bank",
                                              "Save User Program Bank", "Save Factory Program Bank" }));

    // layoutOf flattens the menu into one string, '>' marking a submenu, braces its items and
    // '---' the separator, so these fragments pin both names and ids.
    EXPECT_TRUE (layout.startsWith ("> Load Program Bank to User Bank { 100 User 1 | 101 User 2 |")) << layout;
    EXPECT_TRUE (layout.contains ("115 User G } | > Load Program Bank to Factory Bank { 116 Factory 1 |")) << layout;
    EXPECT_TRUE (layout.contains ("125 Factory A |")) << layout;
    EXPECT_TRUE (layout.contains ("131 Factory G } | --- | > Save User Program Bank { 200 User 1 |")) << layout;
    EXPECT_TRUE (layout.contains ("215 User G } | > Save Factory Program Bank { 216 Factory 1 |")) << layout;
    EXPECT_TRUE (layout.endsWith ("231 Factory G }")) << layout;

    UiSeam::MenuRequest request;
    request.entries = entries;
    std::vector<int> expected;
    for (int id = 100; id <= 131; ++id)
        expected.push_back (id);
    for (int id = 200; id <= 231; ++id)
        expected.push_back (id);
    // itemIds lists every selectable id in order, so a stray or missing id between the two ranges
    // would show.
    EXPECT_EQ (request.itemIds(), expected);
}

TEST (BankFileMenu, ShownUnderTheFileButtonInThePopupLook)
{
    FileMenuRig rig;
    // The browser gets a FILE button if it has none, so the menu has a component to attach to.
    rig.main->bankBrowser = std::make_unique<BankComp> (*rig.processor);
    if (rig.main->bankBrowser->fileButton == nullptr)
        rig.main->bankBrowser->fileButton = std::make_unique<HdsBut> ("FILE", 890);

    rig.main->BankPopupFILE (890);
    ASSERT_TRUE (pumpUntil ([&] { return rig.ui.menus().size() == 1; }));
    const auto& shown = rig.ui.menus().front();
    // The menu must be targeted at that FILE button and carry a look-and-feel that is still alive.
    EXPECT_TRUE (shown.hasTarget);
    EXPECT_EQ (shown.target.getComponent(), rig.main->bankBrowser->fileButton.get());
    EXPECT_FALSE (shown.lookAndFeel.expired());
    EXPECT_EQ (ScriptedUi::layoutOf (shown.entries), ScriptedUi::layoutOf (UiSeam::describe (MainComp::bankFileMenu())));
}

TEST (BankFileMenu, ChoicesOutsideTheItemsDoNothing)
{
    // Zero, a negative id and the ids just outside each range each pass through the menu without
    // opening a dialog.
    for (int id : { 0, -1, 99, 132, 199, 232, 300 })
    {
        FileMenuRig rig;
        ASSERT_TRUE (rig.choose (id));
        EXPECT_TRUE (rig.ui.fileDialogs().empty()) << id;
    }
}

//==============================================================================
TEST (BankFileLoad, FilesIntoABank)
{
    // These dumps carry bank byte 3 yet load into bank 25, so the bank number inside a dump does
    // not pick the destination.
    const auto sixteen = dumps (16, 100);
    auto foreign = dumps (16, 300);
    foreign.set (2 * DUV_Program::programDumpSize + 1, 0x7E); // dump 2 names another maker
    auto cut = dumps (1, 600);
    // Only 4000 bytes of the single dump are kept, so the file ends mid-frame.
    cut.removeRange (4000, cut.size() - 4000);

    struct Case
    {
        const char* what;
        Data file;
        int replaced;          // the first slots that take the file's programs
        int seed;
        int keptSlot = -1;     // a slot among them that keeps its program
    };
    // 17 dumps fill only the 16 slots; junk before and after the frames is skipped, so two dumps
    // still land in slots 0 and 1; a lone short frame, a cut dump, text or an empty file replace
    // no slot.
    const Case cases[] = {
        { "16 dumps", sixteen, 16, 100 },
        { "17 dumps", dumps (17, 200), 16, 200 },
        { "3 dumps", dumps (3, 400), 3, 400 },
        { "a foreign header", foreign, 16, 300, 2 },
        { "junk around dumps", concat ({ Data { 1, 2, 3 }, dumps (2, 500), Data { 0xF0, 9 } }), 2, 500 },
        { "9 bytes", Data { 0xF0, 1, 0x35, 2, 0, 0, 0, 0, 0xF7 }, 0, 0 },
        { "a cut dump", cut, 0, 0 },
        { "no sysex", Data { 'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd' }, 0, 0 },
        { "an empty file", Data(), 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        FileMenuRig rig;
        const int bank = 25; // "Factory A"
        // Every bank is copied first so the check below can show that only the chosen one changed.
        const auto before = rig.allBanks();

        ASSERT_TRUE (rig.chooseThenAnswer (100 + bank, writeFile (c.file, "bank")));
        ASSERT_EQ (rig.ui.fileDialogs().size(), 1u);
        // Loading asks with an open dialog, not a save dialog.
        EXPECT_FALSE (rig.ui.fileDialogs().front().isSave());

        const auto after = rig.allBanks();
        for (int b = 0; b < MidiCntrState::numSynthBanks; ++b)
        {
            if (b == bank)
                continue;
            EXPECT_EQ (after[(size_t) b], before[(size_t) b]) << "bank " << b;
        }

        const auto& loaded = after[(size_t) bank];
        ASSERT_EQ (loaded.size(), 16u) << "a bank never grows past its slots";
        for (int p = 0; p < 16; ++p)
        {
            // Slot p takes image seed + p when the file supplied it; in the foreign case slot 2
            // keeps its program while dumps 3 to 15 still load.
            const bool replaced = p < c.replaced && p != c.keptSlot;
            const auto expected = replaced ? randomImage ((std::uint32_t) (c.seed + p)) : before[(size_t) bank][(size_t) p];
            EXPECT_EQ (loaded[(size_t) p], expected) << "slot " << p;
        }
        // The rig cleared sent() after opening output 0, so anything here would have come from the
        // load.
        EXPECT_TRUE (rig.sent().empty()) << "the synthesizer is not touched";
    }
}

TEST (BankFileLoad, CancelledDialogChangesNothing)
{
    FileMenuRig rig;
    const auto before = rig.allBanks();
    // 103 loads into bank 3; answering with an empty File cancels.
    ASSERT_TRUE (rig.chooseThenAnswer (103, juce::File()));
    EXPECT_EQ (rig.allBanks(), before);
}

TEST (BankFileLoad, SameFileGivesUserAndFactoryBankTheSamePrograms)
{
    FileMenuRig rig;
    // One file loaded into user bank 4 (id 104) and factory bank 30 (id 130) must give both the
    // same images, so the bank kind does not alter the programs.
    const auto file = writeFile (dumps (16, 700), "bank");
    ASSERT_TRUE (rig.chooseThenAnswer (100 + 4, file));
    ASSERT_TRUE (rig.chooseThenAnswer (100 + 30, file));
    EXPECT_EQ (rig.bankImages (4), rig.bankImages (30));
    EXPECT_EQ (rig.bankImages (4)[0], randomImage (700));
}

TEST (BankFileLoad, ShownBrowserGridIsRefilledInItsMode)
{
    for (bool shown : { true, false })
    {
        FileMenuRig rig;
        rig.main->bankBrowser = std::make_unique<BankComp> (*rig.processor);
        auto& browser = *rig.main->bankBrowser;
        // A grid is made if the browser has none, then put in mode 1 with argument 5, plus a
        // selection and a scroll position to watch.
        if (browser.grid == nullptr)
            browser.grid = std::make_unique<HdsGrid> (rig.processor.get());
        browser.grid->Populate (1, 5);
        browser.grid->selectedRow = 2;
        browser.grid->firstRow = 1;
        // Shown, the grid is refilled in its own mode with the selection cleared to -1 and
        // scrolled back to row 0; hidden, its selection and scroll stay as they were.
        rig.main->bankBrowserShown = shown;

        ASSERT_TRUE (rig.chooseThenAnswer (107, writeFile (dumps (16, 800), "bank")));
        ASSERT_EQ (rig.bankImages (7)[0], randomImage (800));

        EXPECT_EQ (browser.grid->mode, 1);
        EXPECT_EQ (browser.grid->modeArgument, 5);
        EXPECT_EQ (browser.grid->selectedRow, shown ? -1 : 2) << "shown " << shown;
        EXPECT_EQ (browser.grid->firstRow, shown ? 0 : 1) << "shown " << shown;
    }
}

TEST (BankFileLoad, TheBankCacheFollows)
{
    juce::File cache;
    {
        FileMenuRig rig;
        ASSERT_TRUE (rig.chooseThenAnswer (100 + 9, writeFile (dumps (16, 900), "bank")));
        // The window is dropped before the processor it uses; destroying the processor is what
        // writes the cache.
        rig.main.reset();
        rig.processor.reset(); // writes the bank cache
    }

    // A fresh rig starts from that cache, so bank 9 must already hold the loaded images.
    PluginRig next;
    const juce::ScopedLock sl (next.engine().engineLock);
    for (int p = 0; p < 16; ++p)
        EXPECT_EQ (imageOf (next.engine().synthBanks[9]->GetDataM (p)), randomImage ((std::uint32_t) (900 + p))) << p;
}

//==============================================================================
TEST (BankFileSave, WritesSixteenNumberedDumpsThatReadBack)
{
    // Banks 0 and 31 are the two ends, 3 a user bank and 25 a factory bank.
    for (int bank : { 0, 3, 25, 31 })
    {
        SCOPED_TRACE (bank);
        FileMenuRig rig;
        const auto images = rig.bankImages (bank);
        const auto target = tempFile ("saved");

        ASSERT_TRUE (rig.chooseThenAnswer (200 + bank, target));
        const auto& dialog = rig.ui.fileDialogs().front();
        EXPECT_TRUE (dialog.isSave());
        EXPECT_EQ (dialog.title, "Save RIDE 5 Program Bank");
        // The default file is the bank's long mixed-case name plus .syx, in the engine's settings
        // folder.
        EXPECT_EQ (dialog.initialFile.getFileName(), MidiCntrState::BankName (bank, true, false) + ".syx");
        EXPECT_EQ (dialog.initialFile.getParentDirectory(), rig.engine().getSettingsFolder());

        const auto file = readFile (target);
        // 75120 bytes is sixteen dumps of 4695 bytes, the frame length the BankProgram tests step
        // by.
        ASSERT_EQ (file.size(), 75120);
        for (int p = 0; p < 16; ++p)
        {
            const auto* dump = file.getRawDataPointer() + p * DUV_Program::programDumpSize;
            // Each frame opens with the same four header bytes, then the bank and program number,
            // and ends with 0xF7; e.g. bank 25, program 3 gives bytes 4 and 5 of 25 and 3.
            EXPECT_EQ (Data (dump, 6), (Data { 0xF0, 0x01, 0x35, 0x02, (juce::uint8) bank, (juce::uint8) p })) << p;
            EXPECT_EQ (dump[DUV_Program::programDumpSize - 1], 0xF7) << p;
            EXPECT_EQ (Data (dump, DUV_Program::programDumpSize), programDump (images[(size_t) p], bank, p)) << p;
        }

        // Loaded into another bank, the file gives the same programs.
        const int other = (bank + 1) % MidiCntrState::numSynthBanks;
        ASSERT_TRUE (rig.chooseThenAnswer (100 + other, target));
        EXPECT_EQ (rig.bankImages (other), images);
    }
}

TEST (BankFileSave, DefaultNamesFollowTheBank)
{
    FileMenuRig rig;
    // Both dialogs are cancelled; only the names they propose are checked.
    ASSERT_TRUE (rig.chooseThenAnswer (200, juce::File()));
    ASSERT_TRUE (rig.chooseThenAnswer (225, juce::File()));
    ASSERT_EQ (rig.ui.fileDialogs().size(), 2u);
    EXPECT_EQ (rig.ui.fileDialogs()[0].initialFile.getFileName(), "User 1.syx");
    EXPECT_EQ (rig.ui.fileDialogs()[1].initialFile.getFileName(), "Factory A.syx");
}

TEST (BankFileSave, CancelledDialogWritesNothing)
{
    FileMenuRig rig;
    const auto folder = rig.engine().getSettingsFolder();
    // Files are counted recursively, so a write anywhere under the settings folder would show.
    const auto filesBefore = folder.findChildFiles (juce::File::findFilesAndDirectories, true).size();
    ASSERT_TRUE (rig.chooseThenAnswer (201, juce::File()));
    EXPECT_EQ (folder.findChildFiles (juce::File::findFilesAndDirectories, true).size(), filesBefore);
}

TEST (BankFileSave, FailedSaveKeepsWhatWasThereAndSaysSo)
{
    FileMenuRig rig;
    // A directory holding a file is offered as the save target, so the save cannot replace it.
    auto folder = tempFile ("folder");
    ASSERT_TRUE (folder.createDirectory());
    const auto inside = folder.getChildFile ("old.syx");
    ASSERT_TRUE (inside.replaceWithText ("old"));
    // Earlier events are drained so the last check sees only what the failed save posted.
    rig.engine().takeGuiEvents();

    ASSERT_TRUE (rig.chooseThenAnswer (202, folder));
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_EQ (inside.loadFileAsString(), "old");
    {
        const juce::ScopedLock sl (rig.engine().engineLock);
        // fileStatusText is read under engineLock, as the engine shares it.
        EXPECT_EQ (rig.engine().fileStatusText, "Could not save " + folder.getFileName());
    }
    EXPECT_TRUE (rig.engine().takeGuiEvents().contains (GuiEvent::fileStatus));
}

// A name typed without an extension gets the kind's; a file so named is replaced only after a Yes.
TEST (BankFileSave, ANameWithoutItsExtensionAsksBeforeReplacing)
{
    enum class Answer { yes, no, windowClosed };
    // windowClosed answers Yes only after the window is gone, and that Yes must write nothing.
    for (const auto answer : { Answer::yes, Answer::no, Answer::windowClosed })
    {
        SCOPED_TRACE ((int) answer);
        FileMenuRig rig;
        const auto folder = ScopedTempHome::current().getChildFile (uniqueName ("banks"));
        ASSERT_TRUE (folder.createDirectory());
        const auto existing = folder.getChildFile ("MyBank.ride5_bank");
        ASSERT_TRUE (existing.replaceWithText ("old"));
        const auto images = rig.bankImages (3);

        // The typed name has no extension; the bank kind's .ride5_bank is added, which names the
        // existing file, so a question opens.
        ASSERT_TRUE (rig.chooseThenAnswer (203, folder.getChildFile ("MyBank")));
        ASSERT_TRUE (pumpUntil ([&] { return rig.ui.openQuestions() == 1; }));
        EXPECT_TRUE (rig.ui.questions()[0].message.contains ("\"MyBank.ride5_bank\""));
        EXPECT_EQ (existing.loadFileAsString(), "old") << "nothing is written while the question is open";

        if (answer == Answer::windowClosed)
            rig.main.reset();
        rig.ui.answerQuestion (answer != Answer::no);

        if (answer == Answer::yes)
        {
            const auto file = readFile (existing);
            ASSERT_EQ (file.size(), 75120);
            // Only the first frame is compared; the size check covers the other fifteen.
            EXPECT_EQ (Data (file.getRawDataPointer(), DUV_Program::programDumpSize), programDump (images[0], 3, 0));
        }
        else
        {
            EXPECT_EQ (existing.loadFileAsString(), "old");
        }
        // The existing file stays the only entry in every case, so no extensionless MyBank was
        // ever created.
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "no other file was written";
    }
}

// A bank save and a program save open together: each writes its own kind, in either order.
TEST (BankFileSave, TwoSaveDialogsOpenAtOnceEachWriteTheirOwnKind)
{
    for (const bool bankAnsweredFirst : { true, false })
    {
        SCOPED_TRACE (bankAnsweredFirst);
        FileMenuRig rig;
        const auto folder = ScopedTempHome::current().getChildFile (uniqueName ("both"));
        ASSERT_TRUE (folder.createDirectory());
        const auto images = rig.bankImages (4);
        const auto packed = FileMan::ProgramFileBytes (randomImage (9).getRawDataPointer(), DUV_Program::imageSize);

        // 204 saves bank 4; its dialog stays open while the program save opens a second one.
        ASSERT_TRUE (rig.choose (204));
        ASSERT_TRUE (pumpUntil ([&] { return rig.ui.openFileDialogs() == 1; }));
        rig.main->SAVE_DATA_PROGRAM_AS (juce::MemoryBlock (packed.getRawDataPointer(), (size_t) packed.size()), "Mine");
        ASSERT_TRUE (pumpUntil ([&] { return rig.ui.openFileDialogs() == 2; }));

        // Once the bank dialog is answered the program dialog is the only open one, so both
        // answers use index 0; in the other order the program dialog is index 1 first.
        if (bankAnsweredFirst)
        {
            rig.ui.chooseFileIn (0, folder.getChildFile ("MyBank"));
            rig.ui.chooseFileIn (0, folder.getChildFile ("MyProgram"));
        }
        else
        {
            rig.ui.chooseFileIn (1, folder.getChildFile ("MyProgram"));
            rig.ui.chooseFileIn (0, folder.getChildFile ("MyBank"));
        }

        const auto bank = readFile (folder.getChildFile ("MyBank.ride5_bank"));
        ASSERT_EQ (bank.size(), 75120);
        EXPECT_EQ (Data (bank.getRawDataPointer(), DUV_Program::programDumpSize), programDump (images[0], 4, 0));
        // The program dialog writes its bytes under .ride5_prog, so each dialog kept its own kind
        // whichever was answered first.
        EXPECT_EQ (readFile (folder.getChildFile ("MyProgram.ride5_prog")), packed);
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
        // Neither save asks a question, as neither name matched an existing file.
        EXPECT_TRUE (rig.ui.questions().empty());
    }
}

//==============================================================================
TEST (ProgramFileSave, WritesTheDumpUnchangedAndReadsBack)
{
    FileMenuRig rig;
    const auto image = randomImage (55);
    const auto packed = FileMan::ProgramFileBytes (image.getRawDataPointer(), image.size());
    // ProgramFileBytes turns one program image into exactly one edit dump.
    ASSERT_EQ (packed.size(), DUV_Program::editDumpSize);
    const auto target = tempFile ("program");

    rig.main->SAVE_DATA_PROGRAM_AS (juce::MemoryBlock (packed.getRawDataPointer(), (size_t) packed.size()), "Warm Pad");
    ASSERT_TRUE (pumpUntil ([&] { return rig.ui.openFileDialogs() == 1; }));
    const auto& dialog = rig.ui.fileDialogs().front();
    EXPECT_TRUE (dialog.isSave());
    EXPECT_EQ (dialog.title, "Save RIDE 5 Program");
    // The default name is the program name plus .syx.
    EXPECT_EQ (dialog.initialFile.getFileName(), "Warm Pad.syx");
    rig.ui.chooseFile (target);

    EXPECT_EQ (readFile (target), packed);

    FileMan reader;
    // Reading the file back through FileMan gives the same message bytes, so the saved file reads
    // as a single program.
    ASSERT_TRUE (reader.ReadProgramSingle (reader.OpenFileI (target)));
    EXPECT_EQ (reader.messageBytes, packed);
}

TEST (ProgramFileSave, NamesMadeLegal)
{
    struct Case { const char* name; const char* file; };
    const Case cases[] = {
        { "Warm Pad        ", "Warm Pad.syx" },
        { "Bass/Lead: 2?", "BassLead 2.syx" },
        { "<>*|", "Program.syx" },
        { "", "Program.syx" },
        { "...", "Program.syx" },
        { ".Hidden", "Hidden.syx" },
        { "Str. ", "Str.syx" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (MainComp::programFileName (c.name), c.file) << "'" << c.name << "'";
}

TEST (ProgramFileSave, CancelledOrEmptyWritesNothing)
{
    FileMenuRig rig;
    rig.main->SAVE_DATA_PROGRAM_AS ({}, "Nothing");
    EXPECT_TRUE (rig.ui.fileDialogs().empty()) << "no bytes, no dialog";

    const auto packed = FileMan::ProgramFileBytes (randomImage (1).getRawDataPointer(), DUV_Program::imageSize);
    rig.main->SAVE_DATA_PROGRAM_AS (juce::MemoryBlock (packed.getRawDataPointer(), (size_t) packed.size()), "Kept");
    ASSERT_TRUE (pumpUntil ([&] { return rig.ui.openFileDialogs() == 1; }));
    const auto folder = rig.engine().getSettingsFolder();
    const auto filesBefore = folder.findChildFiles (juce::File::findFilesAndDirectories, true).size();
    // Cancelling the dialog must not write anywhere under the settings folder.
    rig.ui.cancelFileDialog();
    EXPECT_EQ (folder.findChildFiles (juce::File::findFilesAndDirectories, true).size(), filesBefore);
}

//==============================================================================
TEST (BankFileMenu, WindowClosedBeforeTheAnswerIsNeverCalled)
{
    // Each stage leaves one prompt open when the window is destroyed: the menu itself, a load
    // dialog for bank 5, a save dialog for bank 5, or a program save dialog.
    enum class Stage { menu, loadDialog, saveDialog, programDialog };
    for (auto stage : { Stage::menu, Stage::loadDialog, Stage::saveDialog, Stage::programDialog })
    {
        FileMenuRig rig;
        const auto before = rig.allBanks();
        const auto target = tempFile ("late");
        const auto source = writeFile (dumps (16, 1000), "source");

        if (stage == Stage::programDialog)
        {
            const auto packed = FileMan::ProgramFileBytes (randomImage (1).getRawDataPointer(), DUV_Program::imageSize);
            rig.main->SAVE_DATA_PROGRAM_AS (juce::MemoryBlock (packed.getRawDataPointer(), (size_t) packed.size()), "Late");
        }
        else
        {
            rig.main->BankPopupFILE (890);
            ASSERT_TRUE (pumpUntil ([&] { return rig.ui.openMenus() == 1; }));
            if (stage != Stage::menu)
                rig.ui.chooseMenuItem (stage == Stage::loadDialog ? 105 : 205);
        }
        if (stage != Stage::menu)
        {
            ASSERT_TRUE (pumpUntil ([&] { return rig.ui.openFileDialogs() == 1; }));
        }

        // The window is destroyed while its prompt is still open.
        rig.main.reset();

        // Answering afterwards must do nothing: the late menu choice opens no dialog, and the late
        // file answer neither loads nor writes.
        if (stage == Stage::menu)
            rig.ui.chooseMenuItem (105);
        else
            rig.ui.chooseFile (stage == Stage::loadDialog ? source : target);

        EXPECT_TRUE (rig.ui.fileDialogs().size() == (stage == Stage::menu ? 0u : 1u));
        EXPECT_FALSE (target.exists());
        EXPECT_EQ (rig.allBanks(), before);
    }
}
