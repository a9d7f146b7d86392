/*
 * Tests building, sizing and overlays of the main window, the bank browser on its own, and the
 * About splash. WindowRig opens and closes full editors through the processor with the output port
 * open. BareWindow builds only a MainComp, so settings and layout can be checked without the
 * editor shell. Size tests drive CornerActH, the resize corner's mouse handlers and the overlay
 * show/hide calls. They then check the front panel height, the window height including the
 * keyboard strip, and that the editor window follows after messages are pumped. Engine flags such
 * as keyboardShown and transferRunning are set before the calls they affect.
 */
#include "main/MainComp.h"
#include "main/AboutPanel.h"
#include "main/BankComp.h"
#include "main/EditorPanel.h"
#include "main/Global_Container.h"
#include "main/MIDI_Setup.h"
#include "main/WriteSnd.h"
#include "engine/CategoryNames.h"
#include "engine/GuiEvent.h"
#include "kit/HdsBut.h"
#include "kit/HdsGrid.h"
#include "kit/KeyBrd.h"
#include "kit/GlbCont.h"
#include "kit/SwitchLED.h"
#include "plugin/PluginEditor.h"
#include "tests/support/GuiRig.h"
#include "tests/support/PluginRig.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vemora::test;

namespace
{
// The system-exclusive request that building a window must send exactly once.
const PluginRig::Bytes globalsRequest { 0xF0, 0x01, 0x35, 0x0E, 0xF7 };

// The whole plug-in with its editor, the synthesizer's output port open.
struct WindowRig : PluginRig
{
    // The output is opened before any editor exists, and what opening it sent is cleared, so
    // rig.sent() holds only what the editor sends.
    WindowRig()
    {
        openOutput (0);
        clearSent();
    }

    ~WindowRig() { editor.reset(); }

    // If an editor is already open, the new one is created before reset destroys the old one, so
    // both exist for a moment. Tests call close() first.
    MainComp& open()
    {
        editor.reset (dynamic_cast<VemoraAudioProcessorEditor*> (processor->createEditor()));
        return *editor->getMainComp();
    }

    void close() { editor.reset(); }

    // Looks under the engine lock, because the editor's timer may be draining the same queue.
    bool queueHolds (juce::uint32 word)
    {
        const juce::ScopedLock sl (engine().engineLock);
        return engine().guiEventQueue.contains (word);
    }

    std::unique_ptr<VemoraAudioProcessorEditor> editor;
};

// The main window alone, built as the shell builds it but without the shell.
struct BareWindow
{
    // Calls Constuct itself, as the shell would, since nothing else builds the children here.
    explicit BareWindow (PluginRig& rig) : main (*rig.processor) { main.Constuct(); }
    MainComp main;
};

// Counts change broadcasts, so a test can tell whether a button told its listeners.
struct Counter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }
    int calls = 0;
};
} // namespace

//==============================================================================
TEST (MainWindow, ConstructionRegistersOnceAndPollsTheSynthesizer)
{
    // Opening the editor must register the window as a state listener, queue the off-line poll
    // word and send the globals request.
    WindowRig rig;
    auto& main = rig.open();

    // The poll's off-line word waits for the first update.
    EXPECT_TRUE (rig.queueHolds (GuiEvent::offLine));
    {
        const juce::ScopedLock sl (rig.engine().engineLock);
        ASSERT_EQ (rig.engine().stateListeners.size(), 1);
        EXPECT_EQ (rig.engine().stateListeners.getFirst(), static_cast<stateListener*> (&main));
    }
    // Added outside the lock, as any caller would; the engine must refuse a duplicate.
    rig.engine().addStateListener (&main);
    {
        const juce::ScopedLock sl (rig.engine().engineLock);
        EXPECT_EQ (rig.engine().stateListeners.size(), 1) << "a second add leaves one entry";
    }

    const auto sent = rig.sent();
    // The request must be sent only once, however many steps of construction touch the engine.
    EXPECT_EQ (std::count (sent.begin(), sent.end(), globalsRequest), 1);

    // The children exist and the front panel sits at the top with the app bar inside it.
    ASSERT_NE (main.bankBrowser, nullptr);
    EXPECT_FALSE (main.bankBrowser->isVisible());
    ASSERT_NE (main.frontPanel, nullptr);
    EXPECT_EQ (main.frontPanel->getPosition(), juce::Point<int> (0, 0));
    EXPECT_EQ (main.frontPanel->appBar->getY(), 0);
    ASSERT_NE (main.keyboardPanel, nullptr);
    // The keyboard strip stays above its siblings and starts right under the front panel.
    EXPECT_TRUE (main.keyboardPanel->isAlwaysOnTop());
    EXPECT_EQ (main.keyboardPanel->getY(), main.frontPanel->getBottom());
}

