#include "main/MainComp.h"

#include "engine/MidiCntrState.h"
#include "kit/Timer_Class.h"
#include "kit/WinMovCan.h"
#include "library/Lib_Manager_Comp.h"
#include "library/Lib_Manager_Win.h"
#include "sequencer/editor/SeqEditCon.h"
#include "sequencer/window/SQP_win.h"
#include "engine/WindowAbove.h"
#include "kit/KeyPlayClass.h"
#include "tests/support/GuiRig.h"
#include "tests/support/OtherXClient.h"
#include "tests/support/PluginRig.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XErrors.h"

#include <gtest/gtest.h>

using namespace vemora::test;

namespace
{
struct WindowRig : PluginRig
{
    WindowRig() { main = std::make_unique<MainComp> (*processor); }
    ~WindowRig() { main.reset(); }

    IgnoreXErrors xErrors;

    SQP_win* window() const { return main->sequencerWindow.get(); }
    SeqEditCon* editor() const { return window() != nullptr ? window()->editor : nullptr; }
    WinMovCan* strip() const { return editor() != nullptr ? editor()->strip.get() : nullptr; }

    bool closed() const { return window() == nullptr; }

    std::unique_ptr<MainComp> main;
};

// Fires once, some time after everything armed before it.
struct LaterTimer : Timer_Listener
{
    LaterTimer() : timer (1, 80, false) { timer.addListener (this); }
    void Action_Timer (Timer_Class*, int) override { fired = true; }
    Timer_Class timer;
    bool fired = false;
};
} // namespace

//==============================================================================
TEST (SequencerWindow, OpeningTwiceMakesOneWindowOfTheKeptSize)
{
    WindowRig rig;
    rig.main->show_Sequencer (true);
    ASSERT_NE (rig.window(), nullptr);

    auto* first = rig.window();
    const auto bounds = first->getBounds();
    EXPECT_TRUE (rig.main->sequencerShown);
    EXPECT_TRUE (first->isOnDesktop());
    EXPECT_TRUE (first->isVisible());
    EXPECT_EQ (first->getContentComponent(), rig.editor());
    EXPECT_EQ (rig.editor()->window, first);
    EXPECT_EQ (rig.editor()->getWidth(), 1024);
    EXPECT_EQ (rig.editor()->getHeight(), 748);
    EXPECT_EQ (rig.strip()->getBounds(), SeqEditCon::stripBounds());
    EXPECT_TRUE (rig.strip()->listeners.contains (rig.main.get()));

    rig.main->show_Sequencer (true);
    EXPECT_EQ (rig.window(), first);
    EXPECT_EQ (rig.window()->getBounds(), bounds);
    EXPECT_EQ (rig.strip()->listeners.size(), 1);
}

TEST (SequencerWindow, ANewWindowTakesTheLastSizeTheEditorKept)
{
    WindowRig rig;
    rig.main->show_Sequencer (true);
    rig.window()->setContentComponentSize (1200, 800);
    EXPECT_EQ (rig.engine().seqHub.windowWidth, 1200);
    EXPECT_EQ (rig.engine().seqHub.windowHeight, 800);

    rig.main->show_Sequencer (false);
    ASSERT_TRUE (pumpUntil ([&] { return rig.closed(); }));

    rig.main->show_Sequencer (true);
    EXPECT_EQ (rig.editor()->getBounds().getWidth(), 1200);
    EXPECT_EQ (rig.editor()->getBounds().getHeight(), 800);
}

TEST (SequencerWindow, ClosingThroughTheStripDeletesTheWindowOnlyAfterTheTimer)
{
    WindowRig rig;
    rig.main->show_Sequencer (true);

    clickAt (*rig.strip(), rig.strip()->closeBounds().getCentre().toFloat());
    EXPECT_FALSE (rig.main->sequencerShown);
    ASSERT_NE (rig.window(), nullptr);
    EXPECT_TRUE (rig.window()->isVisible());

    ASSERT_TRUE (pumpUntil ([&] { return rig.closed(); }));
    EXPECT_FALSE (rig.main->sequencerShown);
}

