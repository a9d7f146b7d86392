#include "main/MainComp.h"
#include "main/AboutPanel.h"
#include "main/AppBar.h"
#include "main/BankComp.h"
#include "main/ContainerClass.h"
#include "main/EditorPanel.h"
#include "main/GroupClass.h"
#include "main/MIDI_Setup.h"
#include "main/WriteSnd.h"

#include "engine/DUV_Program.h"
#include "engine/MidiCntrState.h"
#include "engine/ProcessorAccess.h"
#include "kit/HdsBut.h"
#include "kit/HdsGrid.h"
#include "kit/KeyBrd.h"
#include "kit/ProgBar.h"
#include "kit/Timer_Class.h"
#include "library/Lib_Manager_Win.h"
#include "sequencer/window/SQP_win.h"

namespace
{
constexpr int defaultPanelHeight = 540;
constexpr int splashMs = 1000;
} // namespace

int MainComp::defaultWidth (int stored, int monitorWidth) noexcept
{
    if (stored >= 455 && stored < monitorWidth)
        return stored;
    return monitorWidth >= 2761 ? maxWidth : 1000;
}

int MainComp::defaultHeight (int stored, int monitorHeight) noexcept
{
    if (stored >= 299 && stored < monitorHeight)
        return stored;
    return monitorHeight >= 713 ? maxHeight : 700;
}

MainComp::MainComp (ProcessorAccess& p)
    : juce::AudioProcessorEditor (p.getAudioProcessor()),
      processor (&p),
      fileObject (p.getEngine().getSettingsFolder())
{
}

MainComp::~MainComp()
{
    // A deferred action must never reach a half-destroyed window: pending ones go first.
    for (auto& timer : oneShotTimers)
        if (timer != nullptr)
            timer->stopTimer();
    oneShotTimers.clear();

    closeTransferWithEditor();
    stopTimer();

    libraryWindow.reset();

    // From here on no word reaches this window; words queued later wait for the next editor.
    engine().removeStateListener (this);
    cancelPendingUpdate();

    bankBrowser.reset();
    frontPanel.reset();
    // The port and SysEx choices made in an open MIDI setup are kept as its closing would.
    if (midiSetupShown)
        engine().ReadWritePorts (1);
    midiSetup.reset();
    if (aboutPanel != nullptr)
    {
        aboutPanel->stopTimer();
        if (aboutPanel->isCurrentlyModal())
            aboutPanel->exitModalState (0);
    }
    aboutPanel.reset();
    writeWindow.reset();
    progressOverlay.reset();
    keyboardPanel.reset();
    clipboardProgram.reset();
    sequencerWindow.reset();
    searchPanel.reset();
    retiredPanels.clear();
}

MidiCntrState& MainComp::engine() const noexcept { return processor->getEngine(); }

void MainComp::Constuct()
{
    auto& eng = engine();

    // 1. Hear of every GUI event word.
    eng.addStateListener (this);

    // 2. The display that will show the editor; with no parent and no position, the main one.
    //    Without any display (a headless host) the area stays empty and the sizes fall back.
    juce::Rectangle<int> monitor;
    if (auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (getScreenBounds()))
        monitor = display->userArea;
    {
        const juce::ScopedLock sl (eng.engineLock);
        eng.monitorArea = monitor;
    }

    // 3. The controls draw from these slots, so they are loaded before any control exists.
    eng.skinImages.loadEditorImages();

    // 4. A transfer left by a closed editor does not block this one. A receive still waiting
    //    for a dump keeps its receive flag, so that dump lands in its bank and not in the
    //    edit buffer.
    {
        const juce::ScopedLock sl (eng.engineLock);
        const bool receiveDue = eng.transferRunning && eng.bankReceiveOn;
        eng.transferRunning = false;
        eng.transmitRunning = false;
        if (! receiveDue)
            eng.bankReceiveOn = false;
    }

    // 5. The bank browser, hidden until asked for.
    bankBrowser = std::make_unique<BankComp> (*processor);
    addChildComponent (*bankBrowser);
    bankBrowser->grid->addListener (this);
    bankBrowser->okButton->addListener (this);
    bankBrowser->addChangeListener (this);

    // 6. The front panel with its app bar at the top.
    frontPanel = std::make_unique<EditorPanel> (*processor);
    addChildComponent (*frontPanel);
    auto& bar = *frontPanel->appBar;
    for (auto* button : bar.commandButtons)
        button->addListener (this);
    bar.addChangeListener (this);
    frontPanel->resizeCorner.addChangeListener (this);
    frontPanel->sevenSeg->addChangeListener (this);
    bar.menuButton.addChangeListener (this);

    int panelHeight = eng.getSettingsInt (settingsPanelHeight);
    if (panelHeight < 24)
        panelHeight = defaultPanelHeight;
    frontPanel->setBounds (0, 0, getWidth(), panelHeight);
    frontPanel->setVisible (true);

    // 7. The keyboard panel; its key catcher tells the panel first, then this window.
    keyboardPanel = std::make_unique<KeyBrd> (eng);
    addChildComponent (*keyboardPanel);
    keyboardPanel->addChangeListener (this);
    keyboardPanel->keyCatcher->addListener (this);
    keyboardPanel->setAlwaysOnTop (true);
    keyboardPanel->setVisible (true);

    // 8. Sizes.
    const int storedWidth = eng.getSettingsInt (settingsEditorWidth);
    const int storedHeight = eng.getSettingsInt (settingsEditorHeight);
    const int hE = defaultHeight (storedHeight, monitor.getHeight());
    const int wE = defaultWidth (storedWidth, monitor.getWidth());

    // With no stored top the panel goes where ResizePanels keeps it, under the front panel: laid
    // out at this width here, it is not moved again, and the first window would miss it.
    if (eng.getSettingsInt (settingsKeyboardTop) >= 25)
        keyboardPanel->ScaleMe (1.0f, hE + 18, getWidth(), eng.getSettingsInt (settingsKeyboardHeight));
    else
        keyboardPanel->ScaleMe (1.0f, frontPanel->getBottom(), wE, defaultKeyboardHeight);

    if (storedWidth >= 100 && storedHeight >= 100)
        setBounds (getX(), getY(), storedWidth, storedHeight);
    else
        setBounds (getX(), getY(), wE, hE);

    // 9. The splash, for the first editor of this plug-in instance only.
    if (! eng.aboutShown)
        show_About (splashMs);
    eng.aboutShown = true;

    // 10.
    Display_Program();
    ResizePanels();

    // 11. Ask the synthesizer for its global parameters.
    eng.getPOLL();
}
