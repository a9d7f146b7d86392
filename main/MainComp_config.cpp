/*
 * Reacts to the main window's change messages and runs the MIDI setup overlay: opening and closing
 * it, writing its switches, ports and latency into the engine and its settings record, and saving.
 * changeListenerCallback matches the sender by object identity and hands it to a single handler.
 * Panels closed from inside their own handlers go through retire, which detaches them and deletes
 * them on a later message-loop turn. Config_MIDI takes the setup panel's codes; a switch change
 * sets an engine flag and a settings byte and then saveSettings polls the engine and writes the
 * ini.
 */
#include "main/MainComp.h"
#include "main/AboutPanel.h"
#include "main/ContainerClass.h"
#include "main/AppBar.h"
#include "main/BankComp.h"
#include "main/EditorPanel.h"
#include "main/MIDI_Setup.h"
#include "main/MIDI_Sync.h"
#include "main/WriteSnd.h"

#include "engine/MIDI_PORTS_Control.h"
#include "engine/MidiCntrState.h"
#include "kit/Check_But.h"
#include "kit/KeyBrd.h"
#include "kit/LCD_Comp.h"

#include <iterator>
#include <optional>

namespace
{
// Settings record fields written here.
constexpr int settingsHostToPortByte = 4;
constexpr int settingsClockByte = 7;
constexpr int settingsPortToHostByte = 10;
constexpr int settingsLatencyMark = 68;
constexpr int latencyMark = 333;
constexpr int settingsLatencyPreset = 196;
// The settings fields that take the delays, one per index: the first delay goes to the first field
// listed, and so on for seven delays.
constexpr int settingsLatencyValues[] = { 172, 176, 180, 184, 188, 192, 200 };
} // namespace

//==============================================================================
void MainComp::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Each branch below returns after handling its sender, so each message reaches one handler.
    if (source == nullptr)
        return;

    auto* bar = frontPanel != nullptr ? frontPanel->appBar.get() : nullptr;

    if (bar != nullptr && source == &bar->menuButton)
    {
        show_LIB_window();
        return;
    }

    // The corner passes its own action code and the height it was dragged to.
    if (frontPanel != nullptr && source == &frontPanel->resizeCorner)
    {
        CornerActH (frontPanel->resizeCorner.actionCode, frontPanel->resizeCorner.newHeight);
        return;
    }

    // Clicking the seven-segment display opens the bank browser.
    if (frontPanel != nullptr && frontPanel->sevenSeg != nullptr && source == frontPanel->sevenSeg.get())
    {
        show_Banks();
        return;
    }

    if (aboutPanel != nullptr && source == aboutPanel.get())
    {
        // A message from a panel already hidden is ignored.
        if (aboutPanelShown)
            hide_About();
        return;
    }

    if (midiSetup != nullptr && midiSetup->latencyPanel != nullptr && source == midiSetup->latencyPanel.get())
    {
        // Latency changes are copied into the engine only while the setup overlay is shown.
        if (midiSetupShown)
            copyLatencySettings (midiSetup->latencyPanel->preset, midiSetup->latencyPanel->delays);
        return;
    }

    if (writeWindow != nullptr && writeWindow->display != nullptr && source == writeWindow->display.get())
    {
        if (writeWindowShown)
        {
            // Code 3 opens the category menu and code 2 takes the typed name; other codes do
            // nothing.
            const auto code = writeWindow->display->actionCode;
            if (code == 3)
                CategoryPopup (89, 0, 0);
            else if (code == 2)
                writeWindow->ChangeName (writeWindow->display->nameText);
        }
        return;
    }

    if (bankBrowser != nullptr && source == bankBrowser.get())
    {
        // The browser's action code is handled only while the browser is shown.
        if (bankBrowserShown)
            ComAction_BANK (bankBrowser->actionCode);
        return;
    }

    if (keyboardPanel != nullptr && source == keyboardPanel.get())
    {
        Action_Piano();
        return;
    }

    // Any message from the search panel closes it.
    if (searchPanel != nullptr && source == searchPanel.get())
        hide_Search();
}

// The panel's own change message is still being delivered, so it is deleted right after.
void MainComp::retire (std::unique_ptr<juce::Component> panel)
{
    if (panel == nullptr)
        return;

    // Detached so that no further change messages arrive from a panel on its way out.
    if (auto* broadcaster = dynamic_cast<juce::ChangeBroadcaster*> (panel.get()))
        broadcaster->removeChangeListener (this);

    removeChildComponent (panel.get());
    // retiredPanels now owns the panel and keeps it alive until the queued clear runs.
    retiredPanels.push_back (std::move (panel));

    // The clear runs after the current callback has returned; if several panels are retired first,
    // the first clear deletes all of them and the rest find the list empty.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<MainComp> (this)]
    {
        if (safe != nullptr)
            safe->retiredPanels.clear();
    });
}

