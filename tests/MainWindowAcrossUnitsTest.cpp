// The main window's units working together: commands of one unit that open what another builds.

#include "main/ContainerClass.h"
#include "main/MIDI_Setup.h"
#include "engine/GuiEvent.h"
#include "kit/SevenSeg.h"
#include "kit/Timer_Class.h"
#include "library/Lib_Manager_Win.h"
#include "sequencer/editor/SeqEditCon.h"
#include "sequencer/window/SQP_win.h"
#include "tests/support/CommandRig.h"
#include "tests/support/RepaintCounter.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XErrors.h"

#include <gtest/gtest.h>

using namespace vemora::test;

namespace
{
// This word, pushed through Update_GUI, asks the window to refresh the sequencer. keyF8 is the
// code passed to KeyPlayCommand for F8.
constexpr juce::uint32 sequencerRefresh = 0x200u << 20;
constexpr int keyF8 = 207;

struct AcrossUnits : ::testing::Test
{
    // The about panel is closed and the engine's queue drained, so each test starts with no
    // overlay shown and no words pending.
    AcrossUnits()
    {
        rig.main->hide_About();
        drain();
    }

    MidiCntrState& engine() { return rig.engine(); }
    MainComp& main() { return *rig.main; }

    bool queueEmpty()
    {
        // The queue is read under the engine lock because the engine side fills it.
        const juce::ScopedLock sl (engine().engineLock);
        return engine().guiEventQueue.isEmpty();
    }

    // Every word queued so far has been carried out by the window.
    void drain() { ASSERT_TRUE (pumpUntil ([this] { return queueEmpty(); })); }

    // Queues a word the way the engine does, then waits until the window has carried it out.
    void push (juce::uint32 word)
    {
        engine().Update_GUI (word);
        drain();
    }

    void setTransferBusy (bool busy)
    {
        // The flag is set under the engine lock, the same lock the other accesses in this fixture
        // take.
        const juce::ScopedLock sl (engine().engineLock);
        engine().transferRunning = busy;
    }

    // xErrors is declared before rig, so it is built first and destroyed last, and it covers the
    // windows for their whole life.
    IgnoreXErrors xErrors;
    CommandRig rig;
};

// Fires once, some time after everything armed before it.
struct LaterTimer : Timer_Listener
{
    LaterTimer() : timer (1, 80, false) { timer.addListener (this); }
    // fired is set once the timer calls back and is never cleared, so the wait below ends at the
    // first firing.
    void Action_Timer (Timer_Class*, int) override { fired = true; }
    Timer_Class timer;
    bool fired = false;
};

// Which overlays are shown, in the order about, bank browser, MIDI setup, write window, search.
std::string overlaysOf (const MainComp& m)
{
    // One character per overlay, '1' when shown: the bank browser alone gives "01000".
    std::string s;
    for (bool shown : { m.aboutPanelShown, m.bankBrowserShown, m.midiSetupShown, m.writeWindowShown, m.searchShown })
        s += shown ? '1' : '0';
    return s;
}
} // namespace

//==============================================================================
TEST_F (AcrossUnits, SequencerRefreshWordFollowsTheViewChangeFlag)
{
    struct Case { bool viewChanged; bool closing; bool refreshed; };
    // The refresh word repaints the editor only while the sequencer is shown and the
    // length-changed flag is clear.
    const Case cases[] = { { false, false, true }, { true, false, false }, { false, true, false } };

    for (const auto& c : cases)
    {
        main().show_Sequencer (true);
        ASSERT_NE (main().sequencerWindow, nullptr);
        auto* editor = main().sequencerWindow->editor;
        ASSERT_NE (editor, nullptr);
        auto* counter = new RepaintCounter();
        // The component takes ownership of the counter and deletes it when the cached image is
        // replaced by nullptr below.
        editor->setCachedComponentImage (counter);

        main().sequencerShown = ! c.closing; // closing: the window waits for its deletion timer
        {
            const juce::ScopedLock sl (engine().engineLock);
            engine().seqHub.lengthChanged = c.viewChanged;
        }
        // Words queued by the setup are carried out first and the count zeroed, so only a repaint
        // caused by the refresh word is counted.
        drain();
        counter->count = 0;

        push (sequencerRefresh);
        EXPECT_EQ (counter->count > 0, c.refreshed) << c.viewChanged << c.closing;

        editor->setCachedComponentImage (nullptr);
        {
            const juce::ScopedLock sl (engine().engineLock);
            engine().seqHub.lengthChanged = false;
        }
        main().show_Sequencer (false);
        // The case waits until the window is deleted, so the next case builds a new one.
        ASSERT_TRUE (pumpUntil ([&] { return main().sequencerWindow == nullptr; }));
    }
}

