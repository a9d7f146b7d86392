/*
 * Shows and hides the overlays that cover the main panel (the about panel, the bank browser and
 * the search panel) and snaps the keyboard under the panel. Every show method refuses while a
 * transfer runs, and the banks and search shows first close the other overlays. Each show sets its
 * shown flag and gives the keyboard's key catcher a context number for the overlay. Each hide
 * clears the flag, restores the main context where one was set, and either retires the panel or
 * parks it out of sight. Showing the about panel or the bank browser while it is already shown
 * closes it instead.
 */
#include "main/MainComp.h"
#include "main/AboutPanel.h"
#include "main/BankComp.h"
#include "main/ContainerClass.h"
#include "main/EditorPanel.h"

#include "engine/MidiCntrState.h"
#include "kit/HdsGrid.h"
#include "kit/KeyBrd.h"
#include "kit/SwitchLED.h"

namespace
{
constexpr int keyContextMain = 0;
constexpr int keyContextBanks = 103;
constexpr int keyContextAbout = 108;
// Distance in unscaled pixels; Action_Piano multiplies it by the keyboard's scale.
constexpr float keyboardSnapDistance = 140.0f;

// Reads the transfer flag under the lock; every show method asks this first.
bool transferBusy (MidiCntrState& engine)
{
    const juce::ScopedLock sl (engine.engineLock);
    return engine.transferRunning;
}
} // namespace

void MainComp::setKeyContext (int context)
{
    if (keyboardPanel != nullptr && keyboardPanel->keyCatcher != nullptr)
        keyboardPanel->keyCatcher->keyContext = context;
}

//==============================================================================
void MainComp::show_About (int milliseconds)
{
    if (transferBusy (engine()))
        return;

    if (aboutPanelShown)
    {
        hide_About();
        return;
    }

    aboutPanelShown = true;
    // A new panel is built for each showing, and hide_About hands it to retire.
    aboutPanel = std::make_unique<AboutPanel>();
    // The panel's close timer is armed with the given delay; hide_About stops it if it is still
    // running.
    aboutPanel->startCloseTimer (milliseconds);

    addChildComponent (*aboutPanel);
    aboutPanel->placeIn (getWidth(), getHeight());
    // The flag is cleared before it is set, so the panel comes to the front even if the flag was
    // already set.
    aboutPanel->setAlwaysOnTop (false);
    aboutPanel->setAlwaysOnTop (true);

    setKeyContext (keyContextAbout);
    // Change messages from the panel reach this component as a listener.
    aboutPanel->addChangeListener (this);
    aboutPanel->enterModalState (false); // shows it
    if (aboutPanel->isShowing())         // the splash comes before the window is on the screen
        aboutPanel->grabKeyboardFocus();
}

void MainComp::hide_About()
{
    // Returns at once when nothing is shown, so show_Banks and show_Search call it without
    // checking.
    if (! aboutPanelShown)
        return;

    setKeyContext (keyContextMain);
    aboutPanelShown = false;

    if (aboutPanel == nullptr)
        return;

    if (aboutPanel->isTimerRunning())
        aboutPanel->stopTimer();
    aboutPanel->timerRunning = false;

    aboutPanel->setVisible (false);
    // Modal state is left before ownership passes to retire.
    aboutPanel->exitModalState (0);
    retire (std::move (aboutPanel));
}

//==============================================================================
void MainComp::show_Banks()
{
    auto& eng = engine();
    // The browser is built elsewhere and reused for each showing, so without it nothing opens.
    if (transferBusy (eng) || bankBrowser == nullptr)
        return;

    hide_About();
    if (midiSetupShown)
        hide_MIDI();
    if (writeWindowShown)
        hide_Write();

    if (bankBrowserShown)
    {
        hide_Banks();
        return;
    }

    bankBrowserShown = true;

    // A low window grows until every bank button shows whole.
    layOutBankBrowser();
    // The buttons have to be placed first, since their bottom edges decide the minimum height.
    growForOverlay (overlayMinHeight (bankBrowser->bankButtons));

    int bank, program;
    bool loadedData;
    {
        // The current slot and the loaded-data flag are read together in one lock.
        const juce::ScopedLock sl (eng.engineLock);
        bank = eng.currentBank;
        program = eng.currentProgram;
        loadedData = eng.useLoadedData;
    }

    auto& b = *bankBrowser;
    b.useLoadedDataSwitch->on = loadedData;
    b.useLoadedDataSwitch->repaint();

    layOutBankBrowser(); // the grid's height decides its first visible row
    // Mode 0 with the bank index fills the grid with the current bank, and revealRow brings the
    // current program into view.
    b.grid->Populate (0, bank);
    b.grid->revealRow (program);

    b.setVisible (true);
    setKeyContext (keyContextBanks);
    // ResizePanels puts the browser over the panel and the keyboard beneath it.
    ResizePanels();
}

void MainComp::hide_Banks()
{
    if (! bankBrowserShown || bankBrowser == nullptr)
        return;

    setKeyContext (keyContextMain);
    // The height taken by growForOverlay is given back before the browser is hidden.
    giveHeightBack();
    bankBrowserShown = false;

    // The browser is parked off the left edge at a tiny size rather than destroyed, so show_Banks
    // can reuse it.
    bankBrowser->setBounds (-20, 24, 10, 10);
    bankBrowser->setVisible (false);

    // The panel's bottom serves as the target height, and mode 322 reruns the full panel layout,
    // with repaints and a change message.
    if (frontPanel != nullptr)
        CornerActH (322, frontPanel->getBottom());
}

//==============================================================================
void MainComp::show_Search (int)
{
    // Unlike the about panel and the banks, a second call leaves the search panel open.
    if (searchShown || transferBusy (engine()))
        return;

    hide_About();
    if (midiSetupShown)
        hide_MIDI();
    if (writeWindowShown)
        hide_Write();
    if (bankBrowserShown)
        hide_Banks();

    searchShown = true;
    // The search panel is built for the processor each time and covers the whole window.
    searchPanel = std::make_unique<ContainerClass> (*processor);
    addAndMakeVisible (*searchPanel);
    searchPanel->setBounds (getLocalBounds());
    searchPanel->setAlwaysOnTop (true);
    searchPanel->addChangeListener (this);
    if (isShowing())
        searchPanel->grabKeyboardFocus();
}

void MainComp::hide_Search()
{
    if (! searchShown)
        return;

    searchShown = false;

    if (searchPanel == nullptr)
        return;

    searchPanel->setVisible (false);
    retire (std::move (searchPanel));
}

//==============================================================================
void MainComp::Action_Piano()
{
    if (keyboardPanel == nullptr || frontPanel == nullptr)
        return;

    // The keyboard snaps to the bottom of the bank browser while it is shown, otherwise to the
    // front panel.
    juce::Component& reference = bankBrowserShown && bankBrowser != nullptr ? static_cast<juce::Component&> (*bankBrowser)
                                                                              : static_cast<juce::Component&> (*frontPanel);
    const int bottom = reference.getBottom();
    auto& keys = *keyboardPanel;

    // The keyboard snaps when its top is less than the scaled distance above the bottom, or below
    // it. At scale 1 with the bottom at 500, a keyboard at y 400 moves to 500, and one at 300
    // stays.
    if ((float) keys.getY() > (float) bottom - keyboardSnapDistance * keys.getScale())
        keys.setBounds (0, bottom, keys.getWidth(), keys.getHeight());

    keys.setAlwaysOnTop (false);
    keys.setAlwaysOnTop (true);
}
