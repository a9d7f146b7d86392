#pragma once

#include "engine/VemoraJuce.h"

class VemoraAudioProcessor;
class MainComp;

// The editor shell: a black frame holding the main component and a resize corner. It takes
// its first size from the settings record and then follows the main component's size.
class VemoraAudioProcessorEditor : public juce::AudioProcessorEditor,
                                   public juce::ChangeListener
{
public:
    static constexpr int minWidth = 454, maxWidth = 2760;
    static constexpr int minHeight = 298, maxHeight = 712;

    explicit VemoraAudioProcessorEditor (VemoraAudioProcessor& processor);
    ~VemoraAudioProcessorEditor() override;

    // The window's first size from the stored size and the monitor area (0 when unknown).
    // The result always lies inside the corner's limits and, when known, the monitor.
    static juce::Rectangle<int> chooseFirstSize (int storedWidth, int storedHeight, int monitorWidth, int monitorHeight);

    void paint (juce::Graphics&) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    MainComp* getMainComp() const noexcept { return mainComp; }
    const juce::ComponentBoundsConstrainer& getConstrainer() const noexcept { return constrainer; }
    juce::ResizableCornerComponent* getResizeCorner() const noexcept { return resizeCorner; }

private:
    VemoraAudioProcessor& owner;
    MainComp* mainComp = nullptr;                      // a child, deleted with the children
    juce::ResizableCornerComponent* resizeCorner = nullptr;
    juce::ComponentBoundsConstrainer constrainer;
    juce::TooltipWindow tooltipWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VemoraAudioProcessorEditor)
};
