/*
 * Drives MainComp::changeListenerCallback with each child panel as the source and checks what
 * follows. PanelsRig builds the main window and fills in any child panel the construction leaves
 * null. Effects takes a snapshot of the visible outcome; each case edits the before snapshot into
 * what it expects and compares it with the after snapshot. Other tests set the resize corner
 * against a direct CornerActH call, let the about panel close itself through its own message, and
 * check sources whose effects come from other units.
 */
#include "main/AboutPanel.h"
#include "main/BankComp.h"
#include "main/ContainerClass.h"
#include "main/EditorPanel.h"
#include "main/MIDI_Setup.h"
#include "main/MIDI_Sync.h"
#include "main/MainComp.h"
#include "main/WriteSnd.h"

#include "kit/KeyBrd.h"
#include "kit/LCD_Comp.h"
#include "library/Lib_Manager_Win.h"
#include "tests/support/PluginRig.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XErrors.h"

#include <gtest/gtest.h>

using namespace vemora::test;

namespace
{
// The main window as the editor builds it, with every child panel that reports by change
// message present (built here where the construction does not build it yet).
struct PanelsRig : PluginRig
{
    PanelsRig()
    {
        // Built as a later editor: no splash over the panels under test.
        engine().aboutShown = true;
        main = std::make_unique<MainComp> (*processor);
        main->setSize (1000, 700);
        main->Constuct();

        auto& m = *main;
        // Filled only when null, so a panel that Constuct already built is kept.
        if (m.bankBrowser == nullptr)
            m.bankBrowser = std::make_unique<BankComp> (*processor);
        if (m.keyboardPanel == nullptr)
            m.keyboardPanel = std::make_unique<KeyBrd> (engine());

        // The write window is always replaced; its display is added only when the new window has
        // none.
        m.writeWindow = std::make_unique<WriteSnd> (*processor);
        if (m.writeWindow->display == nullptr)
            m.writeWindow->display = std::make_unique<LCD_Comp> (processor.get(), false);

        m.aboutPanel = std::make_unique<AboutPanel>();
        // addChildComponent adds the panel hidden, so it is present without covering anything.
        m.addChildComponent (*m.aboutPanel);

        m.searchPanel = std::make_unique<ContainerClass> (*processor);
        m.addChildComponent (*m.searchPanel);

        m.midiSetup = std::make_unique<MIDI_Setup> (engine());
        m.addChildComponent (*m.midiSetup);
    }

    // Destroys the window in the body, before any member or the base rig goes.
    ~PanelsRig() { main.reset(); }

    // Lets everything already queued on the message thread run.
    static void settle()
    {
        // The flag is shared so the lambda never points at a dead local. Because the message is
        // queued after everything already waiting, everything before it has run once it fires.
        auto done = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([done] { *done = true; });
        pumpUntil ([done] { return *done; });
    }

    IgnoreXErrors xErrors; // the library window is a desktop window
    ScriptedUi ui;
    juce::ChangeBroadcaster stranger;
    std::unique_ptr<MainComp> main;
};

// Every effect table C can have that this window shows by itself.
struct Effects
{
    // "Open" here means the pointer is not null; visibility is not checked.
    bool aboutOpen, searchOpen, midiSetupOpen;
    int latencyMode;
    juce::Array<int> latencyValues;
    int height;
    size_t menus;

    static Effects of (PanelsRig& rig)
    {
        auto& m = *rig.main;
        // Reads the engine's latency state and the count of menus the scripted UI has seen, as
        // well as the panels.
        return { m.aboutPanel != nullptr, m.searchPanel != nullptr, m.midiSetup != nullptr,
                 rig.engine().latencyMode, rig.engine().latencyValues, m.getHeight(), rig.ui.menus().size() };
    }

    bool operator== (const Effects& o) const
    {
        // juce::Array compares element by element, so the latency values must match in order as
        // well as in count.
        return aboutOpen == o.aboutOpen && searchOpen == o.searchOpen && midiSetupOpen == o.midiSetupOpen
               && latencyMode == o.latencyMode && latencyValues == o.latencyValues && height == o.height && menus == o.menus;
    }
};

// Found by gtest through the argument's namespace, so failures print the fields instead of raw
// bytes.
void PrintTo (const Effects& e, std::ostream* os)
{
    *os << "{about " << e.aboutOpen << ", search " << e.searchOpen << ", midi " << e.midiSetupOpen
        << ", latency " << e.latencyMode << "/" << e.latencyValues.size() << ", height " << e.height
        << ", menus " << e.menus << "}";
}
} // namespace

