#include "kit/HdsCont.h"
#include "kit/HdsBut.h"
#include "kit/KeyBrd.h"
#include "main/GroupClass.h"
#include "tests/support/EngineTestSupport.h"
#include "tests/support/VirtualMidiBackend.h"
#include "main/MainComp.h"
#include "main/AboutPanel.h"
#include "main/AppBar.h"
#include "main/ContainerClass.h"
#include "main/EditorPanel.h"
#include "main/GroupClass.h"
#include "library/Lib_Manager_Comp.h"
#include "library/Lib_Manager_Win.h"
#include "plugin/PluginEditor.h"
#include "plugin/PluginProcessor.h"
#include "tests/support/GuiRig.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XErrors.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
//==============================================================================
TEST (EditorShell, SidesThatFitTheDisplay)
{
    struct Case { int stored, monitor, width, height; };
    const Case cases[] = {
        { 0, 1920, 1000, 712 },    // nothing stored
        { 0, 3000, 2760, 712 },
        { 0, 700, 1000, 700 },
        { 455, 1920, 455, 455 },   // the lowest usable width
        { 454, 1920, 1000, 454 },  // one below
        { 299, 1920, 1000, 299 },  // the lowest usable height
        { 298, 1920, 1000, 712 },
        { 1800, 1800, 1000, 712 }, // not below the display's side
        { 600, 0, 1000, 700 },     // no display known
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.stored) + " on " + juce::String (c.monitor));
        EXPECT_EQ (MainComp::defaultWidth (c.stored, c.monitor), c.width);
        EXPECT_EQ (MainComp::defaultHeight (c.stored, c.monitor), c.height);
    }
}

//==============================================================================
// A processor on a virtual MIDI backend, with the host path deciding the self-resize flag.
struct ShellRig
{
    explicit ShellRig (const juce::String& hostPath = "/usr/bin/somehost")
    {
        auto options = vemora::test::testEngineOptions();
        backend.connect (options);
        options.hostApplicationPath = hostPath;
        processor = std::make_unique<VemoraAudioProcessor> (options);
    }

    ~ShellRig()
    {
        editor.reset();
        processor.reset();
    }

    VemoraAudioProcessorEditor& open()
    {
        editor.reset (dynamic_cast<VemoraAudioProcessorEditor*> (processor->createEditor()));
        return *editor;
    }

    MidiCntrState& engine() { return processor->engine; }

    VirtualMidiBackend backend;
    std::unique_ptr<VemoraAudioProcessor> processor;
    std::unique_ptr<VemoraAudioProcessorEditor> editor;
};

TEST (EditorShell, FirstOpeningTakesTheChosenSizeAndLocksTheHeight)
{
    ShellRig rig;
    auto& shell = rig.open();
    auto& engine = rig.engine();

    EXPECT_TRUE (engine.editorBuilt);
    auto* main = shell.getMainComp();
    ASSERT_NE (main, nullptr);

    // Nothing stored: the default width, and the height of what the window holds (the front
    // panel and the hidden keyboard's strip), with no black strip below it.
    const int panelBottom = main->getFrontPanel()->getBottom();
    const juce::Rectangle<int> expected (MainComp::defaultWidth (0, engine.monitorArea.getWidth()),
                                         panelBottom + MainComp::hiddenKeyboardHeight);
    EXPECT_EQ (panelBottom, 540);
    EXPECT_EQ (shell.getWidth(), expected.getWidth());
    EXPECT_EQ (shell.getHeight(), expected.getHeight());
    EXPECT_EQ (main->getBounds(), shell.getLocalBounds());
    EXPECT_EQ (main->keyboardPanel->getY(), panelBottom) << "the keyboard's strip shows under the front panel";

    EXPECT_EQ (main->editorHeight, expected.getHeight()); // never left at 0
    EXPECT_EQ (main->getWidth(), shell.getWidth());

    const auto& limits = shell.getConstrainer();
    EXPECT_EQ (limits.getMinimumWidth(), 454);
    EXPECT_EQ (limits.getMaximumWidth(), 2760);
    EXPECT_EQ (limits.getMinimumHeight(), main->editorHeight);
    EXPECT_EQ (limits.getMaximumHeight(), main->editorHeight);

    auto* corner = shell.getResizeCorner();
    ASSERT_NE (corner, nullptr);
    EXPECT_EQ (corner->getBounds(), juce::Rectangle<int> (shell.getWidth() - 16, shell.getHeight() - 16, 16, 16));

    ASSERT_EQ (main->getFrontPanel()->getSections().size(), 21);
}

