#include "main/MainComp.h"
#include "main/AboutPanel.h"
#include "main/ContainerClass.h"
#include "main/MIDI_Setup.h"

#include "engine/MIDI_PORTS_Control.h"
#include "engine/MidiCntrState.h"

#include <iterator>

namespace
{
// Settings record fields written here.
constexpr int settingsHostToPortByte = 4;
constexpr int settingsClockByte = 7;
constexpr int settingsPortToHostByte = 10;
constexpr int settingsLatencyMark = 68;
constexpr int latencyMark = 333;
constexpr int settingsLatencyPreset = 196;
constexpr int settingsLatencyValues[] = { 172, 176, 180, 184, 188, 192, 200 };

void setSettingsSwitch (MidiCntrState& engine, int offset, bool on)
{
    const juce::ScopedLock sl (engine.engineLock);
    if ((size_t) offset < engine.settingsRecord.getSize())
        static_cast<juce::uint8*> (engine.settingsRecord.getData())[offset] = on ? 1 : 0;
}
} // namespace

//==============================================================================
void MainComp::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == nullptr)
        return;

    if (aboutPanel != nullptr && source == aboutPanel.get())
    {
        if (aboutPanelShown)
            hide_About();
        return;
    }

    if (searchPanel != nullptr && source == searchPanel.get())
        hide_Search();
}

// The panel's own change message is still being delivered, so it is deleted right after.
void MainComp::retire (std::unique_ptr<juce::Component> panel)
{
    if (panel == nullptr)
        return;

    if (auto* broadcaster = dynamic_cast<juce::ChangeBroadcaster*> (panel.get()))
        broadcaster->removeChangeListener (this);

    removeChildComponent (panel.get());
    retiredPanels.push_back (std::move (panel));

    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<MainComp> (this)]
    {
        if (safe != nullptr)
            safe->retiredPanels.clear();
    });
}

void MainComp::show_MIDI() {}
void MainComp::hide_MIDI() {}

//==============================================================================
void MainComp::copyLatencySettings (int preset, const juce::Array<int>& delays)
{
    auto& eng = engine();
    const juce::ScopedLock sl (eng.engineLock);

    eng.latencyMode = preset;
    eng.latencyValues = delays;

    eng.setSettingsInt (settingsLatencyMark, latencyMark);
    for (int i = 0; i < (int) std::size (settingsLatencyValues); ++i)
        eng.setSettingsInt (settingsLatencyValues[i], i < delays.size() ? delays.getUnchecked (i) : 0);
    eng.setSettingsInt (settingsLatencyPreset, preset);
}

//==============================================================================
void MainComp::saveSettings()
{
    auto& eng = engine();
    eng.getPOLL();
    eng.ReadWriteIni (1);
}

void MainComp::Config_MIDI (int code, int value)
{
    auto& eng = engine();

    switch (code)
    {
        case 201:
            eng.getPOLL();
            break;

        case 202:
            eng.hostToPortThru = value == 1;
            setSettingsSwitch (eng, settingsHostToPortByte, value == 1);
            saveSettings();
            break;

        case 203:
            saveSettings();
            if (midiSetupShown)
            {
                midiSetupShown = false;
                eng.ReadWritePorts (1);
            }
            break;

        case 206:
            eng.clockSwitch = value == 1;
            setSettingsSwitch (eng, settingsClockByte, value == 1);
            saveSettings();
            break;

        case 210:
            eng.portToHostThru = value == 1;
            setSettingsSwitch (eng, settingsPortToHostByte, value == 1);
            saveSettings();
            break;

        case 300:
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
    const int entry = isInput ? 0 : 1;

    const auto devices = ports != nullptr ? ports->getAvailableDeviceNames (isInput) : juce::StringArray();

    juce::String name;
    if (value == 0)
        name = "NONE";
    else if (value >= 1 && value <= devices.size())
        name = devices[value - 1];

    if (name.isNotEmpty())
    {
        while (eng.portNames.size() <= entry)
            eng.portNames.add ("NONE");
        eng.portNames.set (entry, name);
    }

    if (ports == nullptr)
        return;

    if (isInput && ports->inOpen)
        ports->closeDevice (true, ports->inIndex);

    // "NONE" for the output closes it at once, as it does for the input. The close swaps the
    // device out under the port control's send lock, since the audio thread sends the clock.
    if (! isInput && value == 0 && ports->outOpen)
        ports->closeDevice (false, ports->outIndex);

    if (value >= 1)
    {
        ports->updateDeviceList (isInput);
        eng.open_Device (isInput, value - 1);
    }
}