//==============================================================================
TEST (ChildPanelChanges, SourcesAndTheirConditions)
{
    struct Case
    {
        const char* what;
        // Whatever prepare does is already in the before snapshot, so only the callback's own
        // changes count.
        std::function<juce::ChangeBroadcaster* (PanelsRig&)> prepare; // sets the scene, gives the source
        std::function<void (Effects&)> expect;                        // the change from the effects before
    };

    // Each source appears with its shown flag set and unset. Only the set cases expect a change: a
    // closed panel becomes null, and the latency panel's preset and delays move into the engine.
    const Case cases[] = {
        { "about panel, shown",
          [] (PanelsRig& r) { r.main->aboutPanelShown = true; return r.main->aboutPanel.get(); },
          [] (Effects& e) { e.aboutOpen = false; } },
        { "about panel, not shown",
          [] (PanelsRig& r) { return r.main->aboutPanel.get(); },
          [] (Effects&) {} },
        { "latency panel, setup shown",
          [] (PanelsRig& r)
          {
              // Without this flag the same preset and delays must not reach the engine, which the
              // next case checks.
              r.main->midiSetupShown = true;
              r.main->midiSetup->latencyPanel->preset = 401;
              r.main->midiSetup->latencyPanel->delays = { 5, 6, 7 };
              return r.main->midiSetup->latencyPanel.get();
          },
          [] (Effects& e) { e.latencyMode = 401; e.latencyValues = { 5, 6, 7 }; } },
        { "latency panel, setup not shown",
          [] (PanelsRig& r)
          {
              r.main->midiSetup->latencyPanel->preset = 401;
              r.main->midiSetup->latencyPanel->delays = { 5, 6, 7 };
              return r.main->midiSetup->latencyPanel.get();
          },
          [] (Effects&) {} },
        { "write window's display, window not shown",
          [] (PanelsRig& r) { r.main->writeWindow->display->actionCode = 3; return r.main->writeWindow->display.get(); },
          [] (Effects&) {} },
        { "bank browser, not shown",
          [] (PanelsRig& r) { r.main->bankBrowser->actionCode = 890; return r.main->bankBrowser.get(); },
          [] (Effects&) {} },
        { "search panel, shown",
          [] (PanelsRig& r) { r.main->searchShown = true; return r.main->searchPanel.get(); },
          [] (Effects& e) { e.searchOpen = false; } },
        { "search panel, not shown",
          [] (PanelsRig& r) { return r.main->searchPanel.get(); },
          [] (Effects&) {} },
        { "a stranger",
          [] (PanelsRig& r)
          {
              // Every shown flag is set, so an unknown source could trigger any panel, yet nothing
              // may change.
              r.main->aboutPanelShown = r.main->searchShown = r.main->midiSetupShown = true;
              r.main->bankBrowserShown = r.main->writeWindowShown = true;
              return &r.stranger;
          },
          [] (Effects&) {} },
        { "no source",
          [] (PanelsRig& r) { r.main->aboutPanelShown = r.main->searchShown = true; return nullptr; },
          [] (Effects&) {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A fresh rig for each case, so no case sees another's state.
        PanelsRig rig;
        auto* source = c.prepare (rig);
        auto expected = Effects::of (rig);
        c.expect (expected);

        rig.main->changeListenerCallback (source);
        // Lets any work the callback queued run before the after snapshot is taken.
        PanelsRig::settle();
        EXPECT_EQ (Effects::of (rig), expected);
    }
}

TEST (ChildPanelChanges, ResizeCornerPassesItsCodeAndHeight)
{
    // Two separate windows, so the corner route and the direct call start from the same size and
    // can be compared.
    PanelsRig viaCorner, direct;
    auto& corner = viaCorner.main->frontPanel->resizeCorner;
    corner.actionCode = CorButton::dragCode;
    corner.newHeight = 400;
    const int before = viaCorner.main->getHeight();

    viaCorner.main->changeListenerCallback (&corner);
    direct.main->CornerActH (CorButton::dragCode, 400);

    // Guards against both routes doing nothing, which would still make the bounds equal.
    EXPECT_NE (viaCorner.main->getHeight(), before);
    EXPECT_EQ (viaCorner.main->getBounds(), direct.main->getBounds());
    EXPECT_EQ (viaCorner.main->frontPanel->getBounds(), direct.main->frontPanel->getBounds());
}

TEST (ChildPanelChanges, AboutPanelClosesOnItsOwnMessage)
{
    PanelsRig rig;
    auto& main = *rig.main;
    // The rig never registers the main window with the about panel, so the link is made here.
    main.aboutPanel->addChangeListener (&main);
    main.aboutPanelShown = true;
    main.aboutPanel->startCloseTimer (5000);

    main.aboutPanel->sendChangeMessage();
    main.aboutPanel->dispatchPendingMessages(); // the panel's own message deletes it
    EXPECT_EQ (main.aboutPanel, nullptr);
    // Deleting the panel also clears the shown flag.
    EXPECT_FALSE (main.aboutPanelShown);
}

// Rows whose effects are made by operations of other units; they hold once those are built.
TEST (ChildPanelChanges, RowsActedOnByOtherUnits)
{
    {
        PanelsRig rig;
        // The menu button is passed as the source without any click.
        rig.main->changeListenerCallback (&rig.main->frontPanel->appBar->menuButton);
        EXPECT_NE (rig.main->libraryWindow, nullptr) << "menu button opens the library window";
    }
    {
        PanelsRig rig;
        rig.main->changeListenerCallback (rig.main->frontPanel->sevenSeg.get());
        EXPECT_TRUE (rig.main->bankBrowserShown) << "seven-seg shows the bank browser";
    }
    {
        PanelsRig rig;
        rig.main->bankBrowserShown = true;
        rig.main->bankBrowser->actionCode = 890;
        rig.main->changeListenerCallback (rig.main->bankBrowser.get());
        // The menu appears asynchronously, so the test pumps until exactly one is seen.
        EXPECT_TRUE (pumpUntil ([&] { return rig.ui.menus().size() == 1; })) << "FILE opens the bank file menu";
    }
    {
        PanelsRig rig;
        rig.main->writeWindowShown = true;
        rig.main->writeWindow->display->actionCode = 3;
        rig.main->changeListenerCallback (rig.main->writeWindow->display.get());
        EXPECT_TRUE (pumpUntil ([&] { return rig.ui.menus().size() == 1; })) << "category menu";
    }
}
