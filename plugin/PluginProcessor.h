#pragma once

#include "engine/VemoraJuce.h"
#include "plugin/BuildVariant.h"

// The plug-in's processor: owns the engine, the parameter descriptor table and the host maps.
class VemoraAudioProcessor : public juce::AudioProcessor
{
public:
    static constexpr int numDescriptorSlots = 1200;
    static constexpr int numMapEntries = 2000;
    static constexpr int numHostParameters = 1120;
    static constexpr int numDescriptorHostIndexes = 862; // host indexes 0-861 name descriptors

    // Descriptor indexes of the five values that are no program bytes.
    static constexpr int specialBank = 1000;
    static constexpr int specialProgram = 1001;
    static constexpr int specialSeqPlay = 1002;
    static constexpr int specialSeqRecord = 1003;
    static constexpr int specialVolume = 1004;

    // The parameter descriptor table, indexed by descriptor index. Slots that no filler writes
    // keep empty names and zero numbers.
    struct PARV_TYPE
    {
        juce::String shortName[numDescriptorSlots];
        juce::String longName[numDescriptorSlots];
        int panelId[numDescriptorSlots] {};
        int groupId[numDescriptorSlots] {};
        int minValue[numDescriptorSlots] {};
        float maxValue[numDescriptorSlots] {};
        int x[numDescriptorSlots] {};
        int y[numDescriptorSlots] {};
        int width[numDescriptorSlots] {};
        int height[numDescriptorSlots] {};
        int controlStyle[numDescriptorSlots] {};
        int captionType[numDescriptorSlots] {};
    };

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

    // Fill the descriptor table: voice descriptors 0-230, then sequencer 231-952 and 1000-1004.
    void set_PAR_Voice();
    void set_PAR_Sequen();

    PARV_TYPE PARV;
    juce::uint16 parameterToHost[numMapEntries] {}; // descriptor index -> host index
    juce::uint16 hostToParameter[numMapEntries] {}; // host index 0-861 -> descriptor index

private:
    void writeHostMaps();

    const BuildVariant buildVariant;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VemoraAudioProcessor)
};