TEST_F (AcrossUnits, PendingOneShotTimersDieWithTheMainWindow)
{
    main().show_Sequencer (true);
    // Hiding leaves the sequencer window alive with its one-shot deletion timer pending, and the
    // main window is then destroyed while that timer is still pending.
    main().show_Sequencer (false);
    ASSERT_NE (main().sequencerWindow, nullptr) << "its deletion waits for the timer";

    rig.main.reset();

    // A timer that outlived its owner would have fired into freed memory by now.
    LaterTimer later;
    // LaterTimer is armed after the pending timer, so by the time it fires the pending timer's
    // time has passed.
    EXPECT_TRUE (pumpUntil ([&] { return later.fired; }));
}

//==============================================================================
TEST_F (AcrossUnits, KeyboardPanelMessageSnapsItUnderTheReferencePanel)
{
    // The offset of the keyboard's top from the reference's bottom, in units of the snap distance.
    struct Case { bool browser; float offset; bool snaps; };
    // The offset is measured in snap distances: 2.0 and -0.5 snap, -1.5 does not, whether or not
    // the browser is shown.
    const Case cases[] = {
        { false, 2.0f, true }, { false, -0.5f, true }, { false, -1.5f, false },
        { true, 2.0f, true }, { true, -0.5f, true }, { true, -1.5f, false },
    };

    auto& keys = *main().keyboardPanel;
    // The snap distance is 140 pixels scaled by the keyboard panel's scale.
    const float snapDistance = 140.0f * keys.getScale();
    for (const auto& c : cases)
    {
        if (c.browser != main().bankBrowserShown)
            main().show_Banks();
        ASSERT_EQ (main().bankBrowserShown, c.browser);

        // The keyboard is measured against the bank browser while it is shown, and against the
        // front panel otherwise.
        const juce::Component& reference = c.browser ? static_cast<juce::Component&> (*main().bankBrowser)
                                                     : static_cast<juce::Component&> (*main().frontPanel);
        const int bottom = reference.getBottom();
        const int top = bottom + juce::roundToInt (c.offset * snapDistance);

        keys.setTopLeftPosition (7, top);
        main().changeListenerCallback (&keys);

        // A snap moves the keyboard to x 0 at the reference's bottom; otherwise it stays where it
        // was put. In every case it is left always on top.
        EXPECT_EQ (keys.getPosition(), c.snaps ? juce::Point<int> (0, bottom) : juce::Point<int> (7, top))
            << c.browser << " " << c.offset;
        EXPECT_TRUE (keys.isAlwaysOnTop());
    }
}

TEST_F (AcrossUnits, WriteDisplayNameCodeOpensTheNameEditorOnlyWhileShown)
{
    main().show_Write();
    ASSERT_TRUE (main().writeWindowShown);
    auto& window = *main().writeWindow;

    window.display->nameText = "A Longer Program Name";
    // Action code 2 opens the name editor, with the name cut to WriteSnd::nameChars characters,
    // and opens no menu.
    window.display->actionCode = 2;
    main().changeListenerCallback (window.display.get());
    ASSERT_TRUE (window.nameEditorOpen);
    ASSERT_NE (window.nameField, nullptr);
    EXPECT_EQ (window.nameField->getText(), juce::String ("A Longer Program Name").substring (0, WriteSnd::nameChars));
    EXPECT_TRUE (rig.ui.menus().empty());

    // Other codes open nothing.
    window.Action_HdsButton (window.renameCancel, WriteSnd::renameCancelId);
    ASSERT_FALSE (window.nameEditorOpen);
    // Code 7, after the editor was cancelled, opens neither the editor nor a menu.
    window.display->actionCode = 7;
    main().changeListenerCallback (window.display.get());
    EXPECT_FALSE (window.nameEditorOpen);
    EXPECT_TRUE (rig.ui.menus().empty());
}