// The app bar's KEYS button, as a click reports it.
void pressKeys (MainComp& main)
{
    for (auto* b : main.getFrontPanel()->appBar->commandButtons)
        if (b->id == 967)
        {
            main.Action_HdsButton (b, 967);
            return;
        }
    ADD_FAILURE() << "no KEYS button";
}

// The height the window's content takes while the keyboard panel is hidden, as every new
// instance starts.
int contentHeight (VemoraAudioProcessorEditor& shell)
{
    return shell.getMainComp()->getFrontPanel()->getBottom() + MainComp::hiddenKeyboardHeight;
}

TEST (EditorShell, TheStoredWidthIsTakenTheHeightIsTheContentsAndTheCornerOnlyChangesTheWidth)
{
    ShellRig rig;
    rig.engine().setSettingsInt (20, 1200);
    rig.engine().setSettingsInt (24, 600);

    auto& shell = rig.open();
    auto* main = shell.getMainComp();
    const int height = contentHeight (shell);
    ASSERT_NE (height, 600);
    EXPECT_EQ (shell.getWidth(), 1200);
    EXPECT_EQ (shell.getHeight(), height);
    EXPECT_EQ (main->editorHeight, height);
    EXPECT_EQ (main->getHeight(), height);

    const auto& limits = shell.getConstrainer();
    EXPECT_EQ (limits.getMinimumWidth(), 454);
    EXPECT_EQ (limits.getMaximumWidth(), 2760);
    EXPECT_EQ (limits.getMinimumHeight(), height);
    EXPECT_EQ (limits.getMaximumHeight(), height);

    shell.setSize (800, height);
    EXPECT_EQ (main->getBounds(), juce::Rectangle<int> (0, 0, 800, height));
}

TEST (EditorShell, FirstSizeFromTheStoredSize)
{
    struct Case { int w, h; bool widthStored; };
    const Case cases[] = {
        { 300, 200, true },    // both usable: the width taken unchanged, even below the corner's limits
        { 50, 600, false },
        { 1200, 50, true },
        { 454, 50, false },    // 454 is below 455
        { 1000, 712, true },   // stored while the keyboard panel was shown
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + "x" + juce::String (c.h));
        ShellRig rig;
        rig.engine().setSettingsInt (20, c.w);
        rig.engine().setSettingsInt (24, c.h);
        auto& shell = rig.open();
        const auto monitor = rig.engine().monitorArea;
        const bool bothStored = c.w >= 100 && c.h >= 100;
        EXPECT_EQ (shell.getWidth(), bothStored ? c.w : MainComp::defaultWidth (c.w, monitor.getWidth()));
        if (c.widthStored)
        {
            EXPECT_EQ (shell.getWidth(), c.w);
        }
        // Whatever height was stored, the window takes the one its content took.
        EXPECT_EQ (shell.getHeight(), contentHeight (shell));
        EXPECT_EQ (shell.getMainComp()->getHeight(), shell.getHeight());
        EXPECT_EQ (shell.getMainComp()->editorHeight, shell.getHeight());
    }
}

