#include "plugin/PluginProcessor.h"

#include "plugin/PluginEditor.h"

namespace
{
EngineOptions optionsFor (BuildVariant variant)
{
    EngineOptions options;
    options.variant = variant;
    return options;
}

// Only the instrument build drives the synthesizer's clock.
std::optional<Qv_MidiClock> clockFor (BuildVariant variant)
{
    if (variant == BuildVariant::Instrument)
        return Qv_MidiClock();
    return std::nullopt;
}
} // namespace

VemoraAudioProcessor::VemoraAudioProcessor (BuildVariant variant)
    : VemoraAudioProcessor (optionsFor (variant))
{
}

VemoraAudioProcessor::VemoraAudioProcessor (const EngineOptions& engineOptions)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), false)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), false)),
      engine (engineOptions),
      midiClock (clockFor (engineOptions.variant)),
      buildVariant (engineOptions.variant)
{
    set_PAR_Voice();
    set_PAR_Sequen();
    writeHostMaps();

    {
        const juce::ScopedLock sl (engine.engineLock);
        engine.cableListeners.addIfNotAlreadyThere (static_cast<Cable_Listener*> (this));
    }

    {
        // Hosts may build the processor on a thread of their own; the broadcaster's listener
        // list belongs to the message thread (the lock is free when this is the message thread).
        const juce::MessageManagerLock mml;
        engine.addChangeListener (this);
        hostValues.start();
    }

    engine.seqHub.addChangeListener (this);

    gestureOpen.assign ((size_t) numDescriptorSlots, 0);

    for (auto& v : controllerValues)
        v.store (0, std::memory_order_relaxed);
    controllerValues[hostFirstController + 7] = 100; // the volume controller

    clockBuffer.ensureSize (2048);
    setLatencySamples (0);

    readHostValues (freshValues.data());
}

VemoraAudioProcessor::~VemoraAudioProcessor()
{
    {
        // A host may release the processor on a thread of its own: with the message thread
        // held, no timer callback is running or can start once the timers are stopped.
        const juce::MessageManagerLock mml;
        hostValues.stop();
        // No gesture may end after this one pass, so the timer goes first.
        stopTimer();
    }
    closeOpenGestures();

    // The engine outlives this body; nothing of it may call back into a processor being torn down.
    {
        const juce::MessageManagerLock mml;
        engine.removeChangeListener (this);
    }
    engine.seqHub.removeChangeListener (this);
    {
        const juce::ScopedLock sl (engine.engineLock);
        engine.cableListeners.removeAllInstancesOf (static_cast<Cable_Listener*> (this));
    }
}

void VemoraAudioProcessor::closeOpenGestures()
{
    for (int h = 0; h < numHostParameters; ++h)
    {
        if (gestureOpen[(size_t) h] != 0)
        {
            gestureOpen[(size_t) h] = 0;
            endParameterChangeGesture (h);
        }
    }

    pendingGestures.clearQuick();
}

//==============================================================================
const juce::String VemoraAudioProcessor::getName() const { return "RIDE 5 Vemora"; }
double VemoraAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool VemoraAudioProcessor::acceptsMidi() const { return true; }
bool VemoraAudioProcessor::producesMidi() const { return true; }
bool VemoraAudioProcessor::hasEditor() const { return true; }
bool VemoraAudioProcessor::silenceInProducesSilenceOut() const { return true; }

const juce::String VemoraAudioProcessor::getInputChannelName (int channelIndex) const
{
    return juce::String (channelIndex + 1);
}

const juce::String VemoraAudioProcessor::getOutputChannelName (int channelIndex) const
{
    return getInputChannelName (channelIndex);
}

bool VemoraAudioProcessor::isInputChannelStereoPair (int) const { return true; }
bool VemoraAudioProcessor::isOutputChannelStereoPair (int) const { return true; }


juce::AudioProcessorEditor* VemoraAudioProcessor::createEditor()
{
    return new VemoraAudioProcessorEditor (*this);
}