//==============================================================================
TEST_F (AcrossUnits, SearchOpensFromTheEditMenuAndItsKeys)
{
    struct Key { unsigned char code; bool command, ctrl; };
    // Ctrl with upper case and Command with lower case open the search, for both F and N.
    for (const auto k : { Key { 'F', false, true }, Key { 'f', true, false }, Key { 'N', false, true }, Key { 'n', true, false } })
    {
        EXPECT_TRUE (main().KeyPlayCommand (0, k.code, false, false, k.command, k.ctrl)) << k.code;
        EXPECT_TRUE (main().searchShown) << k.code;
        EXPECT_NE (main().searchPanel, nullptr) << k.code;
        main().hide_Search();
    }

    for (int item : { 1059, 1060 })
    {
        // Edit menu items 1059 and 1060 open the search. The choice takes effect later, hence the
        // wait.
        main().Action_HdsButton (&rig.appButton (73), 73);
        rig.ui.chooseMenuItem (item);
        EXPECT_TRUE (pumpUntil ([&] { return main().searchShown; })) << item;
        main().hide_Search();
    }
}

TEST_F (AcrossUnits, CopySendAndCtrlTSendTheEditBufferDump)
{
    const auto image = CommandRig::image (5, "Sent Along");
    rig.setEditBuffer (image);
    const auto dump = CommandRig::editDump (image);
    // The dump starts with these four bytes and ends with the MIDI system-exclusive end byte 0xF7.
    ASSERT_EQ (std::vector<juce::uint8> (dump.begin(), dump.begin() + 4), (std::vector<juce::uint8> { 0xF0, 0x01, 0x35, 0x03 }));
    ASSERT_EQ (dump.back(), 0xF7);

    const std::function<void()> actions[] = {
        [&] { main().Action_HdsButton (&rig.appButton (73), 73); rig.ui.chooseMenuItem (1); },  // EDIT: Copy
        [&] { main().Action_HdsButton (&rig.appButton (701), 701); rig.ui.chooseMenuItem (1); }, // SEND: edit buffer
        [&] { EXPECT_TRUE (main().KeyPlayCommand (0, 'T', false, false, false, true)); },
    };

    for (size_t i = 0; i < std::size (actions); ++i)
    {
        rig.clearSent();
        // Each action is expected to send exactly that one dump, and nothing else.
        actions[i]();
        ASSERT_TRUE (pumpUntil ([&] { return ! rig.sent().empty(); })) << i;
        EXPECT_EQ (rig.sent(), (std::vector<CommandRig::Bytes> { dump })) << i;
    }
}

