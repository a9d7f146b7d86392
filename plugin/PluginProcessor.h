#pragma once

#include "engine/VemoraJuce.h"
#include "plugin/BuildVariant.h"

// Placeholder processor: stereo in/out buses that pass audio through unchanged.
class VemoraAudioProcessor : public juce::AudioProcessor
{
public:
    explicit VemoraAudioProcessor (BuildVariant variant);
    ~VemoraAudioProcessor() override;

    BuildVariant getBuildVariant() const noexcept { return buildVariant; }

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    const BuildVariant buildVariant;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VemoraAudioProcessor)
};