// Focus changes and presses keep the one native window the sequencer window was shown in, so a
// quick click, whose release X delivers to the window of its press, closes it.
TEST (SequencerWindow, OneNativeWindowThroughFocusChangesAndAQuickClickClosesIt)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display";

    WindowRig rig;
    rig.main->show_Sequencer (true);
    auto* window = rig.window();
    auto* peer = window->getPeer();
    ASSERT_NE (peer, nullptr);
    const auto handle = peer->getNativeHandle();
    const auto sameWindow = [&] { return window->getPeer() == peer && peer->getNativeHandle() == handle; };

    const auto at = peer->globalToLocal (rig.strip()->localPointToGlobal (rig.strip()->closeBounds().getCentre().toFloat()));
    const auto now = juce::Time::currentTimeMillis();
    const auto send = [&] (juce::ModifierKeys mods)
    {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods, juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, now);
    };

    // Focus lost to another window, then given back by the press of a quick click on the round
    // close button, as the window manager gives it; the release follows at once.
    // Whether X gave this window the focus or not, its focus handlers are called as the peer calls them.
    window->grabKeyboardFocus();
    peer->handleFocusLoss();
    window->focusLost (juce::Component::focusChangedDirectly);
    EXPECT_TRUE (sameWindow());
    peer->handleFocusGain();
    window->focusGained (juce::Component::focusChangedByMouseClick);
    ASSERT_TRUE (sameWindow());
    send (juce::ModifierKeys::leftButtonModifier);
    ASSERT_TRUE (sameWindow());
    send ({});
    EXPECT_FALSE (rig.main->sequencerShown);
    ASSERT_TRUE (pumpUntil ([&] { return rig.closed(); }));
}

// Runs on an X server of its own (tests/CMakeLists.txt): the X focus is part of what it moves,
// and other tests' windows on a shared display take it at any moment.
// The window is above the others exactly while the focus is in it, and asks the window manager
// for that on its one native window, never through a new one.
TEST (SequencerWindowOnItsOwnDisplay, AboveWhileTheFocusIsInItOnOneNativeWindow)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display";

    OtherXClient otherProgram;
    ASSERT_TRUE (otherProgram.connected());

    // What the window asks of the window manager, in order.
    struct Watch
    {
        Watch() { WindowAbove::setWatcher ([this] (juce::uint64 w, bool above) { asked.emplace_back (w, above); }); }
        ~Watch() { WindowAbove::setWatcher ({}); }
        std::vector<std::pair<juce::uint64, bool>> asked;
    } watch;
    auto& asked = watch.asked;

    WindowRig rig;

    // The plug-in's editor in the host's window: another top-level window of this process.
    juce::Component editorWindow;
    editorWindow.setWantsKeyboardFocus (true);
    editorWindow.setBounds (0, 0, 300, 200);
    editorWindow.addToDesktop (0);
    editorWindow.setVisible (true);

    rig.main->show_Sequencer (true);
    auto* window = rig.window();
    ASSERT_NE (window, nullptr);
    auto* peer = window->getPeer();
    ASSERT_NE (peer, nullptr);
    const auto native = (juce::uint64) (juce::pointer_sized_uint) peer->getNativeHandle();
    const auto sameWindow = [&] { return rig.window() == window && window->getPeer() == peer
                                         && (juce::uint64) (juce::pointer_sized_uint) peer->getNativeHandle() == native; };
    auto* keyCatcher = rig.editor()->keyCatcher.get();
    ASSERT_NE (keyCatcher, nullptr);

    std::vector<std::pair<juce::uint64, bool>> expected;
    const auto step = [&] (const char* what, bool above)
    {
        expected.emplace_back (native, above);
        EXPECT_EQ (asked, expected) << what;
        EXPECT_EQ (window->isAbove(), above) << what;
        EXPECT_TRUE (sameWindow()) << what;
    };

    // Opened with the focus.
    ASSERT_TRUE (window->hasKeyboardFocus (true));
    step ("opened", true);

    // A click in the editor takes the focus to the host's window.
    editorWindow.grabKeyboardFocus();
    ASSERT_TRUE (editorWindow.hasKeyboardFocus (false));
    step ("focus in the editor", false);

    // A click on the step grid gives it to a component inside the window.
    keyCatcher->grabKeyboardFocus();
    ASSERT_TRUE (keyCatcher->hasKeyboardFocus (false));
    step ("focus on a component in it", true);

    // Another program takes the X focus, and the window manager gives it back on a click. The
    // peer is told as it is on X's focus events (whichever of the two comes first, the other
    // finds nothing left to do), so no event left in a queue decides the order.
    otherProgram.takeFocus();
    peer->handleFocusLoss();
    ASSERT_FALSE (window->hasKeyboardFocus (true));
    step ("focus in another program", false);
    otherProgram.giveFocusTo (native);
    peer->handleFocusGain();
    ASSERT_TRUE (window->hasKeyboardFocus (true));
    step ("focus given back", true);

    // What the window manager was sent, in order, for this window.
    std::vector<OtherXClient::StateRequest> sent;
    ASSERT_TRUE (pumpUntil ([&] {
        for (const auto& r : otherProgram.takeStateRequests())
            if (r.window == native)
                sent.push_back (r);
        return sent.size() >= expected.size();
    }));
    std::vector<OtherXClient::StateRequest> expectedSent;
    for (const auto& [w, above] : expected)
        expectedSent.push_back ({ w, above ? 1 : 0, "_NET_WM_STATE_ABOVE" });
    EXPECT_EQ (sent, expectedSent);
    EXPECT_EQ (asked, expected) << "after the X events were handled";
    EXPECT_TRUE (sameWindow());

    // Never JUCE's always-on-top, which would replace the native window.
    EXPECT_FALSE (window->isAlwaysOnTop());
}

