#pragma once

#include "engine/VemoraJuce.h"
#include "engine/stateListener.h"
#include "main/EditorPanel.h"

#include <memory>

class ProcessorAccess;
class MidiCntrState;

// The editor's whole visible window. The editor shell builds it, follows its size through
// its change messages and locks its height to `editorHeight`.
class MainComp : public juce::AudioProcessorEditor,
                 public juce::ChangeBroadcaster,
                 public stateListener,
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

private:
    void handleAsyncUpdate() override;
    void handleGuiWord (juce::uint32 word);
    MidiCntrState& engine() const noexcept;

    ProcessorAccess* processor = nullptr;
    std::unique_ptr<EditorPanel> frontPanel;
    juce::Rectangle<int> keyboardPanelBounds;
    int keyboardPanelHeight = defaultKeyboardHeight;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComp)
};
