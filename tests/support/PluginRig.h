#pragma once

#include "engine/MIDI_PORTS_Control.h"
#include "engine/MidiCntrState.h"
#include "tests/support/VirtualMidiBackend.h"
#include "plugin/PluginProcessor.h"

#include <functional>
#include <memory>
#include <vector>

namespace vemora::test
{
// A processor on a virtual MIDI backend that lists two input and two output devices, so that
// windows can be driven against the whole plug-in and their sends read back.
class PluginRig
{
public:
    using Bytes = std::vector<juce::uint8>;

    // readFails: the engine's test hook that makes a file's read fail like an I/O error.
    explicit PluginRig (BuildVariant variant = BuildVariant::Instrument,
                        std::function<bool (const juce::File&)> readFails = nullptr);
    ~PluginRig();

    MidiCntrState& engine() { return processor->engine; }

    // Opens output (or input) device `index` of the backend's list.
    void openOutput (int index);
    void openInput (int index);

    // Everything sent to output device `index` so far, oldest first; waits until what was
    // sent before the call has left.
    std::vector<Bytes> sent (int index = 0);
    void clearSent();

    VirtualMidiBackend backend;
    std::shared_ptr<VirtualMidiBackend::InputDevice> inputs[2];
    std::shared_ptr<VirtualMidiBackend::OutputDevice> outputs[2];
    std::unique_ptr<VemoraAudioProcessor> processor;
};
} // namespace vemora::test