TEST_F (AcrossUnits, FileAndCellMenuSaveWriteThroughTheSaveDialog)
{
    const auto editImage = CommandRig::image (8, "Edit Saved");
    const auto slotImage = CommandRig::image (9, "Slot Saved");
    rig.setEditBuffer (editImage);
    rig.setSlot (2, 6, slotImage);

    struct Case { std::function<void()> open; int item; CommandRig::Bytes expected; juce::String fileName; };
    const Case cases[] = {
        { [&] { main().Action_HdsButton (&rig.appButton (75), 75); }, 2, CommandRig::editDump (editImage), "Edit Saved.syx" },
        { [&]
          {
              // The grid is pointed at the slot filled by setSlot (2, 6, ...), and then the cell
              // menu is raised on it.
              rig.grid().Populate (0, 2);
              rig.grid().Value_Changed (6);
              rig.grid().actionCode = HdsGrid::codeCellMenu;
              main().Action_Grid (&rig.grid());
          },
          3, CommandRig::editDump (slotImage), "Slot Saved.syx" },
    };

    for (const auto& c : cases)
    {
        const juce::TemporaryFile target (".syx");
        const auto dialogsBefore = rig.ui.fileDialogs().size();
        // The chooser is armed before the menu opens, and the file is written later, so the loop
        // waits until the target is non-empty.
        rig.ui.chooseFile (target.getFile());

        c.open();
        rig.ui.chooseMenuItem (c.item);
        ASSERT_TRUE (pumpUntil ([&] { return target.getFile().getSize() > 0; })) << c.fileName;

        ASSERT_EQ (rig.ui.fileDialogs().size(), dialogsBefore + 1);
        const auto& dialog = rig.ui.fileDialogs().back();
        EXPECT_TRUE (dialog.isSave());
        // Each case opens one save dialog, which suggests the program's name with ".syx".
        EXPECT_EQ (dialog.initialFile.getFileName(), c.fileName);

        juce::MemoryBlock written;
        ASSERT_TRUE (target.getFile().loadFileAsData (written));
        const auto* p = static_cast<const juce::uint8*> (written.getData());
        // The file holds the edit dump of the image that was saved.
        EXPECT_EQ (CommandRig::Bytes (p, p + written.getSize()), c.expected) << c.fileName;
    }
}

TEST_F (AcrossUnits, BanksButtonAndSevenSegToggleTheBankBrowser)
{
    const std::function<void()> triggers[] = {
        [&] { main().Action_HdsButton (&rig.appButton (99), 99); },
        [&] { main().changeListenerCallback (main().frontPanel->sevenSeg.get()); },
    };

    for (size_t i = 0; i < std::size (triggers); ++i)
    {
        // Button 99 and the seven-segment display toggle the same browser. While it is shown the
        // key context is 103, and when hidden it is 0.
        triggers[i]();
        EXPECT_TRUE (main().bankBrowserShown) << i;
        EXPECT_TRUE (main().bankBrowser->isVisible()) << i;
        EXPECT_EQ (rig.keyContext(), 103) << i;

        triggers[i]();
        EXPECT_FALSE (main().bankBrowserShown) << i;
        EXPECT_FALSE (main().bankBrowser->isVisible()) << i;
        EXPECT_EQ (rig.keyContext(), 0) << i;
    }
}

TEST_F (AcrossUnits, MidiButtonF8AndTheBrowsersButtonsOpenTheirWindowsAndMenus)
{
    // Button 77 opens the MIDI setup, and F8 opens and shows the sequencer window.
    main().Action_HdsButton (&rig.appButton (77), 77);
    EXPECT_TRUE (main().midiSetupShown);
    EXPECT_NE (main().midiSetup, nullptr);
    main().hide_MIDI();

    EXPECT_TRUE (main().KeyPlayCommand (0, (unsigned char) keyF8, false, false, false, false));
    EXPECT_NE (main().sequencerWindow, nullptr);
    EXPECT_TRUE (main().sequencerShown);

    struct Case { int code; int firstItem; const char* text; };
    for (const auto c : { Case { 891, 1, "Receive Program Bank" }, Case { 890, 100, "User 1" } })
    {
        if (! main().bankBrowserShown)
            main().show_Banks();
        const auto before = rig.ui.menus().size();
        // Codes 891 and 890 from the bank browser each open one menu, with the given first item id
        // and text, and the menu appears after the wait.
        main().bankBrowser->actionCode = c.code;
        main().changeListenerCallback (main().bankBrowser.get());
        ASSERT_TRUE (pumpUntil ([&] { return rig.ui.menus().size() == before + 1; })) << c.code;

        const auto ids = rig.ui.menus().back().itemIds();
        ASSERT_FALSE (ids.empty());
        EXPECT_EQ (ids.front(), c.firstItem) << c.code;
        EXPECT_TRUE (rig.lastMenu().contains (c.text)) << c.code << "\n" << rig.lastMenu();
        rig.ui.dismissMenu();
    }
    EXPECT_EQ (main().progressOverlay, nullptr) << "a dismissed transfer menu starts nothing";
}