TEST (EditorShell, FollowsTheMainComponentButNotTheProcessor)
{
    ShellRig rig;
    rig.engine().setSettingsInt (20, 1200);
    rig.engine().setSettingsInt (24, 600);
    auto& shell = rig.open();
    auto* main = shell.getMainComp();

    rig.processor->sendChangeMessage();
    vemora::test::pumpMessages (50);
    EXPECT_EQ (shell.getWidth(), 1200);
    EXPECT_EQ (shell.getHeight(), contentHeight (shell));

    main->setSize (1500, 650);
    main->sendChangeMessage();
    ASSERT_TRUE (vemora::test::pumpUntil ([&] { return shell.getHeight() == 650; }, 2000));
    EXPECT_EQ (shell.getWidth(), 1500);
    EXPECT_EQ (main->editorHeight, 650);
    EXPECT_EQ (shell.getConstrainer().getMaximumHeight(), 650);

    // The main component writes its own size into the settings record once the editor is built.
    EXPECT_EQ (rig.engine().getSettingsInt (20), 1500);
    EXPECT_EQ (rig.engine().getSettingsInt (24), 650);
}

TEST (EditorShell, BottomBannerFollowsThePanelWidthOnlyWhileThePanelIsShown)
{
    ShellRig rig;
    auto& shell = rig.open();
    auto* panel = shell.getMainComp()->getFrontPanel();
    auto* banner = panel->getSection (EditorPanel::bottomBannerIndex);

    panel->setVisible (true);
    shell.setSize (shell.getWidth() + 10, shell.getHeight());
    EXPECT_EQ (banner->getUnscaledBounds(), juce::Rectangle<int> (0, 402, rig.processor->panelWidth, 80));

    panel->setVisible (false);
    banner->set_LTWH (5, 6, 7, 8);
    shell.setSize (shell.getWidth() + 10, shell.getHeight());
    EXPECT_EQ (banner->getUnscaledBounds(), juce::Rectangle<int> (5, 6, 7, 8));
}

TEST (EditorShell, RescaleAnnouncesTheSizeOnlyInHostsThatNeedIt)
{
    struct HostCase { const char* path; bool announces; };
    for (const auto& [host, expectAnnounce] : { HostCase { "/opt/Live 11/Live", true }, HostCase { "/usr/bin/Cubase", true },
                                               HostCase { "/usr/bin/bitwig", false }, HostCase { "/usr/bin/live", false } })
    {
        SCOPED_TRACE (host);
        ShellRig rig (host);
        auto& shell = rig.open();
        auto* main = shell.getMainComp();
        const bool announces = ! rig.engine().selfResize;
        EXPECT_EQ (announces, expectAnnounce);
        const int shellHeightBefore = shell.getHeight();

        main->CornerActH (321, 38 + 300);
        vemora::test::pumpMessages (50);

        const int expectedMainHeight = 300 + 38 + 20;
        EXPECT_EQ (main->getHeight(), expectedMainHeight);
        if (announces)
        {
            EXPECT_EQ (shell.getHeight(), expectedMainHeight);
            EXPECT_EQ (main->editorHeight, expectedMainHeight);
        }
        else
        {
            EXPECT_EQ (shell.getHeight(), shellHeightBefore);
        }
    }
}

TEST (EditorShell, CornerActHScaleRule)
{
    struct Case { int height; int panel; };
    const Case cases[] = { { 579, 502 }, { 700, 502 }, { 540, 502 }, { 300, 262 }, { 100, 220 }, { 400, 362 } };

    ShellRig rig ("/usr/bin/Live");
    auto& shell = rig.open();
    auto* main = shell.getMainComp();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.height);
        main->CornerActH (321, c.height);
        const float scale = juce::jmin (1.0f, (float) c.panel / 502.0f);
        EXPECT_EQ (main->getHeight(), c.panel + 38 + 20);
        EXPECT_FLOAT_EQ (main->getFrontPanel()->getScale(), scale);
    }
}

TEST (EditorShell, ClosingTheEditorUnregistersTheMainComponent)
{
    ShellRig rig;
    auto& engine = rig.engine();

    rig.open();
    {
        const juce::ScopedLock sl (engine.engineLock);
        ASSERT_EQ (engine.stateListeners.size(), 1);
    }

    rig.editor.reset();
    const juce::ScopedLock sl (engine.engineLock);
    EXPECT_EQ (engine.stateListeners.size(), 0);
}