TEST (MainWindow, SkinImagesAreTheSameInASecondEditor)
{
    WindowRig rig;
    rig.open();
    const auto& images = rig.engine().skinImages.images;

    struct Slot { int slot, width, height; };
    // Sizes of skin slots 1 to 10 as the first editor decodes them.
    const Slot slots[] = { { 1, 8000, 94 }, { 2, 4400, 52 }, { 3, 200, 18 }, { 4, 21, 19 }, { 5, 21, 19 },
                           { 6, 24, 24 }, { 7, 80, 80 }, { 8, 80, 80 }, { 9, 80, 80 }, { 10, 202, 76 } };
    juce::Image first[HdsResor::numSlots];
    for (const auto& s : slots)
    {
        EXPECT_EQ (images[s.slot].getBounds(), juce::Rectangle<int> (s.width, s.height)) << "slot " << s.slot;
        // Copies keep the references to the first decode's pixel data.
        first[s.slot] = images[s.slot];
    }

    rig.close();
    rig.open();
    for (const auto& s : slots)
        EXPECT_EQ (images[s.slot], first[s.slot]) << "slot " << s.slot << " decoded again";
}

TEST (MainWindow, ConstructionClearsTheTransferFlags)
{
    struct Case { bool running, receive, transmit; bool receiveAfter; };
    // Opening must always clear transferRunning and transmitRunning. bankReceiveOn survives only
    // when it was set together with a running transfer.
    const Case cases[] = {
        { true, false, true, false },  // a transmit left by a closed editor
        { false, true, false, false }, // a receive flag without a running transfer
        { true, true, false, true },   // a receive still waiting for a dump keeps its flag
    };
    for (const auto& c : cases)
    {
        WindowRig rig;
        rig.engine().transferRunning = c.running;
        rig.engine().bankReceiveOn = c.receive;
        rig.engine().transmitRunning = c.transmit;
        rig.open();
        EXPECT_FALSE (rig.engine().transferRunning);
        EXPECT_FALSE (rig.engine().transmitRunning);
        EXPECT_EQ (rig.engine().bankReceiveOn, c.receiveAfter);
    }
}

TEST (MainWindow, FrontPanelHeightFromTheStoredHeight)
{
    struct Case { int stored, height; };
    for (const auto& c : { Case { 0, 540 }, Case { 23, 540 }, Case { 24, 24 }, Case { 300, 300 } })
    {
        // A fresh rig per case, so each stored value is read by a first window.
        PluginRig rig;
        // Stored heights under 24, including 0, fall back to 540; from 24 upward the stored height
        // is used as it is.
        rig.engine().setSettingsInt (MainComp::settingsPanelHeight, c.stored);
        BareWindow window (rig);
        EXPECT_EQ (window.main.frontPanel->getHeight(), c.height) << "stored " << c.stored;
    }
}

// A fresh settings folder stores no keyboard-panel top: the first window shows the panel.
TEST (MainWindow, FirstWindowShowsTheKeyboardUnderTheFrontPanel)
{
    PluginRig rig;
    // Any stored top under 25 counts as none, so the test is valid only when the folder gives such
    // a value.
    ASSERT_LT (rig.engine().getSettingsInt (MainComp::settingsKeyboardTop), 25);
    BareWindow window (rig);
    auto& main = window.main;
    auto& keys = *main.keyboardPanel;

    EXPECT_EQ (keys.getY(), main.frontPanel->getBottom());
    EXPECT_EQ (keys.getHeight(), MainComp::defaultKeyboardHeight);
    EXPECT_EQ (keys.getWidth(), main.getWidth());
    // The strip must lie wholly inside the window, not just start at the right place.
    EXPECT_TRUE (main.getLocalBounds().contains (keys.getBounds()))
        << keys.getBounds().toString() << " in " << main.getLocalBounds().toString();
}