//==============================================================================
void MainComp::show_MIDI()
{
    auto& eng = engine();
    // The setup does not open or close while a transfer is running.
    if (eng.transferRunning)
        return;

    // The other overlays close first, so only one overlay is open at a time.
    hide_About();
    hide_Banks();
    hide_Write();

    // The front panel keeps its scroll position: only the write window's closing redraws it.
    if (midiSetupShown)
        hide_MIDI();
    else
        openMidiSetup();
}

void MainComp::openMidiSetup()
{
    auto& eng = engine();

    // The flag is set before the panel exists, so hide_MIDI can already tear it down.
    midiSetupShown = true;
    midiSetup = std::make_unique<MIDI_Setup> (eng);
    // Added hidden; it is shown only after ports, switches and bounds are set at 702.
    addChildComponent (*midiSetup);
    midiSetup->addListener (this);

    if (auto* ports = eng.portControl.get())
    {
        // Both device lists are refreshed before the panel lists them.
        ports->updateDeviceList (true);
        ports->updateDeviceList (false);
        midiSetup->showPorts (*ports, eng.portNames);
    }

    // The control build's panel has none of these boxes.
    const std::pair<Check_But*, bool> switches[] = {
        { midiSetup->clockBox.get(), eng.clockSwitch },
        { midiSetup->hostToPortBox.get(), eng.hostToPortThru },
        { midiSetup->portToHostBox.get(), eng.portToHostThru },
    };
    // Boxes missing from a build's panel are skipped.
    for (const auto& [box, on] : switches)
        if (box != nullptr)
            box->ticked = on;

    // 107 is the context overlayCommand treats as the MIDI setup's, where Escape calls hide_MIDI.
    setKeyContext (107);
    midiSetup->setAlwaysOnTop (true);
    // Covers the whole window and stays on top of the other children.
    midiSetup->setBounds (getLocalBounds());
    midiSetup->setVisible (true);

    if (auto* latency = midiSetup->latencyPanel.get())
    {
        // The latency mode and delays are copied under the lock and loaded after release.
        int preset = 0;
        juce::Array<int> delays;
        {
            const juce::ScopedLock sl (eng.engineLock);
            preset = eng.latencyMode;
            delays = eng.latencyValues;
        }
        latency->load (preset, delays, eng.sampleRateClass);
        latency->addChangeListener (this);
    }

    eng.getPOLL();
}

void MainComp::hide_MIDI()
{
    // A second call, or one with no setup open, does nothing.
    if (! midiSetupShown)
        return;

    // Context 0 is the main context.
    setKeyContext (0);
    midiSetupShown = false;
    engine().ReadWritePorts (1);
    giveHeightBack(); // the globals window may have grown it

    if (midiSetup == nullptr)
        return;

    // OK reaches here from inside the panel's own button handler, so it is deleted afterwards.
    midiSetup->removeListener (this);
    // Both the panel and its latency panel are detached before the panel is retired.
    if (midiSetup->latencyPanel != nullptr)
        midiSetup->latencyPanel->removeChangeListener (this);
    midiSetup->setVisible (false);
    retire (std::move (midiSetup));
}

//==============================================================================
void MainComp::copyLatencySettings (int preset, const juce::Array<int>& delays)
{
    auto& eng = engine();

    // The control build sends without delay and keeps the stored latency as it found it.
    if (eng.buildVariant == BuildVariant::Control)
        return;

    // The engine fields and the settings fields change under one lock.
    const juce::ScopedLock sl (eng.engineLock);

    eng.latencyMode = preset;
    eng.latencyValues = delays;

    eng.setSettingsInt (settingsLatencyMark, latencyMark);
    // With three delays, the first three listed fields get them and the last four get 0; delays
    // past the seventh are not stored.
    for (int i = 0; i < (int) std::size (settingsLatencyValues); ++i)
        eng.setSettingsInt (settingsLatencyValues[i], i < delays.size() ? delays.getUnchecked (i) : 0);
    eng.setSettingsInt (settingsLatencyPreset, preset);
}

