#include "plugin/PluginProcessor.h"

VemoraAudioProcessor::VemoraAudioProcessor (BuildVariant variant)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), false)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), false)),
      buildVariant (variant)
{
    set_PAR_Voice();
    set_PAR_Sequen();
    writeHostMaps();
}

VemoraAudioProcessor::~VemoraAudioProcessor() = default;

const juce::String VemoraAudioProcessor::getName() const { return "RIDE 5 Vemora"; }

void VemoraAudioProcessor::prepareToPlay (double, int) {}
void VemoraAudioProcessor::releaseResources() {}

juce::AudioProcessorEditor* VemoraAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}