TEST (EditorShell, MainComponentDrainsTheGuiQueue)
{
    ShellRig rig;
    auto& engine = rig.engine();
    rig.open();

    {
        const juce::ScopedLock sl (engine.engineLock);
        engine.guiEventQueue.add (0x40000000u);
        engine.guiEventQueue.add (0x10000005u);
        engine.guiEventQueue.add (0x00B00101u);
        for (auto* l : engine.stateListeners)
            l->Update_GUI_asyn();
    }

    ASSERT_TRUE (vemora::test::pumpUntil ([&] {
        const juce::ScopedLock sl (engine.engineLock);
        return engine.guiEventQueue.isEmpty();
    }, 2000));
}

// KEYS, then the editor closed: the settings keep the height with the keyboard panel. Reopened
// in that instance the panel is still shown; a new instance starts with it hidden and opens at its
// content's height, with nothing below it. The width stays either way.
TEST (EditorShell, ReopeningKeepsTheWidthAndOpensAtTheContentsHeight)
{
    int keysHeight = 0;
    {
        ShellRig rig;
        auto& shell = rig.open();
        auto* main = shell.getMainComp();
        main->hide_About();
        main->setSize (1100, main->getHeight());
        main->sendChangeMessage();
        ASSERT_TRUE (vemora::test::pumpUntil ([&] { return shell.getWidth() == 1100; }, 2000));

        pressKeys (*main);
        keysHeight = main->getFrontPanel()->getBottom() + main->keyboardPanel->getHeight();
        ASSERT_TRUE (vemora::test::pumpUntil ([&] { return shell.getHeight() == keysHeight; }, 2000));
        EXPECT_EQ (rig.engine().getSettingsInt (24), keysHeight);

        rig.editor.reset();
        auto& again = rig.open();
        EXPECT_EQ (again.getWidth(), 1100);
        EXPECT_EQ (again.getHeight(), keysHeight);
        EXPECT_EQ (again.getMainComp()->getHeight(), keysHeight);
    } // the instance goes, and writes its settings

    ShellRig next;
    ASSERT_EQ (next.engine().getSettingsInt (24), keysHeight);
    ASSERT_FALSE (next.engine().keyboardShown);
    auto& shell = next.open();
    auto* main = shell.getMainComp();
    main->hide_About();
    EXPECT_EQ (shell.getWidth(), 1100);
    EXPECT_EQ (shell.getHeight(), main->getHeight());
    EXPECT_EQ (shell.getHeight(), contentHeight (shell));
    EXPECT_EQ (main->getBounds(), shell.getLocalBounds());

    // Nothing of the shell's own black shows below the main component.
    const auto image = vemora::test::renderComponent (shell);
    for (const int x : { 10, 500, 900 })
        EXPECT_NE (vemora::test::pixelAt (image, x, shell.getHeight() - 2), juce::Colours::black) << x;
}
} // namespace

TEST (EditorShell, OpeningTheEditorLoadsTheSkinImagesTheControlsDrawFrom)
{
    ShellRig rig;
    rig.open();
    const auto& images = rig.engine().skinImages.images;
    EXPECT_EQ (images[1].getBounds(), juce::Rectangle<int> (0, 0, 8000, 94));
    EXPECT_EQ (images[2].getBounds(), juce::Rectangle<int> (0, 0, 4400, 52));
}

TEST (EditorShell, TheFirstSizingShowsTheSectionsAtThePanelsLeftEdge)
{
    ShellRig rig;
    auto& shell = rig.open();
    auto* panel = shell.getMainComp()->getFrontPanel();
    panel->scrollBar.value = 300;

    shell.getMainComp()->CornerActH (321, 38 + 502);
    ASSERT_TRUE (vemora::test::pumpUntil ([&] { return panel->getSection (5)->isVisible(); }, 5000));
    EXPECT_EQ (panel->scrollBar.value, 0);
    EXPECT_EQ (panel->getSection (5)->getX(), 0); // the volume section starts the panel
    EXPECT_FALSE (panel->getSection (9)->isVisible());

    // One of the two LFO 1 rate controls shows, never both in one place.
    auto& lfo = *panel->getSection (12);
    EXPECT_NE (lfo.controlFor (63)->isVisible(), lfo.controlFor (73)->isVisible());
}

