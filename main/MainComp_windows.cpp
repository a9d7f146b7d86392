#include "main/MainComp.h"

#include "engine/MidiCntrState.h"
#include "kit/KeyPlayClass.h"
#include "kit/Timer_Class.h"
#include "kit/WinMovCan.h"
#include "library/Lib_Manager_Comp.h"
#include "library/Lib_Manager_Win.h"
#include "library/Plugin_Bank.h"
#include "sequencer/editor/SeqEditCon.h"
#include "sequencer/window/SQP_win.h"

#include <algorithm>

namespace
{
constexpr int timerDeleteSequencer = 303;
constexpr int deferredActionMs = 50;

constexpr int sequencerMinWidth = SQP_win::minWidth, sequencerMinHeight = SQP_win::minHeight;
constexpr int sequencerMaxSize = SQP_win::maxSize;

constexpr int codeMinimise = WinMovCan::codeMinimise;
constexpr int codeFullScreen = WinMovCan::codeFullScreen;
constexpr int codeClose = WinMovCan::codeClose;
constexpr int codeDrag = 123;
} // namespace

void MainComp::show_Sequencer (bool show)
{
    if (! show)
    {
        sequencerShown = false;
        if (sequencerWindow != nullptr)
            Create_Timer (timerDeleteSequencer);
        return;
    }

    sequencerShown = true;
    if (sequencerWindow != nullptr)
        return;

    auto& eng = engine();

    // Read before the editor exists: it stores every size it is given, its first one included.
    const int width = juce::jlimit (sequencerMinWidth, sequencerMaxSize, eng.seqHub.windowWidth);
    const int height = juce::jlimit (sequencerMinHeight, sequencerMaxSize, eng.seqHub.windowHeight);

    auto window = std::make_unique<SQP_win> (eng);
    auto* editor = new SeqEditCon (processor, eng, 0);
    window->editor = editor;
    window->setContentOwned (editor, false);
    // The editor gets the kept size; the window adds its thin resizing border around it.
    window->setContentComponentSize (width, height);
    window->centreWithSize (window->getWidth(), window->getHeight());

    editor->window = window.get();
    window->setVisible (true);
    window->setResizable (true, false);
    window->setResizeLimits (sequencerMinWidth, sequencerMinHeight, sequencerMaxSize, sequencerMaxSize);

    sequencerWindow = std::move (window);
    sequencerShown = true;

    if (editor->strip != nullptr)
        editor->strip->listeners.add (this);

    // Brought to the front with the focus, which keeps it above the other windows (SQP_win).
    sequencerWindow->toFront (true);
}

void MainComp::show_LIB_window (bool)
{
    if (engine().transferRunning)
        return;

    if (libraryWindow == nullptr)
    {
        auto window = std::make_unique<Lib_Manager_Win>();
        // Builds the page buttons, the strip, the PRESET BANK page, the key catcher and the hint line.
        auto* content = new Lib_Manager_Comp (*processor);
        window->setContentOwned (content, true);
        content->window = window.get();
        libraryWindow = std::move (window);

        content->strip->listeners.add (this);
        content->setSize (Lib_Manager_Comp::defaultWidth, Lib_Manager_Comp::defaultHeight);
        libraryWindow->centreWithSize (libraryWindow->getWidth(), libraryWindow->getHeight());

        // Registered after the content, so a key of the window reaches this component first.
        content->keyCatcher->addListener (this);
    }

    auto* content = libraryWindow->getContent();

    libraryWindow->setAlwaysOnTop (false);
    libraryWindow->setAlwaysOnTop (true);
    libraryWindow->setVisible (true);
    // The window's keys (Escape among them) arrive through its catcher.
    if (content->keyCatcher->isShowing())
        content->keyCatcher->grabKeyboardFocus();

    if (content->presetPage != nullptr && content->presetPage->isVisible())
    {
        content->Show_FXB();
        content->presetPage->Function_SetCurrent();
    }
}

void MainComp::WIN_Action (WinMovCan* strip, int code)
{
    auto* content = libraryWindow != nullptr ? libraryWindow->getContent() : nullptr;

    if (content == nullptr || strip == nullptr || strip != content->strip.get())
    {
        WIN_Seq_Action (strip, code);
        return;
    }

    switch (code)
    {
        case codeClose:      libraryWindow->setVisible (false); break;
        case codeFullScreen: libraryWindow->setFullScreen (! libraryWindow->isFullScreen()); break;
        case codeMinimise:   libraryWindow->setMinimised (true); break;
        default:             break; // the library window is dragged through its key catcher
    }
}

void MainComp::WIN_Seq_Action (WinMovCan* strip, int code)
{
    if (sequencerWindow == nullptr || sequencerWindow->editor == nullptr || strip == nullptr
        || strip != sequencerWindow->editor->strip.get())
        return;

    auto* editor = sequencerWindow->editor;

    switch (code)
    {
        case codeMinimise:
            sequencerWindow->setMinimised (true);
            break;

        case codeFullScreen:
            sequencerWindow->setFullScreen (! sequencerWindow->isFullScreen());
            break;

        case codeClose:
            sequencerShown = false;
            Create_Timer (timerDeleteSequencer);
            break;

        case codeDrag:
            sequencerWindow->setTopLeftPosition (sequencerWindow->getPosition()
                                                 + (editor->dragPosition - editor->pressPosition));
            break;

        default:
            break;
    }
}

void MainComp::Create_Timer (int id)
{
    auto timer = std::make_unique<Timer_Class> (id, deferredActionMs, false);
    timer->addListener (this);
    oneShotTimers.push_back (std::move (timer));
}

void MainComp::Action_Timer (Timer_Class* timer, int id)
{
    if (timer != nullptr)
        timer->removeListener (this);

    if (id == timerDeleteSequencer)
    {
        sequencerWindow.reset();
        sequencerShown = false;
    }

    // A timer is never deleted inside its own callback: the release runs on a later message.
    juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<MainComp> (this)]
                                     {
                                         if (safeThis != nullptr)
                                             safeThis->releaseFiredTimers();
                                     });
}

void MainComp::releaseFiredTimers()
{
    // One-shot timers stop before they call their listener, so a stopped one has fired.
    oneShotTimers.erase (std::remove_if (oneShotTimers.begin(), oneShotTimers.end(),
                                         [] (const std::unique_ptr<Timer_Class>& t) { return ! t->isTimerRunning(); }),
                         oneShotTimers.end());
}

void MainComp::timerCallback()
{
    transmit_PROGRAM();
}
