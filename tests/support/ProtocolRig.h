#pragma once

#include "engine/MidiCntrState.h"
#include "engine/VirtualMidiBackend.h"

#include <memory>
#include <utility>
#include <vector>

namespace vemora::test
{
// An engine whose synthesizer ports are open on virtual devices: what the engine sends is
// recorded, and the test plays the synthesizer's side by feeding the engine's input.
class ProtocolRig
{
public:
    using Bytes = std::vector<juce::uint8>;

    explicit ProtocolRig (bool openPorts = true);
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

    VirtualMidiBackend backend;
    std::shared_ptr<VirtualMidiBackend::InputDevice> fromSynth;  // the engine's input
    std::shared_ptr<VirtualMidiBackend::OutputDevice> toSynth;   // the engine's output
    std::unique_ptr<MidiCntrState> engine;

    static constexpr const char* deviceName = "Ride 5";

    // Stands for an open editor, so the GUI event queue keeps every word as pushed.
    struct Editor : stateListener
    {
        void Update_GUI_asyn() override {}
    } editor;

private:
    int openIndex (bool isInput);
};

// A program image whose bytes all follow from the seed (every byte value occurs, bit 7 included).
std::vector<juce::uint8> makeImage (int seed);

// The synthesizer's dumps of an image.
ProtocolRig::Bytes programDump (int bank, int program, const std::vector<juce::uint8>& image);
ProtocolRig::Bytes editBufferDump (const std::vector<juce::uint8>& image);

juce::MidiMessage toMessage (const ProtocolRig::Bytes& bytes);

// The edit buffer and a slot of a synth bank, as images.
std::vector<juce::uint8> editBufferOf (MidiCntrState& engine);
std::vector<juce::uint8> slotOf (MidiCntrState& engine, int bank, int program);
} // namespace vemora::test