//==============================================================================
void MainComp::saveSettings()
{
    auto& eng = engine();
    // Polls the engine before writing the ini with ReadWriteIni (1).
    eng.getPOLL();
    eng.ReadWriteIni (1);
}

void MainComp::Config_MIDI (int code, int value)
{
    auto& eng = engine();

    switch (code)
    {
        // Code 201 only polls; nothing is saved.
        case 201:
            eng.getPOLL();
            break;

        case 202:
            if (eng.buildVariant == BuildVariant::Control)
                break; // no thru switches: settings bytes 4 and 10 stay as the instrument build left them
            eng.hostToPortThru = value == 1;
            // Only a value of 1 turns a switch on; any other value stores 0.
            eng.setSettingsByte (settingsHostToPortByte, value == 1 ? 1 : 0);
            saveSettings();
            break;

        case 203:
            // Saves before closing.
            saveSettings();
            hide_MIDI();
            break;

        case MIDI_Setup::globalsShownCode:
            // A low window grows until the globals window shows whole.
            if (value == 1)
                growForOverlay (MIDI_Setup::globalsHeight);
            else
                giveHeightBack();
            break;

        case 206:
            eng.clockSwitch = value == 1;
            eng.setSettingsByte (settingsClockByte, value == 1 ? 1 : 0);
            saveSettings();
            break;

        case 210:
            if (eng.buildVariant == BuildVariant::Control)
                break;
            eng.portToHostThru = value == 1;
            eng.setSettingsByte (settingsPortToHostByte, value == 1 ? 1 : 0);
            saveSettings();
            break;

        case 300:
            // Code 300 chooses the input and 302 the output; value 0 means NONE and 1 upwards name
            // the menu's entries in order.
            choosePort (true, value);
            saveSettings();
            break;

        case 301:
            saveSettings();
            break;

        case 302:
            choosePort (false, value);
            saveSettings();
            break;

        case 303:
            // Code 303 goes to the engine as NRPN 1027 with the value as given, without saving.
            eng.SEND_NRPN_MAIN (1027, value);
            break;

        default: // 212 and anything else
            break;
    }
}

void MainComp::choosePort (bool isInput, int value)
{
    auto& eng = engine();
    auto* ports = eng.portControl.get();
    // portNames holds the input at index 0 and the output at index 1.
    const int entry = isInput ? 0 : 1;

    // The device the menu named: the panel's list is what the menu showed; without a panel, the
    // devices listed now.
    std::optional<juce::MidiDeviceInfo> device;
    // value is 1-based, so value 1 is the first device.
    if (value >= 1)
    {
        if (midiSetup != nullptr)
        {
            device = midiSetup->deviceAt (isInput, value - 1);
        }
        else if (ports != nullptr)
        {
            ports->updateDeviceList (isInput);
            const auto& entries = isInput ? ports->inDevices : ports->outDevices;
            if (auto* listed = entries[value - 1].get())
                device = listed->deviceInfo;
        }
    }

    // The stored name changes only for NONE or a device that was found; otherwise the previous
    // name stays.
    if (value == 0 || device.has_value())
    {
        // Pads the list with "NONE" until the entry exists: an empty list gets two entries when
        // the output is chosen.
        while (eng.portNames.size() <= entry)
            eng.portNames.add ("NONE");
        eng.portNames.set (entry, value == 0 ? juce::String ("NONE") : device->name);
    }

    // Without port control only the stored name changes.
    if (ports == nullptr)
        return;

    // An open input is closed on every choice, including NONE, before any reopen.
    if (isInput && ports->inOpen)
        ports->closeDevice (true, ports->inIndex);

    // "NONE" for the output closes it at once, as it does for the input. The close swaps the
    // device out under the port control's send lock, since the audio thread sends the clock.
    if (! isInput && value == 0 && ports->outOpen)
        ports->closeDevice (false, ports->outIndex);

    if (value >= 1)
    {
        // Opens that device wherever the refreshed list has it; a device gone meanwhile (or a
        // choice naming none) leaves the direction closed.
        ports->updateDeviceList (isInput);
        const auto& entries = isInput ? ports->inDevices : ports->outDevices;
        int index = -1;
        // The first matching entry wins; with no match or no device, index stays -1.
        for (int i = 0; device.has_value() && i < entries.size() && index < 0; ++i)
            if (entries.getUnchecked (i)->deviceInfo == *device)
                index = i;
        eng.open_Device (isInput, index);
    }

    // The panel shows the new names and device state.
    if (midiSetup != nullptr)
        midiSetup->showPorts (*ports, eng.portNames);
}
