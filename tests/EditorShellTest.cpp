#include "kit/HdsCont.h"
#include "kit/KeyBrd.h"
#include "main/GroupClass.h"
#include "tests/support/EngineTestSupport.h"
#include "tests/support/VirtualMidiBackend.h"
#include "main/MainComp.h"
#include "main/AboutPanel.h"
#include "main/ContainerClass.h"
#include "main/EditorPanel.h"
#include "main/GroupClass.h"
#include "plugin/PluginEditor.h"
#include "plugin/PluginProcessor.h"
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

TEST (EditorShell, StoredSizeIsTakenAndTheCornerOnlyChangesTheWidth)
{
    ShellRig rig;
    rig.engine().setSettingsInt (20, 1200);
    rig.engine().setSettingsInt (24, 600);

    auto& shell = rig.open();
    auto* main = shell.getMainComp();
    EXPECT_EQ (shell.getWidth(), 1200);
    EXPECT_EQ (shell.getHeight(), 600);
    EXPECT_EQ (main->editorHeight, 600);

    const auto& limits = shell.getConstrainer();
    EXPECT_EQ (limits.getMinimumWidth(), 454);
    EXPECT_EQ (limits.getMaximumWidth(), 2760);
    EXPECT_EQ (limits.getMinimumHeight(), 600);
    EXPECT_EQ (limits.getMaximumHeight(), 600);

    shell.setSize (800, 600);
    EXPECT_EQ (main->getBounds(), juce::Rectangle<int> (0, 0, 800, 600));
}

TEST (EditorShell, FirstSizeFromTheStoredSize)
{
    struct Case { int w, h; bool widthStored, heightStored; };
    const Case cases[] = {
        { 300, 200, true, true },    // both usable: taken unchanged, even below the corner's limits
        { 50, 600, false, true },
        { 1200, 50, true, false },
        { 454, 50, false, false },   // 454 is below 455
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
        // A height not taken from the record is the one the window's content took.
        const int contentHeight = shell.getMainComp()->getFrontPanel()->getBottom() + MainComp::hiddenKeyboardHeight;
        EXPECT_EQ (shell.getHeight(), bothStored || c.heightStored ? c.h : contentHeight);
        EXPECT_EQ (shell.getMainComp()->editorHeight, shell.getHeight());
        if (c.widthStored && ! bothStored)
        {
            EXPECT_EQ (shell.getWidth(), c.w);
        }
        if (c.heightStored && ! bothStored)
        {
            EXPECT_EQ (shell.getHeight(), c.h);
        }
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
    EXPECT_EQ (shell.getHeight(), 600);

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

TEST (EditorShell, ReopeningUsesTheSizeTheLastEditorLeft)
{
    ShellRig rig;
    {
        auto& shell = rig.open();
        shell.getMainComp()->setSize (1100, 640);
        shell.getMainComp()->sendChangeMessage();
        ASSERT_TRUE (vemora::test::pumpUntil ([&] { return shell.getHeight() == 640; }, 2000));
        rig.editor.reset();
    }

    auto& again = rig.open();
    EXPECT_EQ (again.getWidth(), 1100);
    EXPECT_EQ (again.getHeight(), 640);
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

// A hint shows in one tooltip window, not in one of the shell's and one of the main component's
// on top of each other. The mouse is moved through the editor's own window, away from the screen's
// pointer, so other windows on the display do not matter.
TEST (EditorShell, AHintShowsInOneTooltipWindow)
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
    auto* peer = shell.getPeer();
    ASSERT_NE (peer, nullptr);

    auto& button = main->getFrontPanel()->appBar->menuButton;
    ASSERT_EQ (button.getTooltip(), "Preset Manager  ( F5 )");
    const auto over = button.getScreenBounds().getCentre().toFloat();
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, peer->globalToLocal (over), {},
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::Time::currentTimeMillis());

    const auto tipsShown = []
    {
        int shown = 0;
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* tip = dynamic_cast<juce::TooltipWindow*> (desktop.getComponent (i)))
                shown += tip->isVisible() ? 1 : 0;
        return shown;
    };

    // Hints show only while this process has the focus, which the windows of other tests on the
    // same display may take at any time: it is taken back on every turn.
    ASSERT_TRUE (vemora::test::pumpUntil ([&] { peer->grabFocus(); return tipsShown() > 0; }, 5000));
    // Every tooltip window looks at the mouse every 123 ms: a second one would be up well within this.
    EXPECT_FALSE (vemora::test::pumpUntil ([&] { peer->grabFocus(); return tipsShown() > 1; }, 1000));
    EXPECT_LE (tipsShown(), 1);
}