//==============================================================================
TEST_F (AcrossUnits, EachOverlayOpeningClosesTheOthersFirst)
{
    using Op = void (*) (MainComp&);
    // index is the overlay's position in the string built by overlaysOf.
    struct Overlay { const char* name; Op open; Op close; int index; };
    const Overlay overlays[] = {
        { "banks", [] (MainComp& m) { m.show_Banks(); }, [] (MainComp& m) { m.hide_Banks(); }, 1 },
        { "midi", [] (MainComp& m) { m.show_MIDI(); }, [] (MainComp& m) { m.hide_MIDI(); }, 2 },
        { "write", [] (MainComp& m) { m.show_Write(); }, [] (MainComp& m) { m.hide_Write(); }, 3 },
        { "search", [] (MainComp& m) { m.show_Search(); }, [] (MainComp& m) { m.hide_Search(); }, 4 },
    };

    auto closeAll = [&]
    {
        main().hide_About();
        for (const auto& o : overlays)
            o.close (main());
        ASSERT_EQ (overlaysOf (main()), "00000");
    };

    for (const auto& under : overlays)
    {
        if (under.index == 4)
            continue; // the search covers everything and is closed by its own message only

        for (const auto& opened : overlays)
        {
            if (&opened == &under)
                continue;
            closeAll();

            under.open (main());
            main().show_About (0); // the about panel opens over it and leaves it open
            std::string expected = "00000";
            // Both the about panel, at position 0, and the overlay under it are shown.
            expected[0] = expected[(size_t) under.index] = '1';
            ASSERT_EQ (overlaysOf (main()), expected) << under.name;

            // Opening another overlay closes both the about panel and the one under it, leaving
            // only the new one shown.
            opened.open (main());
            expected = "00000";
            expected[(size_t) opened.index] = '1';
            EXPECT_EQ (overlaysOf (main()), expected) << under.name << " then " << opened.name;
        }
    }
    // Closing everything afterwards leaves no overlay open.
    closeAll();
}

TEST_F (AcrossUnits, NothingOpensOrTogglesWhileATransferRuns)
{
    using Op = void (*) (MainComp&);
    // The library window has no place in overlaysOf, so it is checked through libraryWindow
    // instead.
    const std::pair<const char*, Op> openings[] = {
        { "about", [] (MainComp& m) { m.show_About (0); } },
        { "banks", [] (MainComp& m) { m.show_Banks(); } },
        { "midi", [] (MainComp& m) { m.show_MIDI(); } },
        { "write", [] (MainComp& m) { m.show_Write(); } },
        { "search", [] (MainComp& m) { m.show_Search(); } },
        { "library", [] (MainComp& m) { m.show_LIB_window(); } },
    };

    // Closed: nothing opens. The about panel shown: its toggle does not close it either.
    for (bool aboutFirst : { false, true })
    {
        if (aboutFirst)
            main().show_About (0);
        const auto before = overlaysOf (main());
        // The overlay string is taken before the transfer starts, and every opening must leave it
        // unchanged.
        setTransferBusy (true);

        for (const auto& [name, open] : openings)
        {
            open (main());
            EXPECT_EQ (overlaysOf (main()), before) << name << " " << aboutFirst;
            EXPECT_EQ (main().libraryWindow, nullptr) << name;
        }
        // F6 is still accepted as a key command, yet it shows or hides nothing while the transfer
        // runs.
        EXPECT_TRUE (main().KeyPlayCommand (0, (unsigned char) 205, false, false, false, false)); // F6
        EXPECT_EQ (overlaysOf (main()), before) << "F6";

        // The transfer flag is cleared so the next round, and the final hide_About, act normally.
        setTransferBusy (false);
    }
    main().hide_About();
}