TEST (MainWindow, NothingIsStoredWhileTheFirstEditorIsBuilt)
{
    PluginRig rig;
    BareWindow window (rig);
    auto& engine = rig.engine();
    // These four settings offsets must stay 0 while the first editor is built.
    for (int offset : { 20, 24, 48, 56 })
        EXPECT_EQ (engine.getSettingsInt (offset), 0) << offset;

    // Once editorBuilt is set, a resize stores the window width (20), window height (24), keyboard
    // top (48) and keyboard height (56).
    engine.editorBuilt = true;
    window.main.setSize (1100, 640);
    EXPECT_EQ (engine.getSettingsInt (20), 1100);
    EXPECT_EQ (engine.getSettingsInt (24), 640);
    EXPECT_EQ (engine.getSettingsInt (48), window.main.keyboardPanel->getY());
    EXPECT_EQ (engine.getSettingsInt (56), window.main.keyboardPanel->getHeight());
}

TEST (MainWindow, ClosingLeavesLaterWordsInTheEngine)
{
    WindowRig rig;
    rig.open();
    rig.close();
    {
        const juce::ScopedLock sl (rig.engine().engineLock);
        EXPECT_TRUE (rig.engine().stateListeners.isEmpty());
    }
    // Queued after close, with no listener left, so the word must wait in the engine.
    rig.engine().Update_GUI (GuiEvent::showProgram);
    pumpMessages (20);
    EXPECT_TRUE (rig.queueHolds (GuiEvent::showProgram));
}

// Run under ASan: a window closed while its deferred actions are pending must not be called back.
TEST (MainWindow, ClosingWithPendingTimersIsQuiet)
{
    WindowRig rig;
    auto& main = rig.open();
    // The splash is still up, so its close timer is pending when the window goes.
    ASSERT_NE (main.aboutPanel, nullptr); // its close timer runs
    // A second deferred action is started just before closing.
    main.Create_Timer (303);
    rig.close();
    // The messages are pumped long enough for both timers to have fired; the test passes if
    // nothing calls into the freed window.
    pumpMessages (1200);
    SUCCEED();
}

//==============================================================================
TEST (MainWindowSize, CornerHeightTable)
{
    struct Case { int h, panel, percent; };
    // Requested heights are clamped to 258–540: 100 gives 258 at 43 %, and anything from 540 up
    // gives 540 at 100 %. In between, 300 gives 52 % and 400 gives 72 %.
    const Case cases[] = { { 100, 258, 43 }, { 300, 300, 52 }, { 400, 400, 72 }, { 540, 540, 100 },
                           { 578, 540, 100 }, { 579, 540, 100 }, { 1000, 540, 100 } };
    WindowRig rig;
    auto& main = rig.open();
    // The table holds for a hidden keyboard, where the window adds only hiddenKeyboardHeight.
    ASSERT_FALSE (rig.engine().keyboardShown);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.h);
        // The keyboard strip's top must follow the panel's new bottom each time.
        main.CornerActH (321, c.h);
        EXPECT_EQ (main.frontPanel->getHeight(), c.panel);
        EXPECT_EQ (main.getHeight(), c.panel + MainComp::hiddenKeyboardHeight);
        EXPECT_EQ (main.frontPanel->resizeCorner.zoomPercent, c.percent);
        EXPECT_EQ (main.keyboardPanel->getY(), c.panel);
    }
}

