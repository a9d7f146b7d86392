// Arbitrary bytes into the MIDI input of a processor's engine, and on to what the messages
// meet next: the parameter changes reported to the host, which then reads every parameter, and
// the editor showing what arrived.
// Never a crash, never a read or write out of bounds, and the engine's numbers and the host
// values stay in their ranges. Seeds: the simulated synthesizer's dumps (a bank receive among
// them) and a stream of parameter changes (tools/fuzz_input/seeds, made by tools/fuzzseeds).

#include "engine/Bank_Program.h"
#include "tools/fuzzsupport/FuzzSupport.h"

#include <juce_audio_basics/midi/juce_MidiDataConcatenator.h>

#include <cstdlib>
#include <vector>

namespace
{
VemoraAudioProcessor& processor()
{
    return *fuzzsupport::instance().processor;
}

MidiCntrState& engine()
{
    return processor().engine;
}

// The audio thread takes the synthesizer's notes for the host every block; here every few
// messages, so that they never pile up as they cannot while a host plays.
void takeNotesNowAndThen()
{
    static int messages = 0;
    if (++messages % 64 != 0)
        return;

    auto& e = engine();
    const juce::ScopedLock sl (e.engineLock);
    e.hostNoteBuffer.clear();
}

// Splits the bytes into messages as a driver does, with running status and partial System
// Exclusive callbacks.
struct DriverFeed
{
    void handleIncomingMidiMessage (void*, const juce::MidiMessage& m)
    {
        engine().handleIncomingMidiMessage (nullptr, m);
        takeNotesNowAndThen();
    }

    void handlePartialSysexMessage (void*, const juce::uint8* d, int n, double t) { engine().handlePartialSysexMessage (nullptr, d, n, t); }
};

// Cuts the bytes into messages of any shape, as a broken driver might hand them on.
void feedRaw (const juce::uint8* data, size_t size)
{
    size_t pos = 0;
    while (pos < size)
    {
        const size_t wanted = data[pos] == 0xF0 && pos + 2 < size ? 4 + (size_t) ((data[pos + 1] << 7 | data[pos + 2]) % 5000)
                                                                 : 1 + (size_t) (data[pos] % 3);
        const size_t n = std::min (wanted, size - pos);
        engine().handleIncomingMidiMessage (nullptr, juce::MidiMessage (data + pos, (int) n));
        takeNotesNowAndThen();
        if ((data[pos] & 0x0F) == 0x0E)
            engine().handlePartialSysexMessage (nullptr, data + pos, (int) n, 0.0);
        pos += n;
    }
}

// Frames the bytes as one of the synthesizer's dumps (longer than the fuzzer's inputs run), so
// its header bytes and packed data are fuzzed behind the length checks.
void feedFramed (const juce::uint8* data, size_t size)
{
    const juce::uint8 command = (data[0] & 3) == 0 ? 0x02 : (data[0] & 3) == 1 ? 0x03 : 0x0F;
    std::vector<juce::uint8> message { 0xF0, 0x01, 0x35, command };
    const size_t length = command == 0x02 ? 4695 : command == 0x03 ? 4693 : 5 + size % 120;

    for (size_t i = 1; message.size() < length - 1; ++i)
        message.push_back (size > 1 ? (juce::uint8) (data[i % size] & 0x7F) : 0);

    message.push_back (0xF7);
    if ((data[0] & 4) != 0 && size > 2)
        message[4] = data[1], message[5] = data[2]; // bank and program bytes as given, high bit too

    engine().handleIncomingMidiMessage (nullptr, juce::MidiMessage (message.data(), (int) message.size()));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size)
{
    auto& e = engine();

    if (size < 2)
        return 0;

    // The first byte sets the transfer state the messages meet.
    const int mode = data[0];
    e.bankReceiveOn = (mode & 1) != 0;
    e.transferRunning = (mode & 2) != 0;
    e.transferMode = (mode & 4) != 0 ? 7 : 0;

    if ((mode & 16) != 0)
    {
        feedFramed (data + 1, size - 1);
    }
    else if ((mode & 8) != 0)
    {
        juce::MidiDataConcatenator concatenator (256);
        DriverFeed feed;
        concatenator.pushMidiData (data + 1, (int) size - 1, 0.0, (void*) nullptr, feed);
    }
    else
    {
        feedRaw (data + 1, size - 1);
    }

    if (e.midiChannel < 1 || e.midiChannel > 16 || e.currentBank < 0 || e.currentBank > 31
        || e.currentProgram < 0 || e.currentProgram > 15 || e.globalsBlock.getSize() != 100)
        std::abort();

    for (auto* bank : e.synthBanks)
        if (bank->programData.size() != 16 * 4096)
            std::abort();

    // What the message thread does with the changes: report each to the host, which reads back.
    juce::Array<int> ids, values;
    e.takeParamChanges (ids, values);
    for (int i = 0; i < ids.size(); ++i)
    {
        if (ids[i] < 0 || ids[i] > 3119 || values[i] < 0 || values[i] > 16383)
            std::abort();
        processor().ParValueChanged (ids[i], values[i]);
    }
    fuzzsupport::readAsAHost (processor());
    fuzzsupport::runMessages();

    e.takeGuiEvents();
    const juce::ScopedLock sl (e.engineLock);
    e.hostNoteBuffer.clear();
    return 0;
}
