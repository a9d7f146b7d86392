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
    explicit VemoraAudioProcessorEditor (VemoraAudioProcessor& processor);
    ~VemoraAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void parentSizeChanged() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    MainComp* getMainComp() const noexcept { return mainComp; }
    const juce::ComponentBoundsConstrainer& getConstrainer() const noexcept { return constrainer; }
    juce::ResizableCornerComponent* getResizeCorner() const noexcept { return resizeCorner; }

private:
    VemoraAudioProcessor& owner;
    MainComp* mainComp = nullptr;                      // a child, deleted with the children
    juce::ResizableCornerComponent* resizeCorner = nullptr;
    juce::ComponentBoundsConstrainer constrainer;
    // One tooltip window serves every window of the process, so the editors of all instances
    // share one, kept while any of them is open; a second would show every hint twice.
    juce::SharedResourcePointer<juce::TooltipWindow> tooltipWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VemoraAudioProcessorEditor)
};