// The zoom grip moves with the panel it resizes: a drag is measured on the screen from the
// press, and the release lands where the last drag's preview was.
TEST (MainWindowSize, TheZoomGripsReleaseGivesTheHeightItsLastDragShowed)
{
    struct Case
    {
        const char* name;
        std::vector<int> moves; // the pointer's offsets from the press, in turn
    };
    const Case cases[] = {
        { "one 100-pixel move up", { -100 } },
        { "four 25-pixel moves up", { -25, -50, -75, -100 } },
        { "up, then down", { -60, -80, -50 } },
        { "up, down and up again", { -150, -90, -120 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        WindowRig rig;
        auto& main = rig.open();
        main.hide_About();
        auto& corner = main.frontPanel->resizeCorner;
        // The rig's settings may keep a height from an earlier case, so each case first resets the
        // panel to its full height.
        main.CornerActH (321, 540); // each case from the whole panel, whatever the last one stored
        const int startHeight = main.frontPanel->getHeight();
        ASSERT_EQ (startHeight, 540);

        // Events as the pointer gives them: at a place on the screen, wherever the grip is now.
        const auto pressAt = corner.localPointToGlobal (juce::Point<float> (45.0f, 7.0f));
        // Every event reports the original press position, as a real drag would.
        const auto downLocal = juce::Point<float> (45.0f, 7.0f);
        const auto eventAt = [&] (int dy)
        {
            // Converts the screen point into the grip's current local coordinates, since the grip
            // has moved with the panel after each drag.
            const auto local = corner.getLocalPoint (nullptr, pressAt + juce::Point<float> (0.0f, (float) dy));
            return mouseEvent (corner, local, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), downLocal);
        };

        corner.mouseDown (eventAt (0));
        // Flushes the grip's change messages so the panel is resized before the next event.
        corner.dispatchPendingMessages();

        int shownHeight = startHeight, shownPercent = corner.zoomPercent;
        for (const int dy : c.moves)
        {
            corner.mouseDrag (eventAt (dy));
            corner.dispatchPendingMessages();
            shownHeight = main.frontPanel->getHeight();
            shownPercent = corner.zoomPercent;
        }
        // The last move fixes the preview; "up, down and up again" ends at -120, so it expects
        // 420.
        EXPECT_EQ (shownHeight, startHeight + c.moves.back()) << "the preview follows the pointer";

        corner.mouseUp (eventAt (c.moves.back()));
        corner.dispatchPendingMessages();
        // The release must neither re-measure nor snap; it keeps the height and percentage shown.
        EXPECT_EQ (main.frontPanel->getHeight(), shownHeight);
        EXPECT_EQ (corner.zoomPercent, shownPercent);
        EXPECT_EQ (main.getHeight(), shownHeight + MainComp::hiddenKeyboardHeight);
    }
}

TEST (MainWindowSize, ShownKeyboardAddsItsHeight)
{
    WindowRig rig;
    auto& main = rig.open();
    rig.engine().keyboardShown = true;
    // The keyboard strip is 172 high, so a 540-pixel panel gives a 712-pixel window.
    ASSERT_EQ (main.keyboardPanel->getHeight(), 172);
    main.CornerActH (321, 540);
    EXPECT_EQ (main.getHeight(), 712);
}

TEST (MainWindowSize, BankBrowserLayout)
{
    WindowRig rig;
    auto& main = rig.open();
    // Set before the browser opens, so the test can check that opening does not grow a window that
    // is already tall enough.
    main.setSize (1200, 560);
    main.show_Banks();
    ASSERT_TRUE (main.bankBrowserShown);
    EXPECT_EQ (main.getHeight(), 560) << "not grown";

    auto& b = *main.bankBrowser;
    EXPECT_TRUE (b.isVisible());
    // The browser fills the area from y 24 down to the keyboard top at 540, which is 516 pixels.
    EXPECT_EQ (b.getBounds(), juce::Rectangle<int> (0, 24, 1200, 516));
    EXPECT_EQ (b.grid->getBounds(), juce::Rectangle<int> (202, 50, 350, 414));
    EXPECT_EQ (b.okButton->getPosition(), juce::Point<int> (916, 454));
    // Bank buttons go in columns of 16 spaced 28 pixels apart, with the second column 90 pixels to
    // the right.
    EXPECT_EQ (b.bankButtons[0]->getPosition(), juce::Point<int> (12, 50));
    EXPECT_EQ (b.bankButtons[15]->getPosition(), juce::Point<int> (12, 470));
    EXPECT_EQ (b.bankButtons[16]->getPosition(), juce::Point<int> (102, 50));
    EXPECT_EQ (b.fileButton->getPosition(), juce::Point<int> (202, 20));
    EXPECT_EQ (b.midiButton->getPosition(), juce::Point<int> (280, 20));
    EXPECT_EQ (b.presetsButton->getPosition(), juce::Point<int> (358, 20));
    EXPECT_EQ (b.useLoadedDataSwitch->getPosition(), juce::Point<int> (446, 26));
    EXPECT_FALSE (b.useLoadedDataSwitch->isVisible());
    EXPECT_EQ (b.categoryButtons[0]->getPosition(), juce::Point<int> (582, 50));
    EXPECT_EQ (b.categoryButtons[25]->getPosition(), juce::Point<int> (660, 218));
    EXPECT_EQ (main.keyboardPanel->getBounds(), juce::Rectangle<int> (0, 540, 1200, 172));
    // While the browser is open, the key catcher uses context 103; closing resets it to 0.
    EXPECT_EQ (main.keyboardPanel->keyCatcher->keyContext, 103);

    main.show_Banks(); // toggles
    EXPECT_FALSE (main.bankBrowserShown);
    EXPECT_FALSE (b.isVisible());
    EXPECT_EQ (main.keyboardPanel->keyCatcher->keyContext, 0);

    // While a transfer runs, show_Banks must not open the browser.
    rig.engine().transferRunning = true;
    main.show_Banks();
    EXPECT_FALSE (main.bankBrowserShown) << "nothing opens while a transfer runs";
}

// At any panel size the bank browser, the write window and the globals window open with the
// window grown until their controls show whole (inside the window and their overlay, above the
// keyboard strip). Closing gives the height back, and the editor window follows both ways.
TEST (MainWindowSize, OverlaysGrowALowWindowUntilTheirControlsShowWhole)
{
    enum class Overlay { banks, write, globalsClosed, globalsWithMidi };
    struct Case { const char* name; Overlay overlay; };
    const Case overlays[] = { { "bank browser", Overlay::banks }, { "write window", Overlay::write },
                              { "globals, closed with GLOBALS", Overlay::globalsClosed },
                              { "globals, closed with the MIDI panel", Overlay::globalsWithMidi } };

    // 200: the smallest panel (43 %, a 278-pixel window); 540: the default size.
    for (const int corner : { 200, 400, 540 })
        for (const bool keys : { false, true })
            for (const auto& c : overlays)
            {
                SCOPED_TRACE (juce::String (c.name) + ", corner " + juce::String (corner) + (keys ? ", keyboard" : ""));
                WindowRig rig;
                auto& main = rig.open();
                rig.engine().keyboardShown = keys;
                main.CornerActH (322, corner);
                const int before = main.getHeight();
                // Waits for the editor window to reach the starting height, so a later match
                // proves it followed the overlay.
                ASSERT_TRUE (pumpUntil ([&] { return rig.editor->getHeight() == before; }));

                juce::Component* overlay = nullptr;
                juce::Array<juce::Component*> controls;
                // Records the overlay and its buttons or controls, so all four overlay kinds can
                // share the checks below.
                const auto take = [&] (juce::Component* o, const auto& children)
                {
                    overlay = o;
                    for (auto* child : children)
                        controls.add (child);
                };
                switch (c.overlay)
                {
                    case Overlay::banks:
                        main.show_Banks();
                        take (main.bankBrowser.get(), main.bankBrowser->bankButtons);
                        break;
                    case Overlay::write:
                        main.show_Write();
                        take (main.writeWindow.get(), main.writeWindow->bankButtons);
                        break;
                    case Overlay::globalsClosed:
                    case Overlay::globalsWithMidi:
                        main.show_MIDI();
                        ASSERT_NE (main.midiSetup, nullptr);
                        main.midiSetup->show_Globals();
                        ASSERT_NE (main.midiSetup->globalsWindow, nullptr);
                        take (main.midiSetup->globalsWindow.get(), main.midiSetup->globalsWindow->controls);
                        break;
                }
                ASSERT_NE (overlay, nullptr);
                // Bank browser and write window each contribute 32 bank buttons; the globals
                // window has 18 controls.
                ASSERT_EQ (controls.size(), c.overlay == Overlay::banks || c.overlay == Overlay::write ? 32 : 18);

                const int open = main.getHeight();
                EXPECT_GE (open, before);
                // A full-size panel with the keyboard hidden already fits every overlay, so it
                // must not grow.
                if (corner == 540 && ! keys)
                {
                    EXPECT_EQ (open, before) << "the default size is not grown";
                }
                EXPECT_TRUE (pumpUntil ([&] { return rig.editor->getHeight() == open; })) << "the editor window follows";

                const auto overlayArea = main.getLocalArea (overlay, overlay->getLocalBounds());
                EXPECT_TRUE (main.getLocalBounds().contains (overlayArea)) << overlayArea.toString();
                // The globals window is not checked against the keyboard strip; only the bank and
                // write overlays must end above it.
                const bool aboveKeys = c.overlay == Overlay::banks || c.overlay == Overlay::write;
                for (auto* control : controls)
                {
                    const auto area = main.getLocalArea (control, control->getLocalBounds());
                    EXPECT_TRUE (control->isVisible());
                    EXPECT_TRUE (overlayArea.contains (area)) << area.toString();
                    if (aboveKeys)
                    {
                        EXPECT_LE (area.getBottom(), main.keyboardPanel->getY()) << area.toString();
                    }
                }

                switch (c.overlay)
                {
                    case Overlay::banks:           main.hide_Banks(); break;
                    case Overlay::write:           main.hide_Write(); break;
                    case Overlay::globalsClosed:
                        // A second GLOBALS press closes the globals window and must already give
                        // back the height, before the MIDI panel closes.
                        main.midiSetup->show_Globals(); // GLOBALS again
                        EXPECT_EQ (main.getHeight(), before);
                        main.hide_MIDI();
                        break;
                    case Overlay::globalsWithMidi: main.hide_MIDI(); break;
                }
                EXPECT_EQ (main.getHeight(), before);
                // savedHeight returns to 0 once the height has been given back, so the next
                // overlay saves a fresh value.
                EXPECT_EQ (main.savedHeight, 0);
                EXPECT_TRUE (pumpUntil ([&] { return rig.editor->getHeight() == before; })) << "the editor window follows";
            }
}

TEST (MainWindowSize, WriteWindowGrowsALowWindowAndClosingGivesThePanelsHeightBack)
{
    // The window's height as the resize corner left it, while the write window is open, after.
    struct Case { int corner, before, open, after; };
    // A 400 corner gives a 420 window, which opens to 512 for the write window and returns to 420.
    // A 540 corner stays at 560 throughout.
    for (const auto& c : { Case { 400, 420, 512, 420 }, Case { 540, 560, 560, 560 } })
    {
        SCOPED_TRACE (c.corner);
        WindowRig rig;
        auto& main = rig.open();
        main.CornerActH (322, c.corner); // the corner's release
        ASSERT_EQ (main.getHeight(), c.before);
        ASSERT_TRUE (pumpUntil ([&] { return rig.editor->getHeight() == c.before; }));

        main.show_Write();
        EXPECT_EQ (main.getHeight(), c.open);
        EXPECT_TRUE (pumpUntil ([&] { return rig.editor->getHeight() == c.open; })) << "the editor window follows";

        // Closes through the cancel button's action path, as a click would, rather than calling
        // hide_Write.
        main.Action_HdsButton (main.writeWindow->cancelButton.get(), 999);
        EXPECT_EQ (main.getHeight(), c.after);
        EXPECT_TRUE (pumpUntil ([&] { return rig.editor->getHeight() == c.after; }));
        EXPECT_EQ (main.savedHeight, 0);
    }
}

TEST (MainWindowSize, KeyboardSnapsUnderThePanel)
{
    WindowRig rig;
    auto& main = rig.open();
    auto& keys = *main.keyboardPanel;
    const int bottom = main.frontPanel->getBottom();
    // The strip snaps back under the panel unless it is dragged at least 140 scaled pixels above
    // the panel's bottom.
    const int limit = bottom - (int) (140.0f * keys.getScale());

    struct Case { int top, after; };
    // A top exactly at the limit stays where it is, while one pixel lower snaps back. Below the
    // panel also snaps back, and a high top such as 10 stays.
    for (const auto& c : { Case { limit, limit }, Case { limit + 1, bottom }, Case { bottom + 50, bottom }, Case { 10, 10 } })
    {
        keys.setTopLeftPosition (0, c.top);
        // Called after the move, in the role of the strip's drag release, so the snap is decided
        // from where it was dropped.
        main.Action_Piano();
        EXPECT_EQ (keys.getY(), c.after) << "released at " << c.top;
    }
}

//==============================================================================
TEST (BankBrowser, ChildrenAsBuilt)
{
    PluginRig rig;
    // Built without a main window, so the bounds are the children's sizes before any layout.
    BankComp b (*rig.processor);

    ASSERT_EQ (b.bankButtons.size(), 32);
    for (int i = 0; i < 32; ++i)
    {
        // Every bank button has id 0 and an 80×18 size at the origin until the main window lays it
        // out.
        EXPECT_EQ (b.bankButtons[i]->caption, MidiCntrState::BankName (i, true, true));
        EXPECT_EQ (b.bankButtons[i]->id, 0);
        EXPECT_EQ (b.bankButtons[i]->getBounds(), juce::Rectangle<int> (0, 0, 80, 18));
    }
    EXPECT_EQ (b.bankButtons[0]->caption, "USER 1");
    EXPECT_EQ (b.bankButtons[31]->caption, "FACTORY G");

    struct Named { HdsBut* button; const char* caption; int id; };
    // FILE, MIDI and PRESETS have id 6 and OK has id 0; all four are 70×18 and visible.
    for (const auto& n : { Named { b.fileButton.get(), "FILE", 6 }, Named { b.midiButton.get(), "MIDI", 6 },
                           Named { b.presetsButton.get(), "PRESETS", 6 }, Named { b.okButton.get(), "OK", 0 } })
    {
        EXPECT_EQ (n.button->caption, n.caption);
        EXPECT_EQ (n.button->id, n.id);
        EXPECT_EQ (n.button->getBounds(), juce::Rectangle<int> (0, 0, 70, 18));
        EXPECT_TRUE (n.button->isVisible());
    }

    ASSERT_EQ (b.categoryButtons.size(), 26);
    EXPECT_EQ (b.categoryButtons[0]->caption, "-----");
    // Category 0 is a placeholder; captions 1 to 25 come from CategoryNames.
    for (int k = 1; k < 26; ++k)
        EXPECT_EQ (b.categoryButtons[k]->caption, CategoryNames::Name (k));
    EXPECT_EQ (b.categoryButtons[25]->caption, "Arpeggiator");

    auto& sw = *b.useLoadedDataSwitch;
    EXPECT_EQ (sw.caption, "Use Loaded Data");
    EXPECT_FALSE (sw.on);
    // The switch starts off and hidden; the layout test shows it still hidden at its place.
    EXPECT_FALSE (sw.isVisible());
    EXPECT_EQ (sw.textColour, 0xFFFEFEFEu);

    auto& g = *b.grid;
    // Four widths are set but only two columns are used.
    EXPECT_EQ (g.columnWidths, juce::Array<int> ({ 50, 140, 100, 0 }));
    EXPECT_EQ (g.columnCount, 2);
    EXPECT_EQ (g.rowHeight, 46);
    EXPECT_EQ (g.fontSize, 14);
    EXPECT_EQ (g.stripWidth, 32);
    EXPECT_EQ (g.rowFill, 0u);
    EXPECT_EQ (g.selectedRowFill, 0x22038FBEu);
    EXPECT_EQ (g.selectedCategoryColour, 0xFF76D8F8u);
    EXPECT_EQ (g.mode, 0);
    EXPECT_EQ (g.modeArgument, 0);
    // The grid starts in mode 0 with argument 0 and 16 rows.
    EXPECT_EQ (g.rowCount, 16);
}

TEST (BankBrowser, ButtonsReportTheirActionCodes)
{
    PluginRig rig;
    BankComp b (*rig.processor);
    Counter counter;
    b.addChangeListener (&counter);

    struct Case { HdsBut* button; int code; };
    // Bank button 5 gives 200, FILE 890, MIDI 891 and PRESETS 201, and each click broadcasts once.
    for (const auto& c : { Case { b.bankButtons[5], 200 }, Case { b.fileButton.get(), 890 },
                           Case { b.midiButton.get(), 891 }, Case { b.presetsButton.get(), 201 } })
    {
        const int before = counter.calls;
        // Cleared before each click, so a stale code from the last case cannot pass.
        b.actionCode = 0;
        // A press and release, since neither alone is a click.
        c.button->mouseDown (mouseEvent (*c.button, { 5, 5 }));
        c.button->mouseUp (mouseEvent (*c.button, { 5, 5 }));
        // Delivers the pending change message, which is what the counter counts.
        b.dispatchPendingMessages();
        EXPECT_EQ (b.actionCode, c.code) << c.button->caption;
        EXPECT_EQ (counter.calls, before + 1);
    }
    EXPECT_EQ (b.grid->mode, 0);
    // The grid is left as bank button 5 set it, mode 0 with argument 5, because the later buttons
    // do not touch it.
    EXPECT_EQ (b.grid->modeArgument, 5) << "the bank button set its grid";

    // A category fills the grid itself and tells nobody.
    const int before = counter.calls;
    // A category action puts the grid in mode 1 with the category as its argument, and sends no
    // broadcast.
    b.Action_HdsButton (b.categoryButtons[3], 0);
    b.dispatchPendingMessages();
    EXPECT_EQ (b.grid->mode, 1);
    EXPECT_EQ (b.grid->modeArgument, 3);
    EXPECT_EQ (counter.calls, before);

    // OK is the main window's.
    b.actionCode = 0;
    b.Action_HdsButton (b.okButton.get(), 0);
    b.dispatchPendingMessages();
    EXPECT_EQ (b.actionCode, 0);

    // The switch reports through its own change message. Both queues are flushed so the browser
    // receives it and sets 206.
    b.useLoadedDataSwitch->sendChangeMessage();
    b.useLoadedDataSwitch->dispatchPendingMessages();
    b.dispatchPendingMessages();
    EXPECT_EQ (b.actionCode, 206);
    b.removeChangeListener (&counter);
}

//==============================================================================
TEST (MainWindowAbout, SplashForTheFirstEditorOnly)
{
    WindowRig rig;
    auto& main = rig.open();
    ASSERT_NE (main.aboutPanel, nullptr);
    EXPECT_TRUE (main.aboutPanelShown);
    // The first editor's splash is modal, runs its close timer, covers the whole window and sets
    // key context 108.
    EXPECT_TRUE (main.aboutPanel->isCurrentlyModal());
    EXPECT_TRUE (main.aboutPanel->timerRunning);
    EXPECT_EQ (main.aboutPanel->getBounds(), main.getLocalBounds());
    EXPECT_EQ (main.keyboardPanel->keyCatcher->keyContext, 108);

    // The timer must close it within the pumpUntil limit, set aboutPanelShown to false and restore
    // key context 0.
    ASSERT_TRUE (pumpUntil ([&] { return main.aboutPanel == nullptr; }, 5000));
    EXPECT_FALSE (main.aboutPanelShown);
    EXPECT_EQ (main.keyboardPanel->keyCatcher->keyContext, 0);

    rig.close();
    auto& again = rig.open();
    // The splash appears only in the first editor the engine builds.
    EXPECT_EQ (again.aboutPanel, nullptr);
    EXPECT_FALSE (again.aboutPanelShown);
}

TEST (MainWindowAbout, AClickClosesIt)
{
    WindowRig rig;
    auto& main = rig.open();
    main.hide_About();

    main.show_About (0);
    ASSERT_NE (main.aboutPanel, nullptr);
    // show_About with 0 starts no timer, so only a click, Escape or a second call closes it.
    EXPECT_FALSE (main.aboutPanel->timerRunning) << "no time, open until closed";
    clickAt (*main.aboutPanel, { 10, 10 });
    ASSERT_TRUE (pumpUntil ([&] { return main.aboutPanel == nullptr; }, 5000));

    main.show_About (0);
    // The second call toggles, closing the panel the first call opened.
    main.show_About (0);
    EXPECT_FALSE (main.aboutPanelShown) << "a second call closes it";
}

TEST (MainWindowAbout, EscapeClosesIt)
{
    WindowRig rig;
    auto& main = rig.open();
    main.hide_About();

    main.show_About (0);
    ASSERT_NE (main.aboutPanel, nullptr);
    // The panel is modal, so the window's keys go to it rather than to the main key catcher.
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), main.aboutPanel.get());
    EXPECT_TRUE (main.keyboardPanel->keyCatcher->isCurrentlyBlockedByAnotherModalComponent());

    // keyPressed returns false for other keys, leaving them unhandled, and true for Escape, which
    // closes the panel.
    EXPECT_FALSE (main.aboutPanel->keyPressed (juce::KeyPress ('x')));
    EXPECT_TRUE (main.aboutPanel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    ASSERT_TRUE (pumpUntil ([&] { return main.aboutPanel == nullptr; }, 5000));
    EXPECT_FALSE (main.aboutPanelShown);
    EXPECT_EQ (main.keyboardPanel->keyCatcher->keyContext, 0);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST (MainWindowAbout, NothingWhileATransferRuns)
{
    WindowRig rig;
    auto& main = rig.open();
    main.hide_About();
    // Set after the splash is hidden, so show_About must refuse while the transfer runs.
    rig.engine().transferRunning = true;
    main.show_About (0);
    EXPECT_FALSE (main.aboutPanelShown);
    EXPECT_EQ (main.aboutPanel, nullptr);
}

TEST (MainWindowAbout, ContentOriginInASmallWindow)
{
    WindowRig rig;
    auto& main = rig.open();
    ASSERT_NE (main.aboutPanel, nullptr);
    // The splash follows window resizes. At 500×300 its content origin is (-50, 0).
    main.setSize (500, 300);
    EXPECT_EQ (main.aboutPanel->getBounds(), juce::Rectangle<int> (0, 0, 500, 300));
    EXPECT_EQ (main.aboutPanel->originX, -50);
    EXPECT_EQ (main.aboutPanel->originY, 0);
}
