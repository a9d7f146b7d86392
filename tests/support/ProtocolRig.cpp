#include "tests/support/ProtocolRig.h"

#include "engine/Bank_Program.h"
#include "engine/DUV_Program.h"
#include "engine/MIDI_PORTS_Control.h"
#include "tests/support/ProgramImages.h"

namespace vemora::test
{
namespace
{
// A one-byte message of this value is the flush marker of sent(), and every such message is
// filtered out of its result.
constexpr juce::uint8 sentinel = 0xFE; // active sensing: never sent by the engine
}

ProtocolRig::ProtocolRig (bool openPorts, BuildVariant variant)
{
    engine = bed.makeEngine ("/usr/bin/testhost", variant);
    engine->addStateListener (&editor);

    if (openPorts)
    {
        openOutput();
        openInput();
    }
}

ProtocolRig::~ProtocolRig()
{
    // editor is declared after engine, so it would otherwise be destroyed first while the engine
    // still held it; resetting here ends the engine while the listener is still alive.
    engine->removeStateListener (&editor);
    engine.reset();
}

int ProtocolRig::openIndex (bool isInput)
{
    // The list is refreshed before the lookup so devices added to the backend are found; indexOf
    // gives -1 when the name is missing, and that value is passed on as is.
    engine->portControl->updateDeviceList (isInput);
    return engine->portControl->getAvailableDeviceNames (isInput).indexOf (deviceName);
}

void ProtocolRig::openOutput() { engine->open_Device (false, openIndex (false)); }
void ProtocolRig::openInput()  { engine->open_Device (true, openIndex (true)); }

void ProtocolRig::closeOutput()
{
    engine->portControl->closeDevice (false, engine->portControl->outIndex);
}

std::vector<ProtocolRig::Bytes> ProtocolRig::sent()
{
    if (engine->portControl->outOpen)
    {
        const auto before = toSynth->getNumSent();
        juce::MidiBuffer marker;
        marker.addEvent (&sentinel, 1, 0);
        engine->portControl->SEND_MIDI (marker);

        // Same due time or later than everything sent before it, so it leaves last.
        for (int tries = 0; tries < 500; ++tries)
        {
            bool seen = false;
            const auto all = toSynth->getSent();
            for (size_t i = before; i < all.size() && ! seen; ++i)
                seen = all[i].size() == 1 && all[i].data()[0] == sentinel;
            if (seen)
                break;
            toSynth->waitForSent (all.size() + 1, 10);
        }
    }

    // With the output closed nothing is flushed and the recording is read at once.
    std::vector<Bytes> result;
    for (const auto& m : toSynth->getSent())
        if (! (m.size() == 1 && m.data()[0] == sentinel))
            result.push_back (m.bytes());
    return result;
}

void ProtocolRig::clearSent()
{
    // Flushing first makes messages still in flight arrive before the clear instead of showing up
    // in a later sent().
    sent();
    toSynth->clearSent();
}

void ProtocolRig::feed (const juce::MidiMessage& message)
{
    fromSynth->send (message);
    fromSynth->waitUntilDelivered();
}

void ProtocolRig::feed (const Bytes& rawBytes)
{
    fromSynth->sendBytes (rawBytes.data(), (int) rawBytes.size());
    fromSynth->waitUntilDelivered();
}

void ProtocolRig::feedMany (const std::vector<juce::MidiMessage>& messages)
{
    for (const auto& m : messages)
        fromSynth->send (m);
    // All messages are queued before a single wait.
    fromSynth->waitUntilDelivered();
}

std::vector<juce::uint32> ProtocolRig::words()
{
    const auto taken = engine->takeGuiEvents();
    return { taken.begin(), taken.end() };
}

std::vector<std::pair<int, int>> ProtocolRig::pairs()
{
    juce::Array<int> ids, values;
    // takeParamChanges fills two parallel arrays, which are joined by index.
    engine->takeParamChanges (ids, values);
    std::vector<std::pair<int, int>> result;
    for (int i = 0; i < ids.size(); ++i)
        result.emplace_back (ids[i], values[i]);
    return result;
}

//==============================================================================
std::vector<juce::uint8> makeImage (int seed)
{
    // A negative seed wraps when cast to the unsigned type.
    const auto image = randomImage ((std::uint32_t) seed);
    return { image.begin(), image.end() };
}

ProtocolRig::Bytes programDumpOf (int bank, int program, const std::vector<juce::uint8>& image)
{
    const auto dump = programDump (juce::Array<juce::uint8> (image.data(), (int) image.size()), bank, program);
    return { dump.begin(), dump.end() };
}

ProtocolRig::Bytes editBufferDumpOf (const std::vector<juce::uint8>& image)
{
    const auto dump = DUV_Program::Pack_Data (juce::Array<juce::uint8> (image.data(), (int) image.size()));
    return { dump.begin(), dump.end() };
}

juce::MidiMessage toMessage (const ProtocolRig::Bytes& bytes)
{
    return juce::MidiMessage (bytes.data(), (int) bytes.size());
}

std::vector<juce::uint8> editBufferOf (MidiCntrState& engine)
{
    // Both copies are taken under engineLock so the engine's threads cannot change the memory
    // halfway through.
    const juce::ScopedLock sl (engine.engineLock);
    const auto* e = engine.presetBank->editBuffer;
    return { e, e + Bank_Program::programSize };
}

std::vector<juce::uint8> slotOf (MidiCntrState& engine, int bank, int program)
{
    const juce::ScopedLock sl (engine.engineLock);
    // The whole block returned by GetDataM is copied, whatever its size.
    const auto block = engine.synthBanks[bank]->GetDataM (program);
    const auto* d = static_cast<const juce::uint8*> (block.getData());
    return { d, d + block.getSize() };
}
} // namespace vemora::test