TEST (SequencerWindow, TheSystemCloseTakesTheStripsRoad)
{
    WindowRig rig;
    rig.main->show_Sequencer (true);

    rig.window()->closeButtonPressed();
    EXPECT_FALSE (rig.main->sequencerShown);
    ASSERT_TRUE (pumpUntil ([&] { return rig.closed(); }));
}

TEST (SequencerWindow, ASecondCloseOrAnOpenWhileClosingEndsClosed)
{
    for (bool reopen : { false, true })
    {
        WindowRig rig;
        rig.main->show_Sequencer (true);

        rig.main->WIN_Action (rig.strip(), WinMovCan::codeClose);
        if (reopen)
        {
            rig.main->show_Sequencer (true);
            EXPECT_TRUE (rig.main->sequencerShown);
        }
        else
        {
            rig.main->WIN_Action (rig.strip(), WinMovCan::codeClose);
        }

        ASSERT_TRUE (pumpUntil ([&] { return rig.closed(); })) << reopen;
        EXPECT_FALSE (rig.main->sequencerShown) << reopen;

        // The second timer, if any, finds no window.
        LaterTimer later;
        ASSERT_TRUE (pumpUntil ([&] { return later.fired; }));
        EXPECT_TRUE (rig.closed());
        EXPECT_FALSE (rig.main->sequencerShown);
    }
}

TEST (SequencerWindow, FullScreenTwiceLeavesItOff)
{
    WindowRig rig;
    rig.main->show_Sequencer (true);

    rig.main->WIN_Action (rig.strip(), WinMovCan::codeFullScreen);
    rig.main->WIN_Action (rig.strip(), WinMovCan::codeFullScreen);
    EXPECT_FALSE (rig.window()->isFullScreen());

    // Minimising has no window manager to obey here; it must not close anything.
    rig.main->WIN_Action (rig.strip(), WinMovCan::codeMinimise);
    EXPECT_NE (rig.window(), nullptr);
    EXPECT_TRUE (rig.main->sequencerShown);
}

TEST (SequencerWindow, DraggingTheTitleBandMovesTheWindowByTheRecordedDistance)
{
    WindowRig rig;
    rig.main->show_Sequencer (true);
    rig.window()->setTopLeftPosition (100, 80);
    const auto size = rig.window()->getBounds().withZeroOrigin();

    dragAlong (*rig.editor(), { 300.0f, 5.0f }, { { 330.0f, 0.0f } });

    EXPECT_EQ (rig.editor()->pressPosition, juce::Point<int> (300, 5));
    EXPECT_EQ (rig.editor()->dragPosition, juce::Point<int> (330, 0));
    EXPECT_EQ (rig.window()->getPosition(), juce::Point<int> (130, 75));
    EXPECT_EQ (rig.window()->getBounds().withZeroOrigin(), size);

    // Below the title band the editor's background does not move the window.
    dragAlong (*rig.editor(), { 300.0f, 30.0f }, { { 360.0f, 60.0f } });
    EXPECT_EQ (rig.window()->getPosition(), juce::Point<int> (130, 75));
}

