#pragma once

#include "engine/VemoraJuce.h"
#include "engine/stateListener.h"
#include "main/AboutPanel.h"
#include "main/ContainerClass.h"
#include "main/EditorPanel.h"
#include "main/MIDI_SetupListener.h"

#include <memory>
#include <vector>

class ProcessorAccess;
class MidiCntrState;

// The editor's whole visible window. The editor shell builds it, follows its size through
// its change messages and locks its height to `editorHeight`.
class MainComp : public juce::AudioProcessorEditor,
                 public juce::ChangeListener,
                 public juce::ChangeBroadcaster,
                 public stateListener,
                 public MIDI_SetupListener,
                 private juce::AsyncUpdater
{
public:
    static constexpr int appBarHeight = 38;         // above the front panel
    static constexpr int panelUnscaledHeight = 502;
    static constexpr int hiddenKeyboardHeight = 20; // the keyboard strip while the keyboard is hidden
    static constexpr int defaultKeyboardHeight = 172;

    // The window's size limits, which the editor shell's resize corner keeps to.
    static constexpr int minWidth = 454, maxWidth = 2760;
    static constexpr int minHeight = 298, maxHeight = 712;

    explicit MainComp (ProcessorAccess& processor);
    ~MainComp() override;

    // The window's first size from the stored size and the monitor area (0 when unknown).
    // The result always lies inside the size limits and, when known, the monitor.
    static juce::Rectangle<int> chooseFirstSize (int storedWidth, int storedHeight, int monitorWidth, int monitorHeight);

    // Builds the children, registers with the engine, stores the monitor area, takes the stored
    // size and asks the synthesizer for its global parameters.
    void Constuct();

    // Rescales the window for a front-panel bottom edge `height`; code 321 places and rescales
    // the panel, 320 places it only, 322 redraws the panel background.
    void CornerActH (int code, int height);

    void paint (juce::Graphics&) override;
    void resized() override;

    // stateListener: called on any thread, possibly with the engine lock held.
    void Update_GUI_asyn() override;

    EditorPanel* getFrontPanel() const noexcept { return frontPanel.get(); }
    juce::Rectangle<int> getKeyboardPanelBounds() const noexcept { return keyboardPanelBounds; }

    // Written and read only by the editor shell.
    int editorHeight = 0;

    //==============================================================================
    // Child-panel reports and MIDI setup results (MainComp_config.cpp)

    // Acts on the change message of the first child panel that matches the source.
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    // A switch, port choice or the OK button of the MIDI setup panel.
    void Config_MIDI (int code, int value) override;

    // What the latency panel reports: its preset (400-403) and its delays, copied into the
    // engine and the settings record in memory; the file is written by the next save.
    void copyLatencySettings (int preset, const juce::Array<int>& delays);

    // Closes the program search when it is open.
    void hide_Search();

    std::unique_ptr<AboutPanel> aboutPanel;     // null when not shown
    bool aboutPanelShown = false;
    bool midiSetupShown = false;
    std::unique_ptr<ContainerClass> searchPanel; // null when not shown
    bool searchShown = false;

private:
    void handleAsyncUpdate() override;
    void handleGuiWord (juce::uint32 word);
    void hide_About();
    void choosePort (bool isInput, int value);
    void saveSettings();
    void retire (std::unique_ptr<juce::Component> panel);
    MidiCntrState& engine() const noexcept;

    ProcessorAccess* processor = nullptr;
    std::unique_ptr<EditorPanel> frontPanel;
    juce::Rectangle<int> keyboardPanelBounds;
    int keyboardPanelHeight = defaultKeyboardHeight;
    std::vector<std::unique_ptr<juce::Component>> retiredPanels; // closed from their own change message

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComp)
};
