/*
 * Simulates the synthesizer on the virtual MIDI backend. Bytes the engine writes to the output
 * device reach received() on that device's thread. There, under the mutex, the Listener's
 * concatenator rebuilds whole messages and hands each to handle(), which sends SysEx to
 * handleSysex and channel messages to handleController or the program-change branch. Requests are
 * counted and answered with dumps from makeDump, which packs images with DUV_Program; answers go
 * back through the input device whole or in pieces, may be delayed, and may be dropped. The public
 * accessors and setters take the same mutex as this path, while the send methods push channel
 * messages straight onto the input device.
 */
#include "tests/support/SimulatedRide5.h"

#include "engine/DUV_Program.h"

#include <juce_audio_basics/midi/juce_MidiDataConcatenator.h>

namespace vemora::test
{
namespace
{
// Incoming SysEx with other values in these positions is recorded but not acted on.
constexpr juce::uint8 manufacturer = 0x01, model = 0x35;

// The globals block's bytes, by the NRPN number that sets each.
constexpr int globalNrpn[SimulatedRide5::numGlobals] = { 1025, 1024, 1026, 1027, 1028, 1029, 1030, 1031, 1032,
                                                         1033, 1035, 1039, 1037, 1040, 1041, 1042, 1043, 1044 };

// Enough of the synthesizer's NRPN map for tests that do not hand in the engine's.
int defaultNrpnMap (int nrpn)
{
    // The result is an image byte offset; any number not listed gives -1, which applyNrpn ignores.
    switch (nrpn)
    {
        case 0: return 173;
        case 7: return 10;
        case 8: return 0;
        case 9: return 2;
        case 10: return 6;
        case 13: return 1;
        case 14: return 3;
        case 15: return 7;
        case 29: return 27;
        default: return -1;
    }
}

// Where the high byte of a 16-bit parameter lives; -1 for one-byte parameters.
int highByteOf (int descriptor)
{
    // For a 16-bit value the low byte goes to the descriptor and bits 8 to 15 here: 300 on
    // descriptor 27 writes 44 to byte 27 and 1 to byte 28.
    switch (descriptor)
    {
        case 2: return 4;
        case 3: return 5;
        case 27: return 28;
        default: return -1;
    }
}

bool isSlot (int bank, int program)
{
    // Valid slots are banks 0 to 31 and programs 0 to 15.
    return juce::isPositiveAndBelow (bank, SimulatedRide5::numBanks) && juce::isPositiveAndBelow (program, SimulatedRide5::programsPerBank);
}

SimulatedRide5::Bytes packed (const SimulatedRide5::Bytes& image)
{
    juce::Array<juce::uint8> in (image.data(), (int) image.size());
    const auto dump = DUV_Program::Pack_Data (in); // F0 01 35 03 <packed> F7
    // Only the packed body is kept, without the four header bytes and the closing F7, because
    // makeDump writes its own header.
    return { dump.begin() + 4, dump.end() - 1 };
}

SimulatedRide5::Bytes unpacked (const juce::uint8* packedBytes)
{
    DUV_Program program;
    // Reads packedSize bytes from the pointer; callers check the whole message size before
    // calling.
    program.UnPack_Data (packedBytes, DUV_Program::packedSize);
    return { program.programData.begin(), program.programData.end() };
}

int clampChannel (int channel)
{
    // Out-of-range channels are clamped, not wrapped: 0 becomes 1 and 20 becomes 16.
    return juce::jlimit (1, 16, channel);
}
} // namespace

//==============================================================================
class SimulatedRide5::Listener : public juce::MidiInputCallback
{
public:
    explicit Listener (SimulatedRide5& s) : owner (s) {}