TEST (SequencerWindow, ActionsFromAnyOtherStripChangeNothing)
{
    WindowRig rig;
    WinMovCan other;

    rig.main->WIN_Action (&other, WinMovCan::codeClose); // no window yet
    rig.main->show_Sequencer (true);
    const auto bounds = rig.window()->getBounds();

    for (int code : { 120, 121, 122, 123 })
        rig.main->WIN_Action (&other, code);

    EXPECT_TRUE (rig.main->sequencerShown);
    EXPECT_EQ (rig.window()->getBounds(), bounds);
    LaterTimer later;
    ASSERT_TRUE (pumpUntil ([&] { return later.fired; }));
    EXPECT_FALSE (rig.closed());
}

TEST (SequencerWindow, APendingCloseDiesWithTheMainWindow)
{
    WindowRig rig;
    rig.main->show_Sequencer (true);
    rig.main->WIN_Action (rig.strip(), WinMovCan::codeClose);
    ASSERT_NE (rig.window(), nullptr);

    rig.main.reset();

    // Had the close timer outlived its owner, it would have fired into freed memory by now.
    LaterTimer later;
    EXPECT_TRUE (pumpUntil ([&] { return later.fired; }));
}

TEST (SequencerWindow, TheWindowShowsTheEditor)
{
    WindowRig rig;
    rig.main->show_Sequencer (true);
    rig.editor()->Update_Sequencer();

    const auto image = renderComponent (*rig.editor());
    EXPECT_EQ (pixelAt (image, 1000, 700), juce::Colour (SeqEditCon::backgroundColour));
    EXPECT_EQ (pixelAt (image, 60, 600), juce::Colour (SeqEditCon::labelAreaColour));
}

//==============================================================================
TEST (LibraryWindow, OpensOnceHidesOnCloseAndAnswersItsStrip)
{
    WindowRig rig;
    rig.main->show_LIB_window();
    ASSERT_NE (rig.main->libraryWindow, nullptr);

    auto* window = rig.main->libraryWindow.get();
    auto* content = window->getContent();
    ASSERT_NE (content, nullptr);
    EXPECT_TRUE (window->isVisible());
    EXPECT_TRUE (window->isOnDesktop());
    EXPECT_EQ (content->getWidth(), 1000);
    EXPECT_EQ (content->getHeight(), 620);
    EXPECT_TRUE (content->strip->listeners.contains (rig.main.get()));

    struct Case { int code; bool visible; };
    for (const auto c : { Case { 123, true }, Case { 121, true }, Case { 121, true }, Case { 122, false } })
    {
        rig.main->WIN_Action (content->strip.get(), c.code);
        EXPECT_EQ (window->isVisible(), c.visible) << c.code;
    }
    EXPECT_FALSE (window->isFullScreen());
    EXPECT_EQ (rig.main->libraryWindow.get(), window);

    // While a transfer runs the window is not brought back.
    rig.engine().transferRunning = true;
    rig.main->show_LIB_window();
    EXPECT_FALSE (window->isVisible());

    rig.engine().transferRunning = false;
    rig.main->show_LIB_window();
    EXPECT_EQ (rig.main->libraryWindow.get(), window);
    EXPECT_TRUE (window->isVisible());

    // The system close hides it through the same road.
    window->closeButtonPressed();
    EXPECT_FALSE (window->isVisible());
}

TEST (LibraryWindow, ItsStripNeverReachesTheSequencerWindow)
{
    WindowRig rig;
    rig.main->show_Sequencer (true);
    rig.main->show_LIB_window();

    rig.main->WIN_Action (rig.main->libraryWindow->getContent()->strip.get(), WinMovCan::codeClose);
    EXPECT_TRUE (rig.main->sequencerShown);
    EXPECT_FALSE (rig.main->libraryWindow->isVisible());
}