namespace
{
int tooltipWindowsShown()
{
    int shown = 0;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* tip = dynamic_cast<juce::TooltipWindow*> (desktop.getComponent (i)))
            shown += tip->isVisible() ? 1 : 0;
    return shown;
}

// Puts the desktop mouse over a component through its window's own peer, away from the screen's
// pointer, so other windows on the display do not matter.
void hoverOver (juce::Component& c)
{
    auto* peer = c.getPeer();
    ASSERT_NE (peer, nullptr);
    const auto over = c.getScreenBounds().getCentre().toFloat();
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, peer->globalToLocal (over), {},
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::Time::currentTimeMillis());
}

// A hint shows (the process takes the focus back on every turn: hints show only while it has it,
// and other tests' windows on the display may take it), and no second tooltip window shows it too.
void expectOneTooltipWindowShows (juce::Component& over)
{
    auto* peer = over.getPeer();
    ASSERT_NE (peer, nullptr);
    ASSERT_TRUE (vemora::test::pumpUntil ([&] { peer->grabFocus(); return tooltipWindowsShown() > 0; }, 5000));
    // Every tooltip window looks at the mouse every 123 ms: a second one would be up well within this.
    EXPECT_FALSE (vemora::test::pumpUntil ([&] { peer->grabFocus(); return tooltipWindowsShown() > 1; }, 1000));
    EXPECT_LE (tooltipWindowsShown(), 1); // the hint itself may be gone by now: other windows take the focus
}

struct Tipped : juce::Component, juce::SettableTooltipClient
{
};
} // namespace

// A hint shows in one tooltip window, not in one of the shell's and one of the main component's
// on top of each other. Hints follow the pointer and the focus, which other tests' windows and
// pointer moves on a shared display change at any moment: on an X server of its own.
TEST (EditorShellOnItsOwnDisplay, AHintShowsInOneTooltipWindow)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display";
    const vemora::test::IgnoreXErrors xErrors;

    ShellRig rig;
    auto& shell = rig.open();
    auto* main = shell.getMainComp();
    main->hide_About(); // the splash is modal, and a modal panel blocks the hints under it
    shell.setTopLeftPosition (1000, 700);
    shell.addToDesktop (0);
    shell.setVisible (true);

    auto& button = main->getFrontPanel()->appBar->menuButton;
    ASSERT_EQ (button.getTooltip(), "Preset Manager  ( F5 )");
    hoverOver (button);
    expectOneTooltipWindowShows (shell);
}

// Two instances' editors in one host process share one tooltip window, kept while either is open.
TEST (EditorShellOnItsOwnDisplay, TwoEditorsShowAHintInOneTooltipWindowAndTheLastOneStillShowsHints)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display";
    const vemora::test::IgnoreXErrors xErrors;

    ShellRig firstRig, secondRig;
    auto& first = firstRig.open();
    auto& second = secondRig.open();
    int top = 40;
    for (auto* shell : { &first, &second })
    {
        shell->getMainComp()->hide_About(); // the splash is modal, and a modal panel blocks the hints under it
        shell->setTopLeftPosition (900, top);
        shell->addToDesktop (0);
        shell->setVisible (true);
        top += 600;
    }

    hoverOver (first.getMainComp()->getFrontPanel()->appBar->menuButton);
    expectOneTooltipWindowShows (first);

    // The editor that came first goes; the other still shows hints, its library window's too.
    firstRig.editor.reset();
    ASSERT_TRUE (vemora::test::pumpUntil ([] { return tooltipWindowsShown() == 0; }, 5000)) << "the hint went with its editor";
    auto* main = second.getMainComp();
    hoverOver (main->getFrontPanel()->appBar->menuButton);
    expectOneTooltipWindowShows (second);

    main->show_LIB_window();
    ASSERT_NE (main->libraryWindow, nullptr);
    auto* content = main->libraryWindow->getContent();
    ASSERT_NE (content, nullptr);
    Tipped tipped;
    tipped.setTooltip ("A hint in the library window");
    content->addAndMakeVisible (tipped);
    tipped.setBounds (300, 300, 120, 40);
    hoverOver (tipped);
    expectOneTooltipWindowShows (tipped);
    content->removeChildComponent (&tipped);
}