    void push (const juce::uint8* data, int size)
    {
        // The concatenator calls back into this listener for each complete message during this
        // call, so handle() runs with the mutex that received() took still held.
        concatenator.pushMidiData (data, size, 0.0, static_cast<juce::MidiInput*> (nullptr), *this);
    }

    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override { owner.handle (message); }
    // Pieces of SysEx are ignored; only complete messages reach handle().
    void handlePartialSysexMessage (juce::MidiInput*, const juce::uint8*, int, double) override {}

private:
    SimulatedRide5& owner;
    juce::MidiDataConcatenator concatenator { 8192 }; // joins System Exclusive that arrives in pieces
};

//==============================================================================
SimulatedRide5::SimulatedRide5 (VirtualMidiBackend& b, const juce::String& name)
    : backend (b),
      inputDevice (b.addInputDevice (name)),
      outputDevice (b.addOutputDevice (name)),
      nrpnMap (defaultNrpnMap),
      listener (std::make_unique<Listener> (*this))
{
    banks.reserve (numBanks * programsPerBank);

    // banks is one flat list in which a slot sits at bank * 16 + program, so bank 2, program 5 is
    // entry 37.
    for (int bank = 0; bank < numBanks; ++bank)
        for (int program = 0; program < programsPerBank; ++program)
            banks.push_back (initialImage (bank, program));

    editBuffer = banks.front();
    globals.assign (numGlobals, 0);
    globals[0] = 12; // coarse tune at its centre
    globals[1] = 50; // fine tune at its centre
    globals[channelGlobal] = 1;

    // The receiver is installed last, after every member it reads has been set up.
    outputDevice->setReceiver ([this] (const VirtualMidiBackend::SentMessage& m) { received (m); });
}

SimulatedRide5::~SimulatedRide5()
{
    outputDevice->setReceiver (nullptr); // waits for a message being handled
    backend.removeDevice (true, inputDevice->getInfo().identifier);
    backend.removeDevice (false, outputDevice->getInfo().identifier);
}

SimulatedRide5::Bytes SimulatedRide5::initialImage (int bank, int program)
{
    Bytes image ((size_t) imageSize);
    // The start state depends on the slot index plus one, so every slot gets different bytes; each
    // byte then takes the top eight bits of a linear congruential step.
    auto state = (juce::uint32) (bank * programsPerBank + program + 1) * 2654435761u;

    for (auto& b : image)
    {
        state = state * 1664525u + 1013904223u;
        b = (juce::uint8) (state >> 24); // all 256 values, so packing meets the high bits
    }

    // Names read like "SIM 03-07", padded with spaces to 20 characters and written to bytes 195 to
    // 214.
    const auto name = ("SIM " + juce::String (bank).paddedLeft ('0', 2) + "-" + juce::String (program).paddedLeft ('0', 2))
                          .paddedRight (' ', 20);

    for (int i = 0; i < 20; ++i)
        image[(size_t) (195 + i)] = (juce::uint8) name[i];

    // Byte 215 gets the slot index modulo 26: bank 1, program 10 is slot 26 and gets 0.
    image[215] = (juce::uint8) ((bank * programsPerBank + program) % 26);
    return image;
}

//==============================================================================
SimulatedRide5::Bytes SimulatedRide5::getProgram (int bank, int program) const
{
    const std::lock_guard<std::mutex> sl (mutex);
    // A slot out of range gives an empty vector.
    return isSlot (bank, program) ? banks[(size_t) (bank * programsPerBank + program)] : Bytes();
}

void SimulatedRide5::setProgram (int bank, int program, const Bytes& image)
{
    const std::lock_guard<std::mutex> sl (mutex);

    // An image of the wrong size or for a missing slot is ignored without notice.
    if (isSlot (bank, program) && image.size() == (size_t) imageSize)
        banks[(size_t) (bank * programsPerBank + program)] = image;
}

SimulatedRide5::Bytes SimulatedRide5::getEditBuffer() const
{
    const std::lock_guard<std::mutex> sl (mutex);
    return editBuffer;
}

void SimulatedRide5::setEditBuffer (const Bytes& image)
{
    const std::lock_guard<std::mutex> sl (mutex);

    if (image.size() == (size_t) imageSize)
        editBuffer = image;
}

SimulatedRide5::Bytes SimulatedRide5::getGlobals() const
{
    const std::lock_guard<std::mutex> sl (mutex);
    return globals;
}

void SimulatedRide5::setGlobal (int index, juce::uint8 value)
{
    const std::lock_guard<std::mutex> sl (mutex);

    if (juce::isPositiveAndBelow (index, numGlobals))
        globals[(size_t) index] = (juce::uint8) (value & 0x7f);
}

SimulatedRide5::Bytes SimulatedRide5::programDump (int bank, int program) const
{
    const std::lock_guard<std::mutex> sl (mutex);
    return isSlot (bank, program) ? makeDump (0x02, banks[(size_t) (bank * programsPerBank + program)], bank, program) : Bytes();
}

SimulatedRide5::Bytes SimulatedRide5::editBufferDump() const
{
    const std::lock_guard<std::mutex> sl (mutex);
    return makeDump (0x03, editBuffer, -1, -1);
}

SimulatedRide5::Bytes SimulatedRide5::globalsDump() const
{
    const std::lock_guard<std::mutex> sl (mutex);
    return makeDump (0x0f, globals, -1, -1);
}

// Program dumps carry bank and program; images travel packed, the globals as they are.
SimulatedRide5::Bytes SimulatedRide5::makeDump (juce::uint8 command, const Bytes& content, int bank, int program)
{
    Bytes dump { 0xf0, manufacturer, model, command };

    if (command == 0x02)
    {
        dump.push_back ((juce::uint8) bank);
        dump.push_back ((juce::uint8) program);
    }

    const auto body = command == 0x0f ? content : packed (content);
    dump.insert (dump.end(), body.begin(), body.end());
    dump.push_back (0xf7);
    return dump;
}

//==============================================================================
void SimulatedRide5::dropAnswers (int count)
{
    const std::lock_guard<std::mutex> sl (mutex);
    // A negative count means no answers are dropped.
    toDrop = juce::jmax (0, count);
}

void SimulatedRide5::setDropAllAnswers (bool shouldDrop)
{
    const std::lock_guard<std::mutex> sl (mutex);
    dropAll = shouldDrop;
}

void SimulatedRide5::setAnswerDelay (double milliseconds)
{
    const std::lock_guard<std::mutex> sl (mutex);
    answerDelay = juce::jmax (0.0, milliseconds);
}

void SimulatedRide5::setAnswerPieceSize (int bytes)
{
    const std::lock_guard<std::mutex> sl (mutex);
    pieceSize = juce::jmax (0, bytes);
}

int SimulatedRide5::getNumRequests() const
{
    const std::lock_guard<std::mutex> sl (mutex);
    return numRequests;
}

int SimulatedRide5::getNumAnswers() const
{
    const std::lock_guard<std::mutex> sl (mutex);
    return numAnswers;
}

bool SimulatedRide5::waitForRequests (int count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock (mutex);
    // Returns true once numRequests reaches count, woken by handleSysex, or false when the timeout
    // passes first.
    return requestsChanged.wait_for (lock, std::chrono::milliseconds (timeoutMs), [&] { return numRequests >= count; });
}

std::vector<SimulatedRide5::Bytes> SimulatedRide5::getReceivedSysex() const
{
    const std::lock_guard<std::mutex> sl (mutex);
    return sysexReceived;
}

std::vector<SimulatedRide5::Nrpn> SimulatedRide5::getReceivedNrpn() const
{
    const std::lock_guard<std::mutex> sl (mutex);
    return nrpnReceived;
}

void SimulatedRide5::setNrpnMap (std::function<int (int)> nrpnToDescriptor)
{
    const std::lock_guard<std::mutex> sl (mutex);
    nrpnMap = nrpnToDescriptor != nullptr ? std::move (nrpnToDescriptor) : defaultNrpnMap;
}

//==============================================================================
// Called on the thread of the plug-in's output port, one message at a time.
void SimulatedRide5::received (const VirtualMidiBackend::SentMessage& message)
{
    const std::lock_guard<std::mutex> sl (mutex);
    listener->push (message.data(), message.size());
}

bool SimulatedRide5::listensOn (int channel) const
{
    // Reads the globals without locking, because it runs only on the message path, which already
    // holds the mutex; 0 or a channel above 16 means every channel.
    const auto own = globals[channelGlobal];
    return own == 0 || own > 16 || own == channel;
}

void SimulatedRide5::handle (const juce::MidiMessage& message)
{
    if (message.isSysEx())
    {
        handleSysex (message.getRawData(), message.getRawDataSize());
        return;
    }

    // getChannel is 0 for messages that carry no channel, so those are ignored.
    if (message.getChannel() == 0 || ! listensOn (message.getChannel()))
        return;

    if (message.isController())
    {
        handleController (message.getControllerNumber(), message.getControllerValue());
    }
    else if (message.isProgramChange())
    {
        const auto program = message.getProgramChangeNumber();

        // The bank comes from the last controller 32; the chosen slot is copied into the edit
        // buffer.
        if (isSlot (selectedBank, program))
            editBuffer = banks[(size_t) (selectedBank * programsPerBank + program)];
    }
}

void SimulatedRide5::handleSysex (const juce::uint8* data, int size)
{
    // Every SysEx is recorded, including foreign and malformed messages.
    sysexReceived.emplace_back (data, data + size);

    if (size < 5 || data[1] != manufacturer || data[2] != model)
        return;

    const auto command = data[3];

    if (command == 0x05 || command == 0x06 || command == 0x0e)
    {
        // A program request is seven bytes, F0 01 35 05 bank program F7; the other two requests
        // are five.
        if ((command == 0x05 && size != 7) || (command != 0x05 && size != 5))
            return;

        // The count rises before the slot check and the drop check, so unanswered requests are
        // counted as well.
        ++numRequests;
        requestsChanged.notify_all();

        if (command == 0x05 && ! isSlot (data[4], data[5]))
            return; // no such program: the synthesizer stays silent

        if (dropAll || toDrop > 0)
        {
            // The drop counter falls on each dropped request even when every answer is being
            // dropped, and it never goes below zero.
            toDrop = juce::jmax (0, toDrop - 1);
            return;
        }

        if (command == 0x05)
            answer (makeDump (0x02, banks[(size_t) (data[4] * programsPerBank + data[5])], data[4], data[5]));
        else if (command == 0x06)
            answer (makeDump (0x03, editBuffer, -1, -1));
        else
            answer (makeDump (0x0f, globals, -1, -1));

        return;
    }

    // Dumps are stored only at their exact size; the packed body starts after the bank and program
    // bytes, at offset 6, or at offset 4 for the edit buffer.
    if (command == 0x02 && size == DUV_Program::programDumpSize && isSlot (data[4], data[5]))
        banks[(size_t) (data[4] * programsPerBank + data[5])] = unpacked (data + 6);
    else if (command == 0x03 && size == DUV_Program::editDumpSize)
        editBuffer = unpacked (data + 4);
}

void SimulatedRide5::handleController (int controller, int value)
{
    switch (controller)
    {
        // 255 marks a number byte not yet received; the selected number and dataMsb stay until
        // replaced, so a later controller 38 alone applies again.
        case 99: nrpnMsb = value; break;
        case 98: nrpnLsb = value; break;
        case 6: dataMsb = value; break;
        case 38:
            if (nrpnMsb != 255 && nrpnLsb != 255)
                applyNrpn (nrpnMsb * 128 + nrpnLsb, dataMsb * 128 + value);
            break;
        case 32:
            // A bank select out of range leaves the selected bank as it was.
            if (juce::isPositiveAndBelow (value, numBanks))
                selectedBank = value;
            break;
        default: break;
    }
}

void SimulatedRide5::applyNrpn (int number, int value)
{
    nrpnReceived.push_back ({ number, value });

    // Global NRPNs take precedence over the map, and a global keeps only seven bits.
    for (int i = 0; i < numGlobals; ++i)
    {
        if (globalNrpn[i] == number)
        {
            globals[(size_t) i] = (juce::uint8) (value & 0x7f);
            return;
        }
    }

    const auto descriptor = nrpnMap (number);

    // A map result of -1 or one past the image is ignored.
    if (! juce::isPositiveAndBelow (descriptor, imageSize))
        return;

    editBuffer[(size_t) descriptor] = (juce::uint8) (value & 0xff);

    if (const auto high = highByteOf (descriptor); high >= 0)
        editBuffer[(size_t) high] = (juce::uint8) ((value >> 8) & 0xff);
}

void SimulatedRide5::answer (const Bytes& dump)
{
    // An answer counts once, however many pieces it is sent in.
    ++numAnswers;

    if (pieceSize <= 0)
    {
        inputDevice->send (juce::MidiMessage (dump.data(), (int) dump.size()), answerDelay);
        return;
    }

    // Every piece carries the same delay; a 4695-byte program dump in pieces of 1000 goes out as
    // four pieces of 1000 and one of 695.
    for (size_t pos = 0; pos < dump.size(); pos += (size_t) pieceSize)
        inputDevice->sendBytes (dump.data() + pos, (int) juce::jmin ((size_t) pieceSize, dump.size() - pos), answerDelay);
}

//==============================================================================
void SimulatedRide5::sendNoteOn (int channel, int note, int velocity)
{
    send (juce::MidiMessage::noteOn (clampChannel (channel), note & 0x7f, (juce::uint8) (velocity & 0x7f)));
}

void SimulatedRide5::sendNoteOff (int channel, int note)
{
    send (juce::MidiMessage::noteOff (clampChannel (channel), note & 0x7f));
}

void SimulatedRide5::sendController (int channel, int controller, int value)
{
    send (juce::MidiMessage::controllerEvent (clampChannel (channel), controller & 0x7f, value & 0x7f));
}

void SimulatedRide5::sendNrpn (int channel, int nrpn, int value)
{
    // The fourteen-bit number and value are split into two seven-bit halves: NRPN 1025 sends 8
    // then 1, and value 300 sends 2 then 44, because sendController masks each to seven bits.
    sendController (channel, 99, nrpn >> 7);
    sendController (channel, 98, nrpn);
    sendController (channel, 6, value >> 7);
    sendController (channel, 38, value);
}

void SimulatedRide5::sendProgramChange (int channel, int bank, int program)
{
    // The bank goes out first, because handleController records it for the program change that
    // follows.
    sendController (channel, 32, bank);
    send (juce::MidiMessage::programChange (clampChannel (channel), program & 0x7f));
}

void SimulatedRide5::sendPitchBend (int channel, int value)
{
    // Values outside the fourteen-bit range are clamped, not masked.
    send (juce::MidiMessage::pitchWheel (clampChannel (channel), juce::jlimit (0, 16383, value)));
}

void SimulatedRide5::sendChannelPressure (int channel, int value)
{
    send (juce::MidiMessage::channelPressureChange (clampChannel (channel), value & 0x7f));
}

void SimulatedRide5::sendAftertouch (int channel, int note, int value)
{
    send (juce::MidiMessage::aftertouchChange (clampChannel (channel), note & 0x7f, value & 0x7f));
}

void SimulatedRide5::send (const juce::MidiMessage& message)
{
    inputDevice->send (message);
}
} // namespace vemora::test
