#pragma once

#include "engine/MidiCntrState.h"
#include "tests/support/VirtualMidiBackend.h"
#include "tests/support/EngineTestSupport.h"
#include "tests/support/SimulatedRide5.h"

#include <memory>
#include <utility>
#include <vector>

namespace vemora::test
{
// An engine whose ports are open on the simulated synthesizer: what the engine sends is recorded
// (and answered, unless the test stops the answers), and a test can also feed the engine's input
// itself.
class ProtocolRig
{
public:
    static constexpr const char* deviceName = "Ride 5";

    using Bytes = std::vector<juce::uint8>;

    explicit ProtocolRig (bool openPorts = true, BuildVariant variant = BuildVariant::Instrument);
    ~ProtocolRig();

    // Everything the engine has sent to the synthesizer so far, oldest first (waits until every
    // message sent before this call has left).
    std::vector<Bytes> sent();
    void clearSent();

    // Delivers to the engine's input thread and waits until the engine has handled it.
    void feed (const juce::MidiMessage& message);
    void feed (const Bytes& rawBytes);
    void feedMany (const std::vector<juce::MidiMessage>& messages);

    std::vector<juce::uint32> words();                // takes the GUI event queue
    std::vector<std::pair<int, int>> pairs();         // takes the parameter change queue

    void openOutput();
    void openInput();
    void closeOutput();

    EngineTestBed bed;
    VirtualMidiBackend& backend = bed.backend;
    SimulatedRide5 synth { bed.backend, deviceName };
    VirtualMidiBackend::InputDevice* fromSynth = &synth.input(); // the engine's input
    VirtualMidiBackend::OutputDevice* toSynth = &synth.output(); // the engine's output
    std::unique_ptr<MidiCntrState> engine;

    // Stands for an open editor, so the GUI event queue keeps every word as pushed.
    struct Editor : stateListener
    {
        void Update_GUI_asyn() override {}
    } editor;

private:
    int openIndex (bool isInput);
};

// A program image whose bytes follow from the seed (randomImage as a vector).
std::vector<juce::uint8> makeImage (int seed);

// The synthesizer's dumps of an image.
ProtocolRig::Bytes programDumpOf (int bank, int program, const std::vector<juce::uint8>& image);
ProtocolRig::Bytes editBufferDumpOf (const std::vector<juce::uint8>& image);

juce::MidiMessage toMessage (const ProtocolRig::Bytes& bytes);

// The edit buffer and a slot of a synth bank, as images.
std::vector<juce::uint8> editBufferOf (MidiCntrState& engine);
std::vector<juce::uint8> slotOf (MidiCntrState& engine, int bank, int program);
} // namespace vemora::test