namespace
{
// The window a host holds the editor in: a desktop window that takes the editor's size when the
// editor asks for it, at once (the host answers inside the request) or later.
struct HostWindow : juce::Component
{
    explicit HostWindow (bool resizesAtOnce) : atOnce (resizesAtOnce) {}

    void childBoundsChanged (juce::Component* child) override
    {
        if (child == nullptr || child->getBounds() == getLocalBounds())
            return;
        if (atOnce)
        {
            setSize (child->getWidth(), child->getHeight());
            return;
        }
        juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<HostWindow> (this)]
        {
            if (safe != nullptr && safe->getNumChildComponents() > 0)
                safe->setSize (safe->getChildComponent (0)->getWidth(), safe->getChildComponent (0)->getHeight());
        });
    }

    const bool atOnce;
};

// What of the repaints asked of a desktop window reaches its native window: as JUCE hands a repaint
// to the window, scaled from the component's size to the native window's and cut to it. A repaint
// asked while the native window is still smaller than the component loses what lies beyond it.
struct RepaintsReachingTheWindow : juce::CachedComponentImage
{
    explicit RepaintsReachingTheWindow (juce::Component& c) : owner (c) {}

    bool invalidateAll() override { return invalidate (owner.getLocalBounds()); }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        if (auto* peer = owner.getPeer(); peer != nullptr && owner.getWidth() > 0 && owner.getHeight() > 0)
        {
            const auto window = peer->getBounds().withZeroOrigin();
            const auto scaled = area.toFloat() * juce::Point<float> ((float) window.getWidth() / (float) owner.getWidth(),
                                                                     (float) window.getHeight() / (float) owner.getHeight());
            reached.add (scaled.getSmallestIntegerContainer().getIntersection (window));
        }
        return true;
    }
    void paint (juce::Graphics&) override {}
    void releaseResources() override {}

    juce::Component& owner;
    juce::RectangleList<int> reached;
};
} // namespace

// After KEYS the area the editor gains, the keyboard panel's, is repainted once the window holding
// the editor has that size, however the host orders its resize: not left to a later mouse move.
TEST (EditorShell, AfterKeysTheKeyboardPanelIsPaintedInTheGrownWindow)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display";
    const vemora::test::IgnoreXErrors xErrors;

    for (const bool atOnce : { true, false })
    {
        SCOPED_TRACE (atOnce ? "the host resizes inside the request" : "the host resizes later");
        ShellRig rig;
        auto& shell = rig.open();
        auto* main = shell.getMainComp();
        main->hide_About();

        HostWindow window (atOnce);
        window.setSize (shell.getWidth(), shell.getHeight());
        window.addAndMakeVisible (shell);
        window.setTopLeftPosition (100, 100);
        window.addToDesktop (0);
        window.setVisible (true);
        auto* peer = window.getPeer();
        ASSERT_NE (peer, nullptr);
        ASSERT_EQ (peer->getBounds().getHeight(), contentHeight (shell));

        auto* repaints = new RepaintsReachingTheWindow (window);
        window.setCachedComponentImage (repaints); // owned by the window from here

        pressKeys (*main);

        const auto keyboard = main->keyboardPanel->getBounds();
        ASSERT_TRUE (vemora::test::pumpUntil ([&] { return window.getHeight() == keyboard.getBottom(); }, 2000));
        ASSERT_EQ (peer->getBounds().getHeight(), keyboard.getBottom());
        EXPECT_TRUE (vemora::test::pumpUntil ([&] { return repaints->reached.containsRectangle (keyboard); }, 2000))
            << "reached: " << repaints->reached.getBounds().toString();

        window.setCachedComponentImage (nullptr);
        window.removeChildComponent (&shell);
    }
}
