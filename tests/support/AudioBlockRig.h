#pragma once

#include "tests/support/VirtualMidiBackend.h"
#include "plugin/PluginProcessor.h"
#include "tests/support/TestPlayHead.h"

#include <memory>
#include <vector>

namespace vemora::test
{
// A processor on the virtual MIDI backend, with its synthesizer output open, a test play head,
// the backend's clock standing still until the test moves it, and its own settings folder
// (holding the given settings record when it starts, or none).
class AudioBlockRig
{
public:
    using Sent = VirtualMidiBackend::SentMessage;

    explicit AudioBlockRig (BuildVariant variant = BuildVariant::Instrument, bool openOutput = true,
                            const std::vector<juce::uint8>& settingsRecord = {});
    ~AudioBlockRig();

    MidiCntrState& engine() { return processor->engine; }

    void prepare (double sampleRate, int maxBlockSize);

    // One audio block; `midi` goes in as the host's MIDI and comes back as the plug-in's.
    void run (int numSamples, juce::MidiBuffer& midi);
    void run (int numSamples);

    // Lets the backend's clock run far ahead and returns everything that reached the synthesizer
    // since the last call, in the order it left.
    std::vector<Sent> takeSent();

    double now() { return backend.now(); }

    juce::File settingsFolder;
    VirtualMidiBackend backend;
    std::shared_ptr<VirtualMidiBackend::OutputDevice> synth;
    std::unique_ptr<VemoraAudioProcessor> processor;
    TestPlayHead playHead;
    juce::AudioBuffer<float> audio;
};
} // namespace vemora::test
